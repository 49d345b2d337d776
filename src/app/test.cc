// -t: one line per image, what is wrong with it or "OK", writing nothing.
#include <algorithm>
#include <optional>

#include "app/commands.h"
#include "app/image_lines.h"
#include "app/progress_line.h"
#include "core/titles.h"

namespace {

// Reads the image for the checks that ask for its data, a line rewritten
// in place on a terminal telling how far; its result.
TImageResult TestImage(const TRun& run, const TGcmInfo& info, std::size_t& progress_width) {
  TLinePrinter& printer = run.printer;
  // The image's own line then takes its place.
  const bool reads = info.ReadErrorCode == 0 && ReadsImageData(run.settings);
  const bool show_progress = reads && printer.IsTerminal() && !run.options.quiet;
  std::optional<TProgressLine> progress;
  if (reads) {
    const std::string number = "#" + std::to_string(info.Number);
    progress.emplace(
        printer, [&printer, &progress_width, number](std::uint64_t copied, std::uint64_t total) {
          const std::string line = "Testing " + number + "... [" + std::to_string(copied) + "/" +
                                   std::to_string(total) + "] - " +
                                   std::to_string(total == 0 ? 100 : copied * 100 / total) + "%";
          progress_width = std::max(progress_width, line.size());
          printer.WriteLn(line);
        });
  }
  if (reads && run.shared->newer_forms) printer.Flush();
  TImageResult result = run.shared->images.ProcessImage(
      *run.container, info, run.settings, TImageAction::kCheck, [&](const TProgress& step) {
        if (step.finished) {
          progress->Finish();
          if (show_progress) printer.ReturnToLineStart();
        } else if (show_progress) {
          progress->Update(step.done, step.total);
        }
      });
  return result;
}

// "#N <title>: OK", or what is wrong, joined by "; ", then its hash line;
// true when the image is damaged (a DAT miss alone is no damage).
bool WriteTestLines(TLinePrinter& printer, const TImageResult& result, std::size_t progress_width,
                    bool english) {
  const TGcmInfo& info = result.info;
  const std::string number = "#" + std::to_string(info.Number);
  if (result.headers_unreadable) {
    printer.WriteLn(number + ": cannot be read (" + ErrorMessage(*result.error, english) + ")");
    return true;
  }
  std::string problems;
  const auto add = [&](const std::string& problem) {
    if (!problems.empty()) problems += "; ";
    problems += problem;
  };
  if (!info.HasGameCubeMagic) add("no GameCube magic word");
  if (info.MissingBytes != 0) {
    add("incomplete, " + std::to_string(info.MissingBytes) + " byte(s) missing");
  }
  const std::string& not_whole = result.checks.not_whole_reason;
  if (!not_whole.empty()) add("cannot be made whole (" + not_whole + ")");
  if (result.error) add("cannot be read (" + ErrorMessage(*result.error, english) + ")");
  if (!result.unreadable.empty()) add(DamageText(result.sector_counts));
  std::string line = number + " " + TitleFor(info, printer.IsTerminal()) + ": " +
                     (problems.empty() ? "OK" : problems);
  // Blanks over what is left of a longer progress line.
  if (line.size() < progress_width) line.resize(progress_width, ' ');
  printer.WriteLn(line);
  if (const std::string hashes = HashLine(result.checks, printer); !hashes.empty())
    printer.WriteLn(hashes);
  WriteFileLines(printer, info, "missing", result.missing_files, true);
  WriteFileLines(printer, info, "damaged", result.damaged_files, true);
  return !problems.empty() || IsImageDamage(result);
}

}  // namespace

TCommandResult RunTest(const TRun& run) {
  WriteSelection(run);
  const TGcmList& images = run.container->GetGcmList();
  std::size_t damaged = 0, without_match = 0;
  for (const TGcmInfo info : images) {
    std::size_t progress_width = 0;
    const TImageResult result = TestImage(run, info, progress_width);
    damaged += WriteTestLines(run.printer, result, progress_width, run.shared->english) ? 1 : 0;
    without_match += MissesDat(result) ? 1 : 0;
    run.shared->Tell(result);
  }
  // A cut table, or one that the scan contradicts, is one more damaged.
  if (run.container->TableCutShort() != 0 || run.container->TableDisagrees()) ++damaged;
  run.printer.WriteLn();
  std::string last =
      std::to_string(images.size()) + " image(s) tested, " + std::to_string(damaged) + " damaged";
  if (run.settings.dat != nullptr)
    last += ", " + std::to_string(without_match) + " without a DAT match";
  run.printer.WriteLn(last + ".");
  return damaged == 0 && without_match == 0 ? TCommandResult::kDone
                                            : TCommandResult::kDoneWithDamage;
}
