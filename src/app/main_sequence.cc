/*
 * Turns the command line into an exit code. It parses and checks the arguments, prints the banner,
 * and for commands that read containers runs each container in turn through RunContainer, all of
 * them sharing one TRunShared. Listeners on that shared state feed the run summary, the CSV report
 * and the DAT note as each image ends. After the last container it writes the summary, the closing
 * line and the notes. An output that cannot be written is caught here and becomes either a refusal
 * or a rethrown run-time error.
 */
#include "app/main_sequence.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/container_run.h"
#include "app/csv_report.h"
#include "app/json_listing.h"
#include "app/run.h"
#include "app/run_report.h"
#include "app/run_summary.h"
#include "app/screens.h"
#include "app/side_outputs.h"
#include "core/image_result.h"
#include "core/output_disk.h"
#include "gcmfile/container_format.h"
#include "output/format_limit.h"
#include "rtl/process.h"

namespace {

// Maps the result of a single command: one container's run, or a command that needs no container.
int ExitCode(TCommandResult result) {
  switch (result) {
    case TCommandResult::kDone:
      break;
    case TCommandResult::kDoneWithDamage:
      return kExitDamaged;
    case TCommandResult::kNothingDone:
      return kExitNothingDone;
  }
  return kExitDone;
}

// The exit code of a run over containers whose results were `results`: a
// container that gave nothing counts as damage when another gave images.
int ExitCode(const std::vector<TCommandResult>& results, bool images_handled) {
  bool nothing_done = false;
  bool damaged = false;
  for (const TCommandResult result : results) {
    nothing_done = nothing_done || result == TCommandResult::kNothingDone;
    damaged = damaged || result == TCommandResult::kDoneWithDamage;
  }
  // Example: results {kDone, kNothingDone} with images handled give kExitDamaged, while results
  // that are all kNothingDone with no image handled give kExitNothingDone.
  if (nothing_done && !images_handled) return kExitNothingDone;
  return nothing_done || damaged ? kExitDamaged : kExitDone;
}

// Runs the command over every container, the summary and the report
// following what each image became; the outputs go to `disk`.
int RunContainers(TLinePrinter& printer, const TOptions& options, const TCheckedPaths& paths,
                  TOutputDisk& disk) {
  const TCommandRow& command = *options.command;
  const std::vector<TContainerPath>& containers = paths.containers;
  // Only commands that write files get the disk for their images, but the shared state keeps the
  // disk either way.
  TRunShared shared(
      TImageRun(command.writes_files ? &disk : nullptr, paths.output_dir, paths.inputs), disk);
  shared.several_containers = containers.size() > 1;
  shared.newer_forms = shared.several_containers || options.option_words;
  shared.english = shared.newer_forms || command.for_scripts;
  std::string container_path;
  TRunSummary summary;
  // The listeners read container_path by reference, so it must hold the current container's path
  // before RunContainer runs that container.
  shared.result_listeners.push_back([&](const TImageResult& result) {
    summary.Add(result, container_path, printer.IsTerminal());
  });
  bool dat_lists_whole_discs = false;
  shared.result_listeners.push_back([&](const TImageResult& result) {
    dat_lists_whole_discs = dat_lists_whole_discs || MissesDatAsPartOfADisc(result);
  });
  std::optional<TCsvReport> report;
  if (!options.report_file.empty()) {
    report.emplace(disk, options.report_file, ReportColumns());
    // The report needs every file listed, so the fuller results are switched on before any
    // container runs.
    shared.lists_every_file = true;
    shared.result_listeners.push_back(
        [&](const TImageResult& result) { report->WriteRow(ReportRow(result, container_path)); });
  }
  if (shared.several_containers && command.for_scripts) BeginJsonContainers(printer);
  std::vector<TCommandResult> results;
  bool first = true;
  // The last container read: those given before are not.
  const auto last_read = std::find_if(containers.rbegin(), containers.rend(),
                                      [](const TContainerPath& c) { return !c.given_before; });
  for (std::size_t i = 0; i < containers.size(); ++i) {
    container_path = containers[i].path;
    if (containers[i].given_before) {
      printer.WriteErrLn("Note: \"" + printer.ShownOnErr(container_path) +
                         "\" was given before; read once.");
      continue;
    }
    // Only the last container not given before is marked last, so a repeated path at the end of
    // the list cannot take that mark from it.
    shared.last_container = &containers[i] == &*last_read;
    // Containers are separated by one empty line, except in output for scripts.
    if (!first && !command.for_scripts) printer.WriteLn();
    first = false;
    results.push_back(RunContainer(printer, options, paths, container_path, shared));
  }
  if (shared.several_containers && command.for_scripts) EndJsonContainers(printer);
  const int exit_code = ExitCode(results, summary.Images() != 0);
  // A run that lost something says what, even over one container.
  const bool summary_due =
      shared.several_containers || report || (shared.newer_forms && summary.AnyNotWhole());
  if (summary_due && !command.for_scripts) {
    summary.Write(printer, results.size(), !options.dat_file.empty());
  }
  // The closing line is left out when nothing was done.
  if (exit_code != kExitNothingDone && command.closing_line != nullptr) {
    printer.WriteLn(command.closing_line);
  }
  if (dat_lists_whole_discs) printer.WriteErrLn("Note: DAT files list whole discs; add --full.");
  // The report is finished last, after every row has been written.
  if (report) report->Finish();
  return exit_code;
}

// An output that cannot be written ends the run: one whose name leads to the
// container with a refusal, the others with the run time's error report.
int EndWithFailure(TLinePrinter& printer, const TImageError& error) {
  // Only an output that names the container gets a message and an exit code. A format limit leaves
  // as EFormatLimit, and every other error leaves as rtl::EInOutError with its code and place.
  switch (error.kind) {
    case TImageErrorKind::kOutputIsContainer:
      printer.WriteError("Output file \"" + printer.Shown(error.path) + "\" is the " +
                         ContainerFormatNames() + " image itself. Stop.");
      return kExitFailed;
    case TImageErrorKind::kFormatLimit:
      throw EFormatLimit(error.message);
    default:
      throw rtl::EInOutError(error.code, error.raised_at);
  }
}

}  // namespace

