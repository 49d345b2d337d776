// A new file for a writer to fill, made as the tool makes its outputs: a
// temporary file (write-only and without a name, where the system allows)
// in the system's temporary folder or in a folder given, gone at the end
// unless named.
#ifndef ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_
#define ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "rtl/files.h"

namespace formats {

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& folder = "");

  TOutputFile& File() { return output_; }
  // Closes the file and gives it the name `path`, for the tools that read it.
  void CloseAs(const std::string& path);
  // Closes the file and gives back its bytes; it goes then.
  std::vector<std::uint8_t> Contents();

 private:
  std::string folder_;
  rtl::TTemporaryFile temporary_;
  TFileOutput output_{temporary_.File()};
};

}  // namespace formats

#endif  // ZOLVANE_TESTS_FORMATS_SCRATCH_FILE_H_
