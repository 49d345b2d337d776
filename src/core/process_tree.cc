// An image written as a tree of its files, in place of its image file.
#include "core/image_progress.h"
#include "core/image_tree.h"
#include "core/process_image.h"
#include "rtl/directories.h"

namespace {

// Moves the folder at `path`, which holds the same disc, out of the way of
// the tree at `temporary`, which takes its name, then removes it.
void ReplaceFolder(const std::string& temporary, const std::string& path) {
  // The temporary directory is made and removed only to get a free name beside the path to move
  // the old folder to.
  std::string aside = rtl::MakeTemporaryDirectory(path);
  rtl::RemoveEmptyDirectory(aside);
  // When the folder has gone meanwhile, nothing changes, and the caller's loop tries its rename
  // again.
  if (!rtl::RenameIfFree(path, aside)) return;
  if (!rtl::RenameIfFree(temporary, path)) {
    // Taken meanwhile: the old one back, and the next round judges again.
    rtl::RenameIfFree(aside, path);
    return;
  }
  // The old tree is removed only after the new one holds the name.
  rtl::RemoveTree(aside);
}

}  // namespace

std::optional<TNameHolder> TImageRun::TreeHolderAt(const std::string& path,
                                                   const TDiscIdentity& image) {
  if (inputs_.Holds(path) && !container_->IsStoredAt(path)) {
    return TNameHolder{TNameHolder::TKind::kInput, {}};
  }
  // Absent entries and links may be replaced, folders are judged by their boot file, and any other
  // kind holds its name as a file.
  switch (rtl::EntryKind(path)) {
    case rtl::TEntryKind::kNone:
    case rtl::TEntryKind::kLink:
      return std::nullopt;
    case rtl::TEntryKind::kFolder:
      break;
    default:
      return TNameHolder{TNameHolder::TKind::kFile, {}};
  }
  const std::string boot = path + rtl::kPathDelim + "sys" + rtl::kPathDelim + "boot.bin";
  const std::optional<TDiscIdentity> disc =
      DiscInOutput(rtl::ReadFirstBytes(boot, kDiscIdentityBytes));
  // A folder with no readable disc identity is never replaced.
  if (!disc) return TNameHolder{TNameHolder::TKind::kFolder, {}};
  if (*disc == image) return std::nullopt;
  return TNameHolder{TNameHolder::TKind::kOtherDisc, *disc};
}

void TImageRun::WriteTree(TGcmFile& container, const TImageSettings& settings,
                          const TImagePipeline& pipeline, TImageResult& result,
                          const TProgressCallback& progress, const std::atomic<bool>* cancel) {
  const TGcmInfo& info = result.info;
  TOutputNames& names = *names_;
  std::string image_name = names.NameFor(info);
  result.passed_over = names.PassedOver();
  // The names give image names, so the passed-over entry is reported under its tree name.
  if (result.passed_over) result.passed_over->name = TreeName(result.passed_over->name);
  std::string name = TreeName(image_name);
  std::string path = MakeOutputPath(name, output_dir_);
  if (settings.skip_existing && !rtl::NameIsFree(path)) {
    result.skipped = true;
    result.output_name = name;
    return;
  }
  const TDiscIdentity identity = IdentityOf(info);
  std::string temporary;
  try {
    temporary = rtl::MakeTemporaryDirectory(path);
    const TTreeWritten written =
        WriteImageTree(container, info, settings, temporary, CopyProgress(progress, cancel, name));
    TellFinished(progress, name);
    // Loops until the rename lands. A held name moves on to the next name, a folder of the same
    // disc is swapped out, and a link is removed.
    while (!rtl::RenameIfFree(temporary, path)) {
      if (const std::optional<TNameHolder> holder = TreeHolderAt(path, identity)) {
        const TPassedOver taken{image_name, *holder};
        if (!result.passed_over) result.passed_over = TPassedOver{name, *holder};
        // NameAgain receives the image name, while the result records the tree name.
        image_name = names.NameAgain(info, taken);
        name = TreeName(image_name);
        path = MakeOutputPath(name, output_dir_);
      } else if (rtl::EntryKind(path) == rtl::TEntryKind::kFolder) {
        ReplaceFolder(temporary, path);
        // The swap succeeded when the temporary folder no longer exists; otherwise the loop judges
        // the path again.
        if (rtl::NameIsFree(temporary)) break;
      } else {
        // A link, never followed.
        rtl::RemoveFile(path);
      }
    }
    result.renamed_entries = written.renamed;
    result.unwritten_entries = written.unwritten;
  } catch (const EImageReadError& error) {
    TellFinished(progress, name);
    rtl::RemoveTree(temporary);
    result.error = ReadError(error.Code());
    return;
  } catch (const rtl::EInOutError& error) {
    if (!temporary.empty()) rtl::RemoveTree(temporary);
    result.error = WriteError(error, path);
    return;
  } catch (...) {
    if (!temporary.empty()) rtl::RemoveTree(temporary);
    throw;
  }
  result.written = true;
  result.output_name = name;
  // Only the mapfile's damage is reported, limited to the sectors the image needs.
  AddDamage(result, settings, container,
            container.NeededSectors(info, MappedDamage(settings, container, info)), pipeline);
}
