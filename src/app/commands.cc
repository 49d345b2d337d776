#include "app/commands.h"

#include <string>

#include "app/dump.h"
#include "app/gcm_report.h"
#include "app/output_naming.h"
#include "app/titles.h"

namespace {

std::string MissingPart(const TGcmInfo& info) {
  return std::to_string(info.MissingBytes) + " byte(s)";
}

void WarnIfIncomplete(TLinePrinter& printer, const TGcmInfo& info) {
  if (info.MissingBytes == 0) return;
  const std::string where = info.CutByNumber == 0
                                ? "the end of the container"
                                : "the start of GCM #" + std::to_string(info.CutByNumber);
  printer.WriteErrLn("Warning: GCM #" + std::to_string(info.Number) + " (\"" +
                     TitleFor(info, printer.ErrIsTerminal()) + "\") is incomplete: " +
                     MissingPart(info) + " of its data lie past " + where + ".");
}

// The lines above the images: the file, and where the images go.
void WriteSelection(const TRun& run) {
  TLinePrinter& printer = run.printer;
  if (run.options.command->plain) {
    printer.WriteLn("Selected file: \"" + printer.Shown(run.options.selected_file) + "\".");
  } else {
    printer.Write("Selected file: \"");
    printer.WriteColored(printer.Shown(run.options.selected_file), kLightGreen);
    printer.WriteLn("\".");
  }
  if (run.options.command->writes_files) {
    printer.Write("Output dir: \"");
    printer.WriteColored(printer.Shown(run.paths.output_dir), kLightGreen);
    printer.WriteLn("\"");
  }
  printer.WriteLn();
}

void ReportAndDump(const TRun& run, const TGcmInfo& info, TOutputNames& names) {
  ShowGcmInfo(run.printer, info);
  if (run.options.command->writes_files) {
    TDumpSettings settings;
    settings.quiet = run.options.quiet;
    settings.skip_existing = run.options.skip_existing;
    DumpGcm(run.printer, *run.container, info, run.paths.output_dir, names.NameFor(info), settings);
  }
  WarnIfIncomplete(run.printer, info);
  run.printer.WriteLn();
}

// One line per table entry; true when the image is damaged.
bool TestImage(TLinePrinter& printer, const TGcmInfo& info) {
  std::string problems;
  if (!info.HasGameCubeMagic) problems = "no GameCube magic word";
  if (info.MissingBytes != 0) {
    if (!problems.empty()) problems += "; ";
    problems += "incomplete, " + MissingPart(info) + " missing";
  }
  printer.WriteLn("#" + std::to_string(info.Number) + " " + TitleFor(info, printer.IsTerminal()) +
                  ": " + (problems.empty() ? "OK" : problems));
  return !problems.empty();
}

}  // namespace

TCommandResult RunEachImage(const TRun& run) {
  WriteSelection(run);
  bool incomplete = false;
  TOutputNames names(run.options.layout);
  for (const TGcmInfo info : run.container->GetGcmList()) {
    ReportAndDump(run, info, names);
    incomplete = incomplete || info.MissingBytes != 0;
  }
  return incomplete ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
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
  TOutputNames names(run.options.layout);
  const auto index = static_cast<std::size_t>(number - 1);
  for (std::size_t i = 0; i < index; ++i) names.NameFor(images[i]);
  const TGcmInfo info = images[index];
  ReportAndDump(run, info, names);
  return info.MissingBytes != 0 ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
}

TCommandResult RunTest(const TRun& run) {
  WriteSelection(run);
  const TGcmList& images = run.container->GetGcmList();
  std::size_t damaged = 0;
  for (const TGcmInfo info : images) damaged += TestImage(run.printer, info) ? 1 : 0;
  run.printer.WriteLn();
  run.printer.WriteLn(std::to_string(images.size()) + " image(s) tested, " +
                      std::to_string(damaged) + " damaged.");
  return damaged == 0 ? TCommandResult::kDone : TCommandResult::kDoneWithDamage;
}
