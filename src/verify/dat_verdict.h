// What a DAT file says of an image, as a value the reports share.
#ifndef ZOLVANE_VERIFY_DAT_VERDICT_H_
#define ZOLVANE_VERIFY_DAT_VERDICT_H_

#include <string>
#include <vector>

struct TDatVerdict {
  enum class TKind { kNone, kMatch, kPartial };
  TKind kind = TKind::kNone;
  std::string name;  // the matched game, or the partly matching one
  // Partial: the hashes that differ, of "CRC32", "MD5", "SHA-1" in that order.
  std::vector<std::string> differ;

  // "MD5, SHA-1": the differing hashes as the reports list them.
  std::string DifferText() const {
    std::string text;
    for (const std::string& hash : differ) text += (text.empty() ? "" : ", ") + hash;
    return text;
  }
};

#endif  // ZOLVANE_VERIFY_DAT_VERDICT_H_
