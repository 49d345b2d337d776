// Where an output goes and how it takes its name: skipped when it exists
// (--skip-existing), its folders made (and removed again when the copy
// fails), written whole into a temporary file, never onto the container,
// and renamed; a damaged copy never replaces a file of its name.
#ifndef ZOLVANE_CORE_OUTPUT_PLACEMENT_H_
#define ZOLVANE_CORE_OUTPUT_PLACEMENT_H_

#include <functional>
#include <optional>
#include <string>

#include "core/output_disk.h"
#include "core/output_naming.h"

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
  // The disc written: an existing output of another disc is never replaced.
  std::optional<TDiscIdentity> disc;
  // Once the copy is written: the name of an output of this run with the same
  // bytes, which it is not written twice beside; empty when there is none.
  std::function<std::string()> earlier_output_alike;
};

struct TPlacedOutput {
  bool skipped = false;  // its name exists, and --skip-existing left it
  std::string name;      // the relative path it took
  // Damaged, it took the ".incomplete" name: the existing output it left.
  std::string kept_name;
  // Not written: the same bytes as this earlier output of the run.
  std::string same_as;
  // The ".incomplete" name that held another disc and was passed over.
  std::optional<TOtherDisc> passed_over;
};

// Writes an output as `placement` says. `write` fills the temporary file
// and tells whether the copy is damaged; whatever it raises (a read error
// of the container, a full disk) escapes after the file and the folders made
// for it are removed. A folder that another run removes meanwhile is made
// again, and the rename tried again, a few times.
TPlacedOutput PlaceOutput(TOutputDisk& disk, const TPlacement& placement,
                          const std::function<bool(TOutputTemporary& file)>& write);

// `<stem>.incomplete<ext>`: where a damaged copy goes when a file has its
// name; `copy` above 1 adds " (<copy>)", for when that name holds another
// disc.
std::string IncompleteName(const std::string& relative_path, int copy = 1);

// The disc that the output at `path` holds when it is another than `image`;
// nothing when it may be replaced: absent, a link (replaced, never read), or
// no disc (in any format a disc tool reads), or the same disc.
std::optional<TDiscIdentity> OtherDiscAt(TOutputDisk& disk, const std::string& path,
                                         const TDiscIdentity& image);

#endif  // ZOLVANE_CORE_OUTPUT_PLACEMENT_H_
