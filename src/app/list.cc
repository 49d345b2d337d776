// -l: every image's report, and the warnings of what it lacks; or one line
// each.
#include "app/brief_listing.h"
#include "app/commands.h"
#include "app/gcm_report.h"
#include "app/image_lines.h"
#include "core/image_reading.h"

TCommandResult RunList(const TRun& run) {
  WriteSelection(run);
  bool damaged = false;
  TMissingFiles missing(run.settings.listed_files);
  for (const TGcmInfo info : run.container->GetGcmList()) {
    TImageResult result = AnalysedResult(info, *run.container, missing);
    if (!result.headers_unreadable) {
      if (!run.options.brief) ShowGcmInfo(run.printer, info);
      TImagePipeline pipeline(run.settings, *run.container, info);
      result.checks = pipeline.Checks();
      AddDamage(result, run.settings, *run.container,
                MappedDamage(run.settings, *run.container, info), pipeline,
                run.settings.listed_files);
    }
    if (run.options.brief) {
      run.printer.WriteLn(BriefLine(result, run.printer.IsTerminal()));
    } else {
      WriteImageEnd(run.printer, result);
    }
    run.shared->Tell(result);
    damaged = IsDamage(result) || damaged;
  }
  if (run.options.brief) run.printer.WriteLn();
  return damaged ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
}
