#include "app/main_sequence.h"

#include <optional>
#include <variant>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/run.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#include "rescue/domain_mapfile.h"
#include "rtl/files.h"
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

// True when `output` and `input` name one file: by their full paths, or by
// identity where `input` can be opened.
bool SameFile(const std::string& output, const std::string& input) {
  if (input.empty()) return false;
  if (rtl::ExpandFileName(output) == rtl::ExpandFileName(input)) return true;
  try {
    return rtl::TFile::OpenRead(input).IsSameFile(output);
  } catch (const rtl::EInOutError&) {
    return false;
  }
}

// Refuses a --domain file that would replace an input of the run or a
// rescue's own mapfile; the exit code, or kExitDone when it may be written.
int RefuseDomainFile(TLinePrinter& printer, const TOptions& options) {
  const std::string& domain = options.domain_file;
  if (domain.empty()) return kExitDone;
  const TCommandRow* command = options.command;
  const std::pair<const std::string*, const char*> inputs[] = {
      {&options.selected_file, "the container"},
      {&options.map_file, "--map"},
      {&options.dat_file, "--dat"},
  };
  for (const auto& [input, name] : inputs) {
    if (!SameFile(domain, *input)) continue;
    WriteErrorFor(printer, command,
                  "Output file \"" + ShownInErrorFor(printer, command, domain) +
                      "\" is also given as " + name + ". Stop.");
    return kExitRefused;
  }
  if (!rtl::FileExists(domain)) return kExitDone;
  const std::optional<TDamageMap> existing = TDamageMap::Load(domain);
  if (!existing || !existing->HoldsRescueStates()) return kExitDone;
  WriteErrorFor(printer, command,
                "\"" + ShownInErrorFor(printer, command, domain) +
                    "\" is a ddrescue rescue mapfile; not replaced. Stop.");
  return kExitFailed;
}

// Writes the domain mapfile that --domain asks for, of what can be read now.
void WriteDomain(const TOptions& options, TGcmFile& container, const TDamageMap* damage) {
  if (options.domain_file.empty()) return;
  TDomainAreas areas;
  container.VisitNeededAreas([&](TByteRange area) { areas.Add(area); });
  areas.Write(options.domain_file, std::max(container.Size(), damage ? damage->MapEnd() : 0),
              ProgramVersion);
}

// The warnings on the table, after the count line; true when they tell of
// damage.
bool WarnOnTable(TLinePrinter& printer, const TGcmFile& container, std::size_t count) {
  const std::string table_warning = TableWarning(container, count);
  if (!table_warning.empty()) {
    printer.WriteErrLn("Warning: " + table_warning);
    const int code = container.TableCutShort();
    if (code == kErrorInsideBadArea || code == kErrorNotYetRescued) printer.WriteErrLn("  try --scan");
    return true;
  }
  if (!container.TableDisagrees()) return false;
  const TGcmFile::TTableComparison& table = container.CompareTable();
  printer.WriteErrLn("Warning: the table lists " + std::to_string(table.table_starts) +
                     " image(s); the scan found " + std::to_string(count) + ".");
  return true;
}

// Opens the container, counts its images and runs the command. The
// container is closed when this returns, whatever happens inside.
int RunOnContainer(TLinePrinter& printer, const TOptions& options, const TCheckedPaths& paths) {
  const TCommandRow& command = *options.command;
  TGcmFile container(options.selected_file);
  std::optional<TDamageMap> damage;
  if (!options.map_file.empty()) {
    damage = TDamageMap::Load(options.map_file);
    if (!damage) {
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.map_file) +
                        "\" is not a ddrescue mapfile. Stop.");
      return kExitNothingDone;
    }
    damage->SetDataEnd(container.Size());
    container.SetDamageMap(&*damage);
  }
  const TDamageMap* damage_map = damage ? &*damage : nullptr;
  container.SetScan(options.scan);
  if (!options.scan && !container.IsMultiBoot()) {
    if (container.HeadReadError() != 0) {
      WriteDomain(options, container, damage_map);
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.selected_file) +
                        "\": the container's head lies in a bad area of the mapfile; try --scan. "
                        "Stop.");
      return kExitNothingDone;
    }
    WriteErrorFor(printer, &command, "This isn't a valid multiboot image.");
    return kExitNothingDone;
  }
#ifdef ZOLVANE_DISC_FEATURES
  std::optional<TDatFile> dat;
  if (!options.dat_file.empty()) {
    const TDatStatus status = dat.emplace().Load(options.dat_file);
    if (status != TDatStatus::kLoaded) {
      const std::string hint = status == TDatStatus::kZipArchive ? " (unzip it first)" : "";
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.dat_file) +
                        "\" is not a DAT file" + hint + ". Stop.");
      return kExitNothingDone;
    }
  }
  const TDatFile* dat_file = dat ? &*dat : nullptr;
#else
  const TDatFile* dat_file = nullptr;
#endif
  const TGcmList& images = container.GetGcmList();
  WriteDomain(options, container, damage_map);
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
  const bool table_damaged = WarnOnTable(printer, container, images.size());
  if (!command.for_scripts) printer.WriteLn();
  TCommandResult result =
      command.run(TRun{options, paths, printer, &container, damage_map, dat_file});
  if (table_damaged && result == TCommandResult::kDone) result = TCommandResult::kDoneWithDamage;
  if (result != TCommandResult::kNothingDone && command.closing_line != nullptr) {
    printer.WriteLn(command.closing_line);
  }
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
  if (const int refused = RefuseDomainFile(printer, options); refused != kExitDone) return refused;
  try {
    return RunOnContainer(printer, options, std::get<TCheckedPaths>(checked));
  } catch (const EOutputIsContainer& refusal) {
    printer.WriteError("Output file \"" + printer.Shown(refusal.OutputPath()) +
                       "\" is the multiboot image itself. Stop.");
    return kExitFailed;
  }
}
