// -l: every image's report, and the warnings of what it lacks; or one line
// each.
#include "app/brief_listing.h"
#include "app/commands.h"
#include "app/gcm_report.h"
#include "app/image_lines.h"

TCommandResult RunList(const TRun& run) {
  WriteSelection(run);
  bool damaged = false;
  for (const TGcmInfo info : run.container->GetGcmList()) {
    if (info.ReadErrorCode == 0 && !run.options.brief) ShowGcmInfo(run.printer, info);
    const TImageResult result =
        run.shared->images.ProcessImage(*run.container, info, run.settings, TImageAction::kAnalyse);
    if (run.options.brief) {
      run.printer.WriteLn(BriefLine(result, run.printer.IsTerminal()));
    } else {
      WriteImageEnd(run.printer, result, run.shared->english);
    }
    run.shared->Tell(result);
    damaged = IsDamage(result) || damaged;
  }
  if (run.options.brief) run.printer.WriteLn();
  return damaged ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
}
