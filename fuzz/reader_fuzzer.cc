// Feeds arbitrary bytes to the whole reader as a container held in memory:
// the magic test, the image table walk with every image's analyses, and the
// report of every record. Any crash, sanitizer report, leak or timeout here is
// a fault of the reader; the I/O errors that a damaged container raises are
// its normal answer and end the run quietly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gcmfile/gcm_file.h"
#include "gcmfile/gcm_report.h"
#include "rtl/rtl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGcmFile file(std::make_unique<TMemorySource>(std::vector<std::uint8_t>(data, data + size)),
                "fuzz.gcm");
  try {
    if (!file.IsMultiBoot()) return 0;
    for (const TGcmInfo& info : file.GetGcmList()) {
      // Every byte of every line is touched, so that the address sanitizer
      // checks the title and the formatted numbers.
      std::size_t sum = 0;
      for (const TReportLine& line : GcmReportLines(info)) {
        for (const char* c = line.label; *c != '\0'; ++c) sum += static_cast<unsigned char>(*c);
        for (char c : line.value) sum += static_cast<unsigned char>(c);
      }
      volatile std::size_t sink = sum;
      (void)sink;
    }
  } catch (const rtl::EInOutError&) {
    // A container that ends early or points out of reach.
  }
  return 0;
}
