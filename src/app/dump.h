// Extracting one image into a file, with its progress line.
#ifndef ZOLVANE_APP_DUMP_H_
#define ZOLVANE_APP_DUMP_H_

#include <string>

#include "app/image_pipeline.h"
#include "gcmfile/gcm_file.h"
#include "output/writer_factory.h"

// Raised by DumpGcm when the output path names the open container itself,
// or a file that starts like a container; nothing is left written.
class EOutputIsContainer {
 public:
  explicit EOutputIsContainer(std::string output_path) : output_path_(std::move(output_path)) {}
  const std::string& OutputPath() const { return output_path_; }

 private:
  std::string output_path_;
};

struct TDumpSettings {
  const TOutputFormat* format = &IsoFormat();
  TCopySettings copy;          // its whole size as the pipeline gives it
  bool skip_existing = false;  // an existing output is left alone
};

struct TDumpResult {
  bool skipped = false;        // its name exists, and --skip-existing left it
  int read_error_code = 0;     // the container could not be read: nothing written
  std::string name;            // the output's relative path, once written
  bool kept_existing = false;  // damaged, it took the ".incomplete" name
  TCopyReport copy;
};

// Copies the image into a new file at `relative_path` ("/" between its
// folders, made as needed) in `output_dir`, telling `progress` of every
// block, and renames it onto its name once whole. A damaged copy (incomplete, salvaged) never
// replaces a file of its name: it is named `<stem>.incomplete<ext>` then. When the container cannot
// be read, or on any failure, the file, and the folders made for it, are removed; a read failure is
// returned, any other raised.
TDumpResult DumpGcm(TGcmFile& container, const TGcmInfo& info, const std::string& output_dir,
                    const std::string& relative_path, const TDumpSettings& settings,
                    TImagePipeline& pipeline, const TCopyProgress& progress);

#endif  // ZOLVANE_APP_DUMP_H_
