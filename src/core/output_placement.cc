#include "core/output_placement.h"

#include <vector>

#include "core/output_naming.h"
#include "output/writer_factory.h"
#include "rtl/errors.h"

namespace {

// How often a rename is tried when its folder vanishes under it.
constexpr int kRenameAttempts = 3;

// The folders of output paths, made as needed and removed again, when they
// were made, unless kept.
class TOutputFolders {
 public:
  TOutputFolders(TOutputDisk& disk, const std::string& output_dir)
      : disk_(disk), output_dir_(output_dir) {}
  ~TOutputFolders() {
    if (kept_) return;
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      disk_.RemoveEmptyFolder(*folder);
    }
  }
  TOutputFolders(const TOutputFolders&) = delete;
  TOutputFolders& operator=(const TOutputFolders&) = delete;

  // Makes those of `relative_path` that are missing.
  void Make(const std::string& relative_path) {
    for (std::size_t slash = relative_path.find('/'); slash != std::string::npos;
         slash = relative_path.find('/', slash + 1)) {
      const std::string folder = MakeOutputPath(relative_path.substr(0, slash), output_dir_);
      if (disk_.MakeFolder(folder)) made_.push_back(folder);
    }
  }
  // True when the folder of `relative_path` is gone: a concurrent run
  // removed it as empty while the file had no name there.
  bool Vanished(const std::string& relative_path) const {
    const std::size_t slash = relative_path.rfind('/');
    return slash != std::string::npos &&
           !disk_.Exists(MakeOutputPath(relative_path.substr(0, slash), output_dir_));
  }
  void Keep() { kept_ = true; }

 private:
  TOutputDisk& disk_;
  const std::string& output_dir_;
  std::vector<std::string> made_;
  bool kept_ = false;
};

// Renaming onto the path would replace the container: the same file (through
// a link there too), or a file that starts like one, which is how the
// container shows through a mirror that hides its identity.
void RefuseContainerAt(const TPlacement& placement, const std::string& path) {
  if (placement.is_container(path)) throw EOutputIsContainer(path);
}

// Runs `rename` onto `relative_path`, and when it fails because the folder
// vanished, makes the folders again and runs it again.
template <typename TRename>
bool Retried(TOutputFolders& folders, const std::string& relative_path, const TRename& rename) {
  for (int attempt = 1;; ++attempt) {
    try {
      return rename();
    } catch (const rtl::EInOutError& error) {
      const bool not_found =
          error.Code() == rtl::kErrorFileNotFound || error.Code() == rtl::kErrorPathNotFound;
      if (!not_found || attempt == kRenameAttempts || !folders.Vanished(relative_path)) throw;
      folders.Make(relative_path);
    }
  }
}

std::optional<TNameHolder> HolderOf(const TPlacement& placement, const std::string& name) {
  return placement.holder_at ? placement.holder_at(name) : std::nullopt;
}

// The written copy and the names it may take.
class TNameTaker {
 public:
  TNameTaker(TOutputDisk& disk, const TPlacement& placement, TOutputFolders& folders,
             TOutputTemporary& file, TPlacedOutput& placed)
      : disk_(disk), placement_(placement), folders_(folders), file_(file), placed_(placed) {}

  // Gives the copy `name`, or, when another entry holds it now, the next
  // name that `next_name` gives; returns the name it took. `was_free`: no
  // entry had that name when it was given.
  std::string Take(std::string name, bool was_free,
                   const std::function<std::string(const TPassedOver& taken)>& next_name) {
    for (;;) {
      const std::string path = MakeOutputPath(name, placement_.output_dir);
      // Another name may have come to lead to the container meanwhile.
      RefuseContainerAt(placement_, path);
      if (Retried(folders_, name, [&] { return file_.RenameToIfFree(path); })) return name;
      std::optional<TNameHolder> holder = HolderOf(placement_, name);
      if (!holder && !was_free) {
        Retried(folders_, name, [&] {
          file_.RenameTo(path);
          return true;
        });
        return name;
      }
      // Another run's fresh file is never replaced, whatever it holds.
      if (!holder) holder = TNameHolder{TNameHolder::TKind::kAppeared, {}};
      const TPassedOver taken{name, *holder};
      if (!placed_.passed_over) placed_.passed_over = taken;
      name = next_name(taken);
      was_free = disk_.NameIsFree(MakeOutputPath(name, placement_.output_dir));
      folders_.Make(name);
    }
  }

  // A damaged copy never takes the place of a file that has its name: it
  // takes the first ".incomplete" name whose entry, if any, may be replaced.
  std::string TakeIncomplete(const std::string& kept_name) {
    int copy = 1;
    const auto free_incomplete = [&] {
      for (;; ++copy) {
        std::string name = IncompleteName(kept_name, copy);
        const std::optional<TNameHolder> holder = HolderOf(placement_, name);
        if (!holder) return name;
        if (!placed_.passed_over) placed_.passed_over = TPassedOver{name, *holder};
      }
    };
    const std::string first = free_incomplete();
    return Take(first, disk_.NameIsFree(MakeOutputPath(first, placement_.output_dir)),
                [&](const TPassedOver&) {
                  ++copy;
                  return free_incomplete();
                });
  }

 private:
  TOutputDisk& disk_;
  const TPlacement& placement_;
  TOutputFolders& folders_;
  TOutputTemporary& file_;
  TPlacedOutput& placed_;
};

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

std::optional<TNameHolder> HolderAt(TOutputDisk& disk, const std::string& path,
                                    const TDiscIdentity& image,
                                    const std::function<bool(const std::string& path)>& is_input) {
  if (is_input && is_input(path)) return TNameHolder{TNameHolder::TKind::kInput, {}};
  if (disk.IsFolder(path)) return TNameHolder{TNameHolder::TKind::kFolder, {}};
  if (!disk.IsPlainFile(path)) return std::nullopt;
  const std::optional<TDiscIdentity> disc =
      DiscInOutput(disk.ReadFirstBytes(path, kDiscIdentityBytes));
  if (!disc || disc == image) return std::nullopt;
  return TNameHolder{TNameHolder::TKind::kOtherDisc, *disc};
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
  bool was_free = disk.NameIsFree(output_path);
  TOutputFolders folders(disk, placement.output_dir);
  folders.Make(placement.relative_path);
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
      was_free = disk.NameIsFree(output_path);
      folders.Make(placed.name);
    }
    if (!damaged && placement.earlier_output_alike) {
      placed.same_as = placement.earlier_output_alike();
      // An image that the table names twice is written again under its one
      // name, as it always was.
      if (placed.same_as == placed.name) placed.same_as.clear();
      if (!placed.same_as.empty()) return placed;
    }
    TNameTaker taker(disk, placement, folders, *file, placed);
    if (!damaged) {
      placed.name = taker.Take(placed.name, was_free, placement.name_again);
    } else {
      RefuseContainerAt(placement, output_path);
      if (!Retried(folders, placed.name, [&] { return file->RenameToIfFree(output_path); })) {
        placed.kept_name = placed.name;
        placed.name = taker.TakeIncomplete(placed.kept_name);
      }
    }
  }
  folders.Keep();
  return placed;
}
