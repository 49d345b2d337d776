#include "core/output_placement.h"

#include <vector>

#include "core/output_naming.h"
#include "output/writer_factory.h"
#include "rtl/errors.h"

namespace {

// How often a rename is tried when its folder vanishes under it.
constexpr int kRenameAttempts = 3;

// The folders of an output path, made as needed and removed again, when they
// were made, unless kept.
class TOutputFolders {
 public:
  TOutputFolders(TOutputDisk& disk, const TPlacement& placement)
      : disk_(disk), placement_(placement) {
    Make();
  }
  ~TOutputFolders() {
    if (kept_) return;
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      disk_.RemoveEmptyFolder(*folder);
    }
  }
  TOutputFolders(const TOutputFolders&) = delete;
  TOutputFolders& operator=(const TOutputFolders&) = delete;

  // Makes those that are missing.
  void Make() {
    const std::string& relative_path = placement_.relative_path;
    for (std::size_t slash = relative_path.find('/'); slash != std::string::npos;
         slash = relative_path.find('/', slash + 1)) {
      const std::string folder =
          MakeOutputPath(relative_path.substr(0, slash), placement_.output_dir);
      if (disk_.MakeFolder(folder)) made_.push_back(folder);
    }
  }
  // True when the output's own folder is gone: a concurrent run removed it
  // as empty while the file had no name there.
  bool Vanished() const {
    const std::size_t slash = placement_.relative_path.rfind('/');
    return slash != std::string::npos &&
           !disk_.Exists(
               MakeOutputPath(placement_.relative_path.substr(0, slash), placement_.output_dir));
  }
  void Keep() { kept_ = true; }

 private:
  TOutputDisk& disk_;
  const TPlacement& placement_;
  std::vector<std::string> made_;
  bool kept_ = false;
};

// Renaming onto the path would replace the container: the same file (through
// a link there too), or a file that starts like one, which is how the
// container shows through a mirror that hides its identity.
void RefuseContainerAt(const TPlacement& placement, const std::string& path) {
  if (placement.is_container(path)) throw EOutputIsContainer(path);
}

// Runs `rename`, and when it fails because the output's folder vanished,
// makes the folders again and runs it again.
template <typename TRename>
bool Retried(TOutputFolders& folders, const TRename& rename) {
  for (int attempt = 1;; ++attempt) {
    try {
      return rename();
    } catch (const rtl::EInOutError& error) {
      const bool not_found =
          error.Code() == rtl::kErrorFileNotFound || error.Code() == rtl::kErrorPathNotFound;
      if (!not_found || attempt == kRenameAttempts || !folders.Vanished()) throw;
      folders.Make();
    }
  }
}

// The ".incomplete" name of `placed`'s name whose existing output, if any,
// may be replaced; those that hold another disc are passed over.
std::string FreeIncompleteName(TOutputDisk& disk, const TPlacement& placement,
                               TPlacedOutput& placed) {
  for (int copy = 1;; ++copy) {
    std::string name = IncompleteName(placed.name, copy);
    if (!placement.disc) return name;
    const std::optional<TDiscIdentity> other =
        OtherDiscAt(disk, MakeOutputPath(name, placement.output_dir), *placement.disc);
    if (!other) return name;
    if (!placed.passed_over) placed.passed_over = TOtherDisc{name, *other};
  }
}

}  // namespace

std::string IncompleteName(const std::string& relative_path, int copy) {
  const std::size_t dot = relative_path.rfind('.');
  const std::size_t slash = relative_path.rfind('/');
  const std::size_t stem_end =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? relative_path.size()
                                                                              : dot;
  const std::string suffix = copy > 1 ? " (" + std::to_string(copy) + ")" : "";
  return relative_path.substr(0, stem_end) + ".incomplete" + suffix +
         relative_path.substr(stem_end);
}

std::optional<TDiscIdentity> OtherDiscAt(TOutputDisk& disk, const std::string& path,
                                         const TDiscIdentity& image) {
  if (!disk.IsPlainFile(path)) return std::nullopt;
  std::optional<TDiscIdentity> disc = DiscInOutput(disk.ReadFirstBytes(path, kDiscIdentityBytes));
  if (disc == image) return std::nullopt;
  return disc;
}

TPlacedOutput PlaceOutput(TOutputDisk& disk, const TPlacement& placement,
                          const std::function<bool(TOutputTemporary& file)>& write) {
  TPlacedOutput placed;
  placed.name = placement.relative_path;
  std::string output_path = MakeOutputPath(placement.relative_path, placement.output_dir);
  if (placement.skip_existing && !placement.name_after_copy && disk.Exists(output_path)) {
    placed.skipped = true;
    return placed;
  }
  RefuseContainerAt(placement, output_path);
  TOutputFolders folders(disk, placement);
  {
    // The image takes its name only when whole; a failure leaves what was
    // there.
    const std::unique_ptr<TOutputTemporary> file = disk.CreateTemporary(output_path);
    const bool damaged = write(*file);
    file->Close();
    if (placement.name_after_copy) {
      placed.name = placement.name_after_copy();
      output_path = MakeOutputPath(placed.name, placement.output_dir);
      if (placement.skip_existing && disk.Exists(output_path)) {
        placed.skipped = true;
        return placed;
      }
    }
    if (!damaged && placement.earlier_output_alike) {
      placed.same_as = placement.earlier_output_alike();
      // An image that the table names twice is written again under its one
      // name, as it always was.
      if (placed.same_as == placed.name) placed.same_as.clear();
      if (!placed.same_as.empty()) return placed;
    }
    // Another name may have come to lead to the container meanwhile.
    RefuseContainerAt(placement, output_path);
    if (!damaged) {
      Retried(folders, [&] {
        file->RenameTo(output_path);
        return true;
      });
    } else if (!Retried(folders, [&] { return file->RenameToIfFree(output_path); })) {
      // A damaged copy never takes the place of a file that has its name.
      placed.kept_name = placed.name;
      placed.name = FreeIncompleteName(disk, placement, placed);
      const std::string incomplete_path = MakeOutputPath(placed.name, placement.output_dir);
      RefuseContainerAt(placement, incomplete_path);
      Retried(folders, [&] {
        file->RenameTo(incomplete_path);
        return true;
      });
    }
  }
  folders.Keep();
  return placed;
}
