// Extracting one image into a file, with its progress line.
#ifndef ZOLVANE_APP_DUMP_H_
#define ZOLVANE_APP_DUMP_H_

#include <string>

#include "gcmfile/gcm_file.h"

// Raised by DumpGcm, before anything is written, when the output path names
// the open container itself.
class EOutputIsContainer {
 public:
  explicit EOutputIsContainer(std::string output_path) : output_path_(std::move(output_path)) {}
  const std::string& OutputPath() const { return output_path_; }

 private:
  std::string output_path_;
};

// Copies the image into the file at `output_path`, rewriting the progress
// line after every block, then writes the done line.
void DumpGcm(TGcmFile& container, const TGcmInfo& info, const std::string& output_path);

#endif  // ZOLVANE_APP_DUMP_H_
