// Where an output goes and how it takes its name: skipped when it exists
// (--skip-existing), its folders made (and removed again when the copy
// fails), written whole into a temporary file, never onto the container,
// and renamed; a damaged copy never replaces a file of its name.
#ifndef ZOLVANE_APP_OUTPUT_PLACEMENT_H_
#define ZOLVANE_APP_OUTPUT_PLACEMENT_H_

#include <functional>
#include <string>

#include "app/output_disk.h"

// Raised when the output path names the open container itself, or a file
// that starts like a container; nothing is left written.
class EOutputIsContainer {
 public:
  explicit EOutputIsContainer(std::string output_path) : output_path_(std::move(output_path)) {}
  const std::string& OutputPath() const { return output_path_; }

 private:
  std::string output_path_;
};

struct TPlacement {
  std::string output_dir;
  // Relative to the output directory, "/" between its folders.
  std::string relative_path;
  // When set, the name is decided once the copy is written (the redump
  // layout): the relative path it gives, in the output directory, is taken,
  // and `relative_path` only tells where the temporary file lies.
  std::function<std::string()> name_after_copy;
  bool skip_existing = false;
  // True when `path` (through links) is the container being read.
  std::function<bool(const std::string& path)> is_container;
};

struct TPlacedOutput {
  bool skipped = false;        // its name exists, and --skip-existing left it
  std::string name;            // the relative path it took
  bool kept_existing = false;  // damaged, it took the ".incomplete" name
};

// Writes an output as `placement` says. `write` fills the temporary file
// and tells whether the copy is damaged; whatever it raises (a read error
// of the container, a full disk) escapes after the file and the folders made
// for it are removed. A folder that another run removes meanwhile is made
// again, and the rename tried again, a few times.
TPlacedOutput PlaceOutput(TOutputDisk& disk, const TPlacement& placement,
                          const std::function<bool(TOutputTemporary& file)>& write);

// `<stem>.incomplete<ext>`: where a damaged copy goes when a file has its
// name.
std::string IncompleteName(const std::string& relative_path);

#endif  // ZOLVANE_APP_OUTPUT_PLACEMENT_H_
