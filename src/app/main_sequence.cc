#include "app/main_sequence.h"

#include <variant>

#include "app/command_line.h"
#include "app/container_run.h"
#include "app/domain_file.h"
#include "app/output_placement.h"
#include "app/run.h"
#include "app/screens.h"

namespace {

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

}  // namespace

int RunMainSequence(TLinePrinter& printer, const std::vector<std::string>& arguments,
                    const std::string& program_name) {
  const auto parsed = ParseCommandLine(arguments, program_name);
  if (const auto* refusal = std::get_if<TRefusal>(&parsed)) {
    if (refusal->command == nullptr || !refusal->command->for_scripts) PrintBanner(printer);
    WriteRefusal(printer, *refusal, program_name);
    return kExitRefused;
  }
  const TOptions& options = std::get<TOptions>(parsed);
  const TCommandRow& command = *options.command;
  if (!command.for_scripts) PrintBanner(printer);
  if (command.needs == TNeeds::kNothing) {
    return ExitCode(command.run(TRun{options, TCheckedPaths{}, printer, nullptr}));
  }
  const auto checked = CheckPaths(options);
  if (const auto* refusal = std::get_if<TRefusal>(&checked)) {
    WriteRefusal(printer, *refusal, program_name);
    return kExitRefused;
  }
  if (const int refused = RefuseDomainFile(printer, options); refused != 0) return refused;
  try {
    TRunShared shared;
    const TCommandResult result = RunContainer(printer, options, std::get<TCheckedPaths>(checked),
                                               options.selected_file, shared);
    if (result != TCommandResult::kNothingDone && command.closing_line != nullptr) {
      printer.WriteLn(command.closing_line);
    }
    return ExitCode(result);
  } catch (const EOutputIsContainer& refusal) {
    printer.WriteError("Output file \"" + printer.Shown(refusal.OutputPath()) +
                       "\" is the multiboot image itself. Stop.");
    return kExitFailed;
  }
}
