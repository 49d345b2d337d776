/*
 * Processes the images of a run: ProcessImage analyses an image, reads it through for its checks,
 * or writes it, and Write builds a TPlacement whose callbacks read the run's names, disk and
 * earlier copies, then hands it to PlaceOutput. BeginContainer has to come before each container's
 * images, since it sets container_, counts containers_begun_ and, on its first call, makes names_,
 * which the other methods dereference. Copies already written are kept in written_copies_ by
 * CopyKey, so a later copy with the same key returns the earlier name instead of being written
 * again. Read and write failures are caught and become the result's error.
 */
#include "core/process_image.h"

#include "core/image_progress.h"
#include "core/image_tree.h"
#include "core/output_placement.h"
#include "gcmfile/container_format.h"
#include "output/format_limit.h"

namespace {

// What tells two copies apart: their disc and their bytes' size and hashes
// (the CRC32 alone when they were not hashed).
std::string CopyKey(const TGcmInfo& info, const TImageChecks& checks) {
  // The fields are joined by spaces in a fixed order, and the map in Write compares the whole
  // string, so two copies match only when every field does.
  return info.GameId() + " " + std::to_string(info.DiscNumber) + " " +
         std::to_string(info.Version) + " " + std::to_string(checks.size) + " " + checks.crc32 +
         " " + checks.md5 + " " + checks.sha1;
}

}  // namespace

TImageRun::TImageRun(TOutputDisk* disk, std::string output_dir, TRunInputs inputs)
    : disk_(disk), output_dir_(std::move(output_dir)), inputs_(std::move(inputs)) {}

std::optional<TNameHolder> TImageRun::HolderAt(const std::string& path,
                                               const TDiscIdentity& image) {
  // An input counts as holding its name only when it is not the container begun last, because that
  // container is refused through is_container instead; container_ must already be set by
  // BeginContainer.
  return ::HolderAt(*disk_, path, image, [this](const std::string& input) {
    return inputs_.Holds(input) && !container_->IsStoredAt(input);
  });
}

void TImageRun::BeginContainer(TGcmFile& container, const TImageSettings& settings) {
  container_ = &container;
  ++containers_begun_;
  // names_ is made once per run and kept across containers, which keeps names unique, and its size
  // comes from the first container's distinct list.
  if (!names_) {
    names_.emplace(settings.layout, *settings.format, container.GetGcmList().distinct_size());
    if (disk_ != nullptr) {
      names_->JudgeExistingOutputs([this, files = settings.files](const std::string& relative_path,
                                                                  const TDiscIdentity& image) {
        // In files mode the folder at the tree's name is judged, and otherwise the image file's
        // path.
        return files ? TreeHolderAt(MakeOutputPath(TreeName(relative_path), output_dir_), image)
                     : HolderAt(MakeOutputPath(relative_path, output_dir_), image);
      });
    }
  }
  names_->BeginContainer();
  // Replaced for each container, because the cut files belong to the container begun last.
  missing_.emplace(settings.listed_files);
}

TImageResult TImageRun::ProcessImage(TGcmFile& container, const TGcmInfo& image,
                                     const TImageSettings& settings, TImageAction action,
                                     const TProgressCallback& progress,
                                     const std::atomic<bool>* cancel) {
  TImageResult result = AnalysedResult(image, container, *missing_);
  if (result.headers_unreadable) return result;
  TImagePipeline pipeline(settings, container, image);
  if (action == TImageAction::kWrite) {
    if (settings.files) {
      WriteTree(container, settings, pipeline, result, progress, cancel);
    } else {
      Write(container, settings, pipeline, result, progress, cancel);
    }
    return result;
  }
  // Without a read-through, the damage is only what the mapfile tells.
  std::vector<TByteRange> unreadable = MappedDamage(settings, container, image);
  if (action != TImageAction::kAnalyse && pipeline.ReadsData()) {
    // An empty output name tells the progress callback that nothing is being written.
    const std::string no_output;
    try {
      unreadable = ReadThrough(settings, container, image, pipeline,
                               CopyProgress(progress, cancel, no_output))
                       .unreadable;
    } catch (const EImageReadError& error) {
      // A read error keeps the mapped damage as unreadable and is reported instead of thrown.
      result.error = ReadError(error.Code());
    }
    TellFinished(progress, no_output);
  }
  result.checks = pipeline.Checks();
  // Unread, it has no hashes.
  if (result.error) result.checks.hashed = false;
  if (action == TImageAction::kCheckAndName) {
    const TDatVerdict& dat = result.checks.dat;
    // Only a DAT match passes its game name; otherwise the view is empty.
    result.output_name = names_->NameFor(
        image, dat.kind == TDatVerdict::TKind::kMatch ? std::string_view(dat.name) : "");
  }
  AddDamage(result, settings, container, container.NeededSectors(image, unreadable), pipeline);
  return result;
}

