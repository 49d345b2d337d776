// Feeds arbitrary bytes to the DAT reader as a file's content (plain, gzip or
// zip, as its first bytes tell), then asks it what it says of an image. Any crash, sanitizer
// report, leak or timeout is a fault of the reader; refusing the bytes as no DAT is its normal
// answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "verify/dat_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "dat_fuzzer: %s\n", what);
    std::abort();
  }
}

// `count` bytes of the input (cycled) as hex digits.
std::string HexOf(std::string_view input, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(input.empty() ? 0 : input[i % input.size()]);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TDatFile dat;
  const TDatStatus status = dat.Parse(input);
  Check(status == TDatStatus::kLoaded || dat.RomCount() == 0, "a refused DAT holds roms");
  // Names are held once per game, no longer than the text they came from in
  // UTF-8 (Latin-1 text may double); an archive's text is not the input's.
  if (DatFormOf(input) == TDatForm::kPlain) {
    Check(dat.MemoryUsed() <=
              dat.RomCount() * sizeof(TDatFile::TRom) + 2 * size + 3 * TDatFile::kBlockBytes,
          "the DAT is held in more memory than its roms and text need");
  }
  const TDatVerdict verdict = dat.Check(size, HexOf(input, 4), HexOf(input, 16), HexOf(input, 20));
  Check(verdict.kind == TDatVerdict::TKind::kNone || dat.RomCount() > 0, "a verdict without roms");
  Check((verdict.kind == TDatVerdict::TKind::kPartial) == !verdict.differ.empty() &&
            verdict.differ.size() < 3,
        "a partial match that names no difference, or all three");
  // A second parse gives the same DAT.
  TDatFile again;
  Check(again.Parse(input) == status && again.RomCount() == dat.RomCount(),
        "two parses of one input differ");
  return 0;
}
