// A new file for a writer to fill, in the system's temporary folder, and
// removed afterwards.
#ifndef ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_
#define ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/files.h"

namespace formats {

class ScratchFile {
 public:
  // In `folder`, or in the system's temporary folder when it is empty.
  explicit ScratchFile(const std::string& folder = "");
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  rtl::TFile& File() { return *file_; }
  const std::string& Path() const { return path_; }
  // Everything written so far.
  std::vector<std::uint8_t> Contents();
  // Closes the file, which stays until the end of the test.
  void Close();

 private:
  std::string path_;
  std::optional<rtl::TFile> file_;
};

}  // namespace formats

#endif  // ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_
