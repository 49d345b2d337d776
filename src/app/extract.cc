// -a and -e: images reported and copied into the output directory.
#include <optional>

#include "app/commands.h"
#include "app/gcm_report.h"
#include "app/image_lines.h"
#include "app/progress_line.h"

namespace {

// Copies the image under its name, the progress line rewritten after every
// block, and shows what became of it; true when it counts as damage.
bool HandleImage(const TRun& run, const TGcmInfo& info) {
  TLinePrinter& printer = run.printer;
  std::string shown_name;
  std::optional<TProgressLine> progress;
  if (info.ReadErrorCode == 0) {
    ShowGcmInfo(printer, info);
    progress.emplace(printer, [&](std::uint64_t copied, std::uint64_t total) {
      WriteProgress(printer, shown_name, copied, total);
    });
  }
  if (run.shared->newer_forms) printer.Flush();
  const TImageResult result = run.shared->images.ProcessImage(
      *run.container, info, run.settings, TImageAction::kWrite, [&](const TProgress& step) {
        if (step.finished) {
          progress->Finish();
          return;
        }
        if (shown_name.empty()) shown_name = printer.Shown(step.output_name);
        if (!run.options.quiet) progress->Update(step.done, step.total);
      });
  if (result.error && !IsReadError(*result.error)) throw EOutputFailed(*result.error);
  WriteImageEnd(printer, result, run.shared->english);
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
  for (const TGcmInfo info : run.container->GetGcmList()) {
    damaged = HandleImage(run, info) || damaged;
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
    if (before.ReadErrorCode == 0) run.shared->images.Names().NameFor(before);
  }
  return Outcome(HandleImage(run, images[index]));
}
