#include "app/container_run.h"

#include <optional>

#include "app/domain_file.h"
#include "app/image_lines.h"
#include "app/json_listing.h"
#include "app/output_placement.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"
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

// The warnings on the table, after the count line; true when they tell of
// damage.
bool WarnOnTable(TLinePrinter& printer, const TGcmFile& container, std::size_t count) {
  const std::string table_warning = TableWarning(container, count);
  if (!table_warning.empty()) {
    printer.WriteErrLn("Warning: " + table_warning);
    const int code = container.TableCutShort();
    if (code == kErrorInsideBadArea || code == kErrorNotYetRescued) {
      printer.WriteErrLn("  try --scan");
    }
    return true;
  }
  if (!container.TableDisagrees()) return false;
  printer.WriteErrLn("Warning: the table lists " +
                     std::to_string(container.CompareTable().table_starts) +
                     " image(s); the scan found " + std::to_string(count) + ".");
  return true;
}

}  // namespace

TCommandResult RunContainer(TLinePrinter& printer, const TOptions& options,
                            const TCheckedPaths& paths, const std::string& container_path,
                            TRunShared& shared) {
  const TCommandRow& command = *options.command;
  TGcmFile container(container_path);
  // The map first: it tells whether the magic may be read.
  std::optional<TDamageMap> damage;
  if (!options.map_file.empty()) {
    damage = TDamageMap::Load(options.map_file);
    if (!damage) {
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, options.map_file) +
                        "\" is not a ddrescue mapfile. Stop.");
      return TCommandResult::kNothingDone;
    }
    damage->SetDataEnd(container.Size());
    container.SetDamageMap(&*damage);
  }
  const TDamageMap* damage_map = damage ? &*damage : nullptr;
  container.SetScan(options.scan);
  if (!options.scan && !container.IsMultiBoot()) {
    if (container.HeadReadError() != 0) {
      // The head's area goes into the domain, so that it is rescued first.
      WriteDomainFile(options, container, damage_map);
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, container_path) +
                        "\": the container's head lies in a bad area of the mapfile; try --scan. "
                        "Stop.");
      return TCommandResult::kNothingDone;
    }
    const std::string message = "This isn't a valid multiboot image.";
    if (!shared.several_containers) {
      WriteErrorFor(printer, &command, message);
    } else if (command.for_scripts) {
      // One of several containers costs itself only.
      WriteJsonContainerError(printer, shared, container_path, message);
    } else {
      WriteSelectedFile(printer, options, container_path);
      WriteErrorFor(printer, &command, message);
    }
    return TCommandResult::kNothingDone;
  }
  if (!ReadDat(printer, options, shared)) return TCommandResult::kNothingDone;
  const TGcmList& images = container.GetGcmList();
  WriteDomainFile(options, container, damage_map);
  if (!shared.names) {
    shared.names.emplace(options.layout, *options.format, images.distinct_size());
    if (command.writes_files) {
      shared.names->JudgeExistingOutputs(
          [&disk = *shared.disk, &dir = paths.output_dir](const std::string& relative_path,
                                                          const TDiscIdentity& image) {
            return OtherDiscAt(disk, MakeOutputPath(relative_path, dir), image);
          });
    }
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
  const bool table_damaged = WarnOnTable(printer, container, images.size());
  if (!command.for_scripts) printer.WriteLn();
  const TCommandResult result = command.run(TRun{options, paths, printer, &container, damage_map,
                                                 shared.dat.get(), &shared, container_path});
  return table_damaged && result == TCommandResult::kDone ? TCommandResult::kDoneWithDamage
                                                          : result;
}
