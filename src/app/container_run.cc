/*
 * Runs one command over one container. RunContainer opens the container inside a try, attaches
 * --map's damage map and the --scan setting, and decides whether the container is multiboot. If it
 * is not, RunContainer writes a refusal and returns kNothingDone. If it is, RunContainer loads
 * --dat's file at most once per run, writes the --domain file and fills TImageSettings from the
 * options and the shared state. It then writes the count line and the table warnings and hands a
 * TRun to the command's run function. TRunShared carries what lasts across containers: the DAT,
 * the language, the output disk and the images' record.
 */
#include "app/container_run.h"

#include <optional>

#include "app/domain_file.h"
#include "app/image_lines.h"
#include "app/json_listing.h"
#include "app/screens.h"
#include "core/titles.h"
#include "disc/disc_identity.h"
#include "gcmfile/container_format.h"
#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "verify/dat_file.h"
#endif

namespace {

// Reads --dat's file once for the run; false, the error written, when it
// holds no DAT.
bool ReadDat(TLinePrinter& printer, const TOptions& options, TRunShared& shared) {
  // The flag is set before any loading, so only the first container's call reads the file; later
  // calls return true without looking at it.
  if (shared.dat_read) return true;
  shared.dat_read = true;
#ifdef ZOLVANE_DISC_FEATURES
  // Without --dat, shared.dat stays empty, so settings.dat becomes null below.
  if (options.dat_file.empty()) return true;
  auto dat = std::make_shared<TDatFile>();
  const TDatStatus status = dat->Load(options.dat_file);
  if (status != TDatStatus::kLoaded) {
    // Quotes a path as shown in this command's error output.
    const auto shown = [&](const std::string& text) {
      return "\"" + ShownInErrorFor(printer, options.command, text) + "\"";
    };
    // The general refusal, replaced below when the status names a more exact cause.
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
  // Kept in the shared state, so every later container's settings point at this one DAT.
  shared.dat = std::move(dat);
#else
  (void)printer;
  (void)options;
#endif
  return true;
}

// The warnings on the table, after the count line; true when they tell of
// damage.
bool WarnOnTable(TLinePrinter& printer, const TGcmFile& container, std::size_t count,
                 bool english) {
  const std::string table_warning = TableWarning(container, count, english);
  if (!table_warning.empty()) {
    printer.WriteErrLn("Warning: " + table_warning);
    // The "--scan" hint is added only when the table's cut lies in a bad area or in one not yet
    // rescued.
    const TImageErrorKind kind = ReadError(container.TableCutShort()).kind;
    if (kind == TImageErrorKind::kInsideBadArea || kind == TImageErrorKind::kNotYetRescued) {
      printer.WriteErrLn("  try --scan");
    }
    return true;
  }
  // A whole table can still differ from the scan. For example, a table of 5 images against 4 found
  // gives "lists 5 image(s); the scan found 4."
  if (!container.TableDisagrees()) return false;
  printer.WriteErrLn("Warning: the table lists " +
                     std::to_string(container.CompareTable().table_starts) +
                     " image(s); the scan found " + std::to_string(count) + ".");
  return true;
}

// A disc image given where a container belongs: says which disc it holds,
// so that the refusal explains itself.
void NoteDiscImage(TLinePrinter& printer, const std::string& container_path) {
  const std::string head = rtl::ReadFirstBytes(container_path, kDiscIdentityBytes);
  // Each disc form is tried in turn on the same head bytes; the first match writes the note, and
  // no match writes nothing.
  for (const auto disc_in : {DiscInPlainImage, DiscInRvzOrWia, DiscInCiso}) {
    if (const std::optional<TDiscIdentity> disc = disc_in(head)) {
      printer.WriteErrLn(
          "Note: \"" + printer.ShownOnErr(container_path) + "\" is a GameCube disc image (" +
          HeaderText(disc->game_id, printer.ErrIsTerminal()) + "), not a multiboot container.");
      return;
    }
  }
}

// What a container whose head cannot be read gives in its place, when it is
// one of several.
void WriteUnreadableContainer(TLinePrinter& printer, const TOptions& options,
                              const TRunShared& shared, const std::string& container_path,
                              int code) {
  // The read failure's code becomes the message given for this container in place of its images.
  const std::string message = ErrorMessage(ReadError(code), shared.english);
  if (options.command->for_scripts) {
    WriteJsonContainerError(printer, shared, container_path, message);
    return;
  }
  WriteSelectedFile(printer, options, container_path);
  printer.WriteErrLn("Warning: \"" + printer.ShownOnErr(container_path) +
                     "\" cannot be read: " + message + ".");
}

}  // namespace

TCommandResult RunContainer(TLinePrinter& printer, const TOptions& options,
                            const TCheckedPaths& paths, const std::string& container_path,
                            TRunShared& shared) {
  const TCommandRow& command = *options.command;
  // Held in optionals so that construction and map loading happen inside the try, while the
  // container and map outlive it.
  std::optional<TGcmFile> opened;
  std::optional<TDamageMap> damage;
  bool multiboot = false;
  try {
    opened.emplace(container_path);
    // The map first: it tells whether the magic may be read.
    if (!options.map_file.empty()) {
      // A mapfile that does not load stops the run, even among several containers.
      damage = TDamageMap::Load(options.map_file);
      if (!damage) {
        WriteErrorFor(printer, &command,
                      "\"" + ShownInErrorFor(printer, &command, options.map_file) +
                          "\" is not a ddrescue mapfile. Stop.");
        return TCommandResult::kNothingDone;
      }
      // The map's data end is the container's size.
      damage->SetDataEnd(opened->Size());
      opened->SetDamageMap(&*damage);
    }
    opened->SetScan(options.scan);
    // --scan treats the container as multiboot without checking IsMultiBoot.
    multiboot = options.scan || opened->IsMultiBoot();
  } catch (const rtl::EInOutError& error) {
    // One of several containers costs itself only.
    if (!shared.several_containers) throw;
    WriteUnreadableContainer(printer, options, shared, container_path, error.Code());
    return TCommandResult::kNothingDone;
  }
  TGcmFile& container = *opened;
  const TDamageMap* damage_map = damage ? &*damage : nullptr;
  if (!multiboot) {
    // A nonzero head error means the head could not be read through the map. The domain file is
    // still written, and the run stops.
    if (container.HeadReadError() != 0) {
      // The head's area goes into the domain, so that it is rescued first.
      WriteDomainFile(shared.disk, options, container, damage_map);
      WriteErrorFor(printer, &command,
                    "\"" + ShownInErrorFor(printer, &command, container_path) +
                        "\": the container's head lies in a bad area of the mapfile; try --scan. "
                        "Stop.");
      return TCommandResult::kNothingDone;
    }
    const std::string message = "This isn't a valid " + ContainerFormatNames() + " image.";
    if (!shared.several_containers) {
      WriteErrorFor(printer, &command, message);
    } else if (command.for_scripts) {
      // One of several containers costs itself only.
      WriteJsonContainerError(printer, shared, container_path, message);
    } else {
      WriteSelectedFile(printer, options, container_path);
      WriteErrorFor(printer, &command, message);
    }
    // The note follows the refusal only when shared.newer_forms is set.
    if (shared.newer_forms) NoteDiscImage(printer, container_path);
    return TCommandResult::kNothingDone;
  }
  // A DAT that does not load stops before the domain file or any output for this container.
  if (!ReadDat(printer, options, shared)) return TCommandResult::kNothingDone;
  const TGcmList& images = container.GetGcmList();
  WriteDomainFile(shared.disk, options, container, damage_map);
  TImageSettings settings;
  settings.full = options.full;
  settings.hash = options.hash;
  settings.dat = shared.dat.get();
  settings.salvage = options.salvage;
  settings.damage = damage_map;
  settings.format = options.format;
  settings.writer = options.writer;
  settings.layout = options.layout;
  settings.skip_existing = options.skip_existing;
  settings.files = options.files;
  // One disc on two containers of a shelf is written once.
  settings.compare_copies = shared.several_containers;
  // Setting listed_files to SIZE_MAX is what lists_every_file does.
  if (shared.lists_every_file) settings.listed_files = SIZE_MAX;
  // The images' record learns of this container before the command handles any of its images.
  shared.images.BeginContainer(container, settings);
  if (!command.for_scripts) {
    printer.Write("This image file contains ");
    const std::string count = std::to_string(images.size());
    // Plain output writes the count uncoloured.
    if (command.plain) {
      printer.Write(count);
    } else {
      printer.WriteColored(count, kLightGreen);
    }
    printer.WriteLn(" GCM image(s).");
  }
  // The table warnings come after the count line and before the blank line, and are written even
  // for scripts.
  const bool table_damaged = WarnOnTable(printer, container, images.size(), shared.english);
  if (!command.for_scripts) printer.WriteLn();
  // The settings are moved into the TRun here and not used again.
  const TCommandResult result = command.run(
      TRun{options, paths, printer, &container, &shared, container_path, std::move(settings)});
  // Only kDone is raised to kDoneWithDamage by a damaged table; any other result passes through
  // unchanged.
  return table_damaged && result == TCommandResult::kDone ? TCommandResult::kDoneWithDamage
                                                          : result;
}
