// -a and -e: images reported and copied into the output directory.
#include "app/commands.h"
#include "app/dump.h"
#include "app/gcm_report.h"
#include "app/image_lines.h"
#include "app/image_reading.h"

namespace {

// Copies the image under its name, the progress line rewritten after every
// block; its result.
TImageResult ExtractImage(const TRun& run, const TGcmInfo& info, TMissingFiles& missing) {
  TImageResult result = AnalysedResult(info, *run.container, missing);
  if (result.headers_unreadable) return result;
  TLinePrinter& printer = run.printer;
  ShowGcmInfo(printer, info);
  TImagePipeline pipeline(run, info);
  const std::string name = run.shared->names->NameFor(info);
  const std::string shown_name = printer.Shown(name);
  TDumpSettings settings;
  settings.format = run.options.format;
  settings.skip_existing = run.options.skip_existing;
  settings.copy = CopySettingsFor(run, pipeline);
  printer.MarkLineStart();
  TDumpResult dump;
  {
    const TRapidUpdatesDuring rapid_updates(printer);
    dump = DumpGcm(*run.container, info, run.paths.output_dir, name, settings, pipeline,
                   [&](std::uint64_t copied, std::uint64_t total) {
                     if (run.options.quiet) return;
                     printer.ReturnToLineStart();
                     WriteProgress(printer, shown_name, copied, total);
                   });
  }
  result.skipped = dump.skipped;
  result.read_error_code = dump.read_error_code;
  if (dump.read_error_code != 0) return result;
  result.checks = pipeline.Checks();
  result.written = !dump.skipped;
  result.output_name = dump.skipped ? name : dump.name;
  if (dump.kept_existing) result.taken_name = name;
  AddDamage(result, *run.container, dump.copy.unreadable, pipeline);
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
  TMissingFiles missing;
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
  // The images before it take their names first, as with -a.
  const auto index = static_cast<std::size_t>(number - 1);
  for (std::size_t i = 0; i < index; ++i) {
    const TGcmInfo before = images[i];
    if (before.ReadErrorCode == 0) run.shared->names->NameFor(before);
  }
  TMissingFiles missing;
  return Outcome(HandleImage(run, images[index], missing));
}
