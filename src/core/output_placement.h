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
  // What holds an existing entry of a relative name against the disc
  // written; nothing when it may be replaced. Without it, any may be.
  std::function<std::optional<TNameHolder>(const std::string& relative_path)> holder_at;
  // The next name when the one given has come to be held meanwhile.
  std::function<std::string(const TPassedOver& taken)> name_again;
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
  // The first name passed over at the rename: another disc at an
  // ".incomplete" name, or a name held since it was given.
  std::optional<TPassedOver> passed_over;
};

// Writes an output as `placement` says. `write` fills the temporary file
// and tells whether the copy is damaged; whatever it raises (a read error
// of the container, a full disk) escapes after the file and the folders made
// for it are removed. A folder that another run removes meanwhile is made
// again, and the rename tried again, a few times. A name that was free is
// taken only while it stays so; an existing entry is replaced only when,
// looked at again just before, it may still be: otherwise the next name is
// taken.
TPlacedOutput PlaceOutput(TOutputDisk& disk, const TPlacement& placement,
                          const std::function<bool(TOutputTemporary& file)>& write);

// `<stem>.incomplete<ext>`: where a damaged copy goes when a file has its
// name; `copy` above 1 adds " (<copy>)", for when that name holds another
// disc.
std::string IncompleteName(const std::string& relative_path, int copy = 1);

// What holds the entry at `path` against an output of `image`: a file that
// `is_input` names, a folder, or an output of another disc (in any format a
// disc tool reads); nothing when it may be replaced: absent, a link (replaced,
// never read), no disc, or the same disc.
std::optional<TNameHolder> HolderAt(TOutputDisk& disk, const std::string& path,
                                    const TDiscIdentity& image,
                                    const std::function<bool(const std::string& path)>& is_input);

#endif  // ZOLVANE_CORE_OUTPUT_PLACEMENT_H_
