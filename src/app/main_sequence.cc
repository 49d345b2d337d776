#include "app/main_sequence.h"

#include <optional>
#include <variant>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/run.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "verify/dat_file.h"
#endif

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

#ifdef ZOLVANE_DISC_FEATURES
// Why the --dat file is refused: it holds no DAT, or is none.
std::string DatRefusal(const TLinePrinter& printer, const TCommandRow& command,
                       const std::string& path, TDatStatus status, const std::string& member) {
  const std::string quoted = "\"" + ShownInErrorFor(printer, &command, path) + "\"";
  switch (status) {
    case TDatStatus::kNoDatInside:
      return quoted + " holds no DAT file. Stop.";
    case TDatStatus::kMemberNotDat:
      return quoted + " (member \"" + ShownInErrorFor(printer, &command, member) +
             "\") is not a DAT file. Stop.";
    default:
      return quoted + " is not a DAT file. Stop.";
  }
}
#endif

// Opens the container, counts its images and runs the command. The
// container is closed when this returns, whatever happens inside.
int RunOnContainer(TLinePrinter& printer, const TOptions& options, const TCheckedPaths& paths) {
  const TCommandRow& command = *options.command;
  TGcmFile container(options.selected_file);
  if (!container.IsMultiBoot()) {
    WriteErrorFor(printer, &command, "This isn't a valid multiboot image.");
    return kExitNothingDone;
  }
  std::optional<TDamageMap> damage;
  if (!options.map_file.empty()) {
    damage = TDamageMap::Load(options.map_file);
    if (!damage) {
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.map_file) +
                        "\" is not a ddrescue mapfile. Stop.");
      return kExitNothingDone;
    }
    container.SetDamageMap(&*damage);
  }
#ifdef ZOLVANE_DISC_FEATURES
  std::optional<TDatFile> dat;
  if (!options.dat_file.empty()) {
    const TDatStatus status = dat.emplace().Load(options.dat_file);
    if (status != TDatStatus::kLoaded) {
      WriteErrorFor(printer, &command,
                    DatRefusal(printer, command, options.dat_file, status, dat->FailedMember()));
      return kExitNothingDone;
    }
  }
  const TDatFile* dat_file = dat ? &*dat : nullptr;
#else
  const TDatFile* dat_file = nullptr;
#endif
  const TGcmList& images = container.GetGcmList();
  if (!command.for_scripts) {
    printer.Write("This image file contains ");
    const std::string count = std::to_string(images.size());
    if (command.plain) {
      printer.Write(count);
    } else {
      printer.WriteColored(count, kLightGreen);
    }
    printer.WriteLn(" GCM image(s).");
  }
  const std::string table_warning = TableWarning(container, images.size());
  if (!table_warning.empty()) printer.WriteErrLn("Warning: " + table_warning);
  if (!command.for_scripts) printer.WriteLn();
  TRunNotes notes;
  const TCommandResult result = command.run(
      TRun{options, paths, printer, &container, damage ? &*damage : nullptr, dat_file, &notes});
  if (result != TCommandResult::kNothingDone && command.closing_line != nullptr) {
    printer.WriteLn(command.closing_line);
  }
  if (notes.dat_lists_whole_discs)
    printer.WriteErrLn("Note: DAT files list whole discs; add --full.");
  return ExitCode(result);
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
  try {
    return RunOnContainer(printer, options, std::get<TCheckedPaths>(checked));
  } catch (const EOutputIsContainer& refusal) {
    printer.WriteError("Output file \"" + printer.Shown(refusal.OutputPath()) +
                       "\" is the multiboot image itself. Stop.");
    return kExitFailed;
  }
}
