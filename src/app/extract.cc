// -a and -e: images reported and copied into the output directory.
#include "app/commands.h"
#include "app/gcm_report.h"
#include "app/image_lines.h"
#include "app/progress_line.h"
#include "core/image_reading.h"
#include "core/output_placement.h"
#include "gcmfile/container_format.h"

namespace {

// What tells two copies' bytes apart.
std::string BytesKey(const TImageChecks& checks) {
  return std::to_string(checks.size) + " " + checks.crc32 + " " + checks.md5 + " " + checks.sha1;
}

// Copies the image under its name, the progress line rewritten after every
// block; its result.
TImageResult ExtractImage(const TRun& run, const TGcmInfo& info, TMissingFiles& missing) {
  TImageResult result = AnalysedResult(info, *run.container, missing);
  if (result.headers_unreadable) return result;
  TLinePrinter& printer = run.printer;
  ShowGcmInfo(printer, info);
  TImagePipeline pipeline(run.settings, *run.container, info);
  TOutputDisk& disk = *run.shared->disk;
  TPlacement placement;
  placement.output_dir = run.paths.output_dir;
  TOutputNames& names = *run.shared->names;
  if (run.options.layout == TLayout::kRedump) {
    // Named by the DAT's game when the copy matches it.
    placement.relative_path = names.Preview(info);
    placement.name_after_copy = [&] {
      const TDatVerdict& dat = pipeline.Checks().dat;
      return names.NameFor(info, dat.kind == TDatVerdict::TKind::kMatch ? dat.name : "");
    };
  } else {
    placement.relative_path = names.NameFor(info);
  }
  placement.skip_existing = run.options.skip_existing;
  placement.disc = IdentityOf(info);
  // Hashed, a copy is known by its bytes: the same disc from another
  // container is not written twice.
  auto& written = run.shared->outputs_by_bytes;
  if (pipeline.ReadsData() && !placement.skip_existing) {
    placement.earlier_output_alike = [&] {
      const auto earlier = written.find(BytesKey(pipeline.Checks()));
      return earlier == written.end() ? std::string() : earlier->second;
    };
  }
  placement.is_container = [&](const std::string& path) {
    return run.container->IsStoredAt(path) ||
           StartsLikeContainer(disk.ReadFirstBytes(path, LongestContainerMagic()));
  };
  const std::string shown_name = printer.Shown(placement.relative_path);
  TCopyReport copy;
  TPlacedOutput placed;
  TProgressLine progress(printer, [&](std::uint64_t copied, std::uint64_t total) {
    WriteProgress(printer, shown_name, copied, total);
  });
  try {
    placed = PlaceOutput(disk, placement, [&](TOutputTemporary& file) {
      const auto writer = file.MakeWriter(*run.options.format, run.options.writer);
      copy = run.container->CopyImage(info, pipeline.Writer(writer.get()),
                                      CopySettingsFor(run.settings, pipeline),
                                      [&](std::uint64_t copied, std::uint64_t total) {
                                        if (!run.options.quiet) progress.Update(copied, total);
                                      });
      progress.Finish();
      // Damage where the image needs nothing damages no file.
      copy.unreadable = run.container->NeededSectors(info, copy.unreadable);
      return info.MissingBytes != 0 || !copy.unreadable.empty() ||
             !pipeline.Checks().not_whole_reason.empty();
    });
  } catch (const EImageReadError& error) {
    progress.Finish();
    result.read_error_code = error.Code();
    return result;
  }
  result.checks = pipeline.Checks();
  result.skipped = placed.skipped;
  result.same_as_earlier = !placed.same_as.empty();
  result.written = !placed.skipped && !result.same_as_earlier;
  result.output_name = result.same_as_earlier ? placed.same_as : placed.name;
  if (result.same_as_earlier) result.name_not_taken = placed.name;
  result.taken_name = placed.kept_name;
  result.passed_over = names.PassedOver() ? names.PassedOver() : placed.passed_over;
  if (result.written && placement.earlier_output_alike && placed.kept_name.empty()) {
    written.emplace(BytesKey(result.checks), placed.name);
  }
  AddDamage(result, run.settings, *run.container, copy.unreadable, pipeline,
            run.settings.listed_files);
  return result;
}

// Extracts and shows the image; true when it counts as damage.
bool HandleImage(const TRun& run, const TGcmInfo& info, TMissingFiles& missing) {
  const TImageResult result = ExtractImage(run, info, missing);
  WriteImageEnd(run.printer, result);
  run.shared->Tell(result);
  return IsDamage(result);
}

TCommandResult Outcome(bool damaged) {
  return damaged ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
}

}  // namespace

TCommandResult RunExtractAll(const TRun& run) {
  WriteSelection(run);
  bool damaged = false;
  TMissingFiles missing(run.settings.listed_files);
  for (const TGcmInfo info : run.container->GetGcmList()) {
    damaged = HandleImage(run, info, missing) || damaged;
  }
  return Outcome(damaged);
}

TCommandResult RunExtractOne(const TRun& run) {
  WriteSelection(run);
  const TGcmList& images = run.container->GetGcmList();
  const std::int32_t number = run.options.gcm_number;
  if (number < 1 || static_cast<std::size_t>(number) > images.size()) {
    run.printer.WriteError("GCM #" + std::to_string(number) + " doesn't exists. Stop.");
    return TCommandResult::kNothingDone;
  }
  // The images before it take their names first, as with -a (not in the
  // redump layout, whose names need the images' data).
  const auto index = static_cast<std::size_t>(number - 1);
  for (std::size_t i = 0; run.options.layout != TLayout::kRedump && i < index; ++i) {
    const TGcmInfo before = images[i];
    if (before.ReadErrorCode == 0) run.shared->names->NameFor(before);
  }
  TMissingFiles missing(run.settings.listed_files);
  return Outcome(HandleImage(run, images[index], missing));
}
