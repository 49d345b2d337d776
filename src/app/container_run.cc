#include "app/container_run.h"

#include <optional>

#include "app/image_lines.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "verify/dat_file.h"
#endif

namespace {

// Reads --dat's file once for the run; false, the error written, when it
// holds no DAT.
bool ReadDat(TLinePrinter& printer, const TOptions& options, TRunShared& shared) {
  if (shared.dat_read) return true;
  shared.dat_read = true;
#ifdef ZOLVANE_DISC_FEATURES
  if (options.dat_file.empty()) return true;
  auto dat = std::make_shared<TDatFile>();
  const TDatStatus status = dat->Load(options.dat_file);
  if (status != TDatStatus::kLoaded) {
    const auto shown = [&](const std::string& text) {
      return "\"" + ShownInErrorFor(printer, options.command, text) + "\"";
    };
    std::string refusal = shown(options.dat_file) + " is not a DAT file. Stop.";
    if (status == TDatStatus::kNoDatInside) {
      refusal = shown(options.dat_file) + " holds no DAT file. Stop.";
    } else if (status == TDatStatus::kMemberNotDat) {
      refusal = shown(options.dat_file) + " (member " + shown(dat->FailedMember()) +
                ") is not a DAT file. Stop.";
    }
    WriteErrorFor(printer, options.command, refusal);
    return false;
  }
  shared.dat = std::move(dat);
#else
  (void)printer;
  (void)options;
#endif
  return true;
}

}  // namespace

TCommandResult RunContainer(TLinePrinter& printer, const TOptions& options,
                            const TCheckedPaths& paths, const std::string& container_path,
                            TRunShared& shared) {
  const TCommandRow& command = *options.command;
  TGcmFile container(container_path);
  if (!container.IsMultiBoot()) {
    WriteErrorFor(printer, &command, "This isn't a valid multiboot image.");
    return TCommandResult::kNothingDone;
  }
  std::optional<TDamageMap> damage;
  if (!options.map_file.empty()) {
    damage = TDamageMap::Load(options.map_file);
    if (!damage) {
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.map_file) +
                        "\" is not a ddrescue mapfile. Stop.");
      return TCommandResult::kNothingDone;
    }
    container.SetDamageMap(&*damage);
  }
  if (!ReadDat(printer, options, shared)) return TCommandResult::kNothingDone;
  const TGcmList& images = container.GetGcmList();
  if (!shared.names) {
    shared.names.emplace(options.layout, *options.format, images.distinct_size());
  }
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
  const TCommandResult result =
      command.run(TRun{options, paths, printer, &container, damage ? &*damage : nullptr,
                       shared.dat.get(), &shared, container_path});
  // A cut table is damage, also when no entry of it was read.
  return !table_warning.empty() && result == TCommandResult::kDone ? TCommandResult::kDoneWithDamage
                                                                   : result;
}