int RunMainSequence(TLinePrinter& printer, const std::vector<std::string>& arguments,
                    const std::string& program_name) {
  const auto parsed = ParseCommandLine(arguments, program_name);
  if (const auto* refusal = std::get_if<TRefusal>(&parsed)) {
    // The banner is kept out of script output, but it is shown when the refusal names no command.
    if (refusal->command == nullptr || !refusal->command->for_scripts) PrintBanner(printer);
    WriteRefusal(printer, *refusal, program_name);
    return kExitRefused;
  }
  const TOptions& options = std::get<TOptions>(parsed);
  const TCommandRow& command = *options.command;
  if (!command.for_scripts) PrintBanner(printer);
  if (command.needs == TNeeds::kNothing) {
    // Commands that need no container run with empty checked paths, a null container and no shared
    // state.
    return ExitCode(command.run(TRun{options, TCheckedPaths{}, printer, nullptr}));
  }
  const auto checked = CheckPaths(options);
  if (const auto* refusal = std::get_if<TRefusal>(&checked)) {
    // The banner was already printed above, so a path refusal writes only the refusal.
    WriteRefusal(printer, *refusal, program_name);
    return kExitRefused;
  }
  if (options.layout == TLayout::kGames && !options.format->loaders_read) {
    printer.WriteErrLn("Note: Nintendont and Swiss read ISO and CISO, not RVZ.");
  }
  TSystemOutputDisk disk(rtl::InterruptCleanup());
  if (const int refused = RefuseSideOutputs(printer, options, disk); refused != 0) return refused;
  try {
    return RunContainers(printer, options, std::get<TCheckedPaths>(checked), disk);
  } catch (const EOutputFailed& failure) {
    return EndWithFailure(printer, failure.Error());
  }
}