void TImageRun::Write(TGcmFile& container, const TImageSettings& settings, TImagePipeline& pipeline,
                      TImageResult& result, const TProgressCallback& progress,
                      const std::atomic<bool>* cancel) {
  const TGcmInfo& info = result.info;
  // A disc that the library holds already, under any name, is not read
  // again; a cut image's copy would not be whole, and is never found so.
  if (settings.skip_existing && info.MissingBytes == 0) {
    if (!library_) library_.emplace(*disk_, output_dir_);
    const std::uint64_t size =
        pipeline.WholeSize() != 0 ? pipeline.WholeSize() : info.ExtractedSize;
    result.output_name = library_->Find(IdentityOf(info), size);
    result.present = !result.output_name.empty();
    if (result.present) return;
  }
  TPlacement placement;
  placement.output_dir = output_dir_;
  TOutputNames& names = *names_;
  // The first existing entry that the names given passed over.
  std::optional<TPassedOver> passed_in_naming;
  // Keeps only the first PassedOver from the names, so later calls do not overwrite it.
  const auto named = [&](std::string name) {
    if (!passed_in_naming) passed_in_naming = names.PassedOver();
    return name;
  };
  // Named by the DAT's game, in the redump layout, when the copy matches it.
  const auto dat_game = [&] {
    const TDatVerdict& dat = pipeline.Checks().dat;
    return settings.layout == TLayout::kRedump && dat.kind == TDatVerdict::TKind::kMatch
               ? std::string_view(dat.name)
               : std::string_view();
  };
  if (settings.layout == TLayout::kRedump) {
    // In the redump layout the preview only places the temporary file, and the final name is asked
    // for after the copy, once the DAT verdict is known.
    placement.relative_path = names.Preview(info);
    placement.name_after_copy = [&] { return named(names.NameFor(info, dat_game())); };
  } else {
    placement.relative_path = named(names.NameFor(info));
  }
  placement.name_again = [&](const TPassedOver& taken) {
    return named(names.NameAgain(info, taken, dat_game()));
  };
  placement.skip_existing = settings.skip_existing;
  const TDiscIdentity identity = IdentityOf(info);
  // The identity is captured by reference, which holds because placement does not outlive Write.
  placement.holder_at = [&](const std::string& relative_path) {
    return HolderAt(MakeOutputPath(relative_path, output_dir_), identity);
  };
  // A copy known by its bytes is not written twice: hashed, the same disc
  // is found in any container; by its CRC32 alone, in another one (within a
  // container, the table's repeats have their own rule).
  if (pipeline.ReadsData() || settings.compare_copies) {
    // With an empty CRC32 nothing is compared. An unhashed match from the same container is
    // ignored: with containers_begun_ at 2 and the earlier copy from container 2, it returns empty
    // and the copy is written.
    placement.earlier_output_alike = [&] {
      const TImageChecks& checks = pipeline.Checks();
      if (checks.crc32.empty()) return std::string();
      const auto earlier = written_copies_.find(CopyKey(info, checks));
      if (earlier == written_copies_.end() ||
          (!checks.hashed && earlier->second.container == containers_begun_)) {
        return std::string();
      }
      return earlier->second.name;
    };
  }
  TOutputDisk& disk = *disk_;
  // Refused when the path is the container itself or any file starting with a container's magic.
  placement.is_container = [&](const std::string& path) {
    return container.IsStoredAt(path) ||
           StartsLikeContainer(disk.ReadFirstBytes(path, LongestContainerMagic()));
  };
  std::vector<TByteRange> unreadable;
  TPlacedOutput placed;
  try {
    // The callback's result is the damaged flag, and it sends a damaged copy to an ".incomplete"
    // name.
    placed = PlaceOutput(disk, placement, [&](TOutputTemporary& file) {
      const auto writer = file.MakeWriter(*settings.format, settings.writer);
      const TCopyReport copy = container.CopyImage(
          info, pipeline.Writer(writer.get()), CopySettingsFor(settings, pipeline),
          CopyProgress(progress, cancel, placement.relative_path));
      TellFinished(progress, placement.relative_path);
      // Damage where the image needs nothing damages no file.
      unreadable = container.NeededSectors(info, copy.unreadable);
      // Damaged when bytes are missing, when a needed sector is unreadable, or when the checks
      // give a reason the copy is not whole.
      return info.MissingBytes != 0 || !unreadable.empty() ||
             !pipeline.Checks().not_whole_reason.empty();
    });
  } catch (const EImageReadError& error) {
    TellFinished(progress, placement.relative_path);
    result.error = ReadError(error.Code());
    return;
  } catch (const EOutputIsContainer& refusal) {
    result.error = {TImageErrorKind::kOutputIsContainer, refusal.OutputPath(), "", 0, 0};
    return;
  } catch (const EFormatLimit& limit) {
    result.error = {TImageErrorKind::kFormatLimit, "", limit.Message(), 0, 0};
    return;
  } catch (const rtl::EInOutError& error) {
    result.error = WriteError(error, MakeOutputPath(placement.relative_path, output_dir_));
    return;
  }
  result.checks = pipeline.Checks();
  result.skipped = placed.skipped;
  // A copy matched to an earlier one reports the earlier name as its output, and the name it would
  // have taken separately.
  result.same_as_earlier = !placed.same_as.empty();
  result.written = !placed.skipped && !result.same_as_earlier;
  result.output_name = result.same_as_earlier ? placed.same_as : placed.name;
  if (result.same_as_earlier) result.name_not_taken = placed.name;
  result.taken_name = placed.kept_name;
  result.passed_over = passed_in_naming ? passed_in_naming : placed.passed_over;
  // Only a whole, newly written copy is recorded, and only when comparison was set up, so an
  // ".incomplete" copy is never matched later.
  if (result.written && placement.earlier_output_alike && placed.kept_name.empty()) {
    written_copies_.emplace(CopyKey(info, result.checks),
                            TWrittenCopy{placed.name, containers_begun_});
  }
  AddDamage(result, settings, container, unreadable, pipeline);
}
