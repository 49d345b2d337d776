/*
 * Turns an image's result into the lines a user reads: the done line and hash line on standard
 * output, and the warnings and notes on standard error, plus the selection header and the
 * per-block progress line. WriteImageEnd sets their order: the done line, then either the read
 * error or the hash line followed by the passed-over, incomplete, damage, tree and whole-disc
 * warnings, and a closing blank line. Every name goes through Shown or ShownOnErr for the stream
 * it lands on, so control bytes are escaped only where that stream is a terminal. ErrorMessage
 * also gives the JSON listing its error text.
 */
#include "app/image_lines.h"

#include <algorithm>
#include <charconv>

#include "core/image_reading.h"
#include "core/titles.h"
#include "rescue/damage_map.h"
#include "rtl/errors.h"

namespace {

// The run time's I/O codes in English words.
std::string EnglishMessage(int code) {
  // Both disk-full codes read the same; any code not listed keeps its number in the text.
  switch (code) {
    case rtl::kErrorFileNotFound:
      return "file not found";
    case rtl::kErrorPathNotFound:
      return "path not found";
    case rtl::kErrorTooManyOpenFiles:
      return "too many open files";
    case rtl::kErrorAccessDenied:
      return "access denied";
    case rtl::kErrorReadPastEnd:
      return "read past the end of the file";
    case rtl::kErrorRtlDiskFull:
    case rtl::kErrorDiskFull:
      return "disk full";
    case rtl::kErrorBrokenPipe:
      return "broken pipe";
    case rtl::kErrorFilenameTooLong:
      return "file name too long";
    case rtl::kErrorDeviceError:
      return "input/output error";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// "Warning: GCM #N ("<title>")" and `rest`, on standard error.
void WarnImage(TLinePrinter& printer, const TGcmInfo& info, const std::string& rest) {
  // The title is escaped according to standard error's terminal, because the warning is written
  // there and not to standard output.
  printer.WriteErrLn("Warning: GCM #" + std::to_string(info.Number) + " (\"" +
                     TitleFor(info, printer.ErrIsTerminal()) + "\")" + rest);
}

void WarnIfIncomplete(TLinePrinter& printer, const TImageResult& result) {
  const TGcmInfo& info = result.info;
  if (info.MissingBytes == 0) return;
  // A CutByNumber of 0 means the data runs past the container's end; otherwise it is the number of
  // the image whose start cuts this one short.
  const std::string where = info.CutByNumber == 0
                                ? "the end of the container"
                                : "the start of GCM #" + std::to_string(info.CutByNumber);
  WarnImage(printer, info,
            " is incomplete: " + std::to_string(info.MissingBytes) +
                " byte(s) of its data lie past " + where + ".");
  // Missing files are listed only when the cut is at the container's end; a cut by another image's
  // start lists none.
  if (info.CutByNumber == 0) WriteFileLines(printer, info, "missing", result.missing_files);
}

void WarnIfDamaged(TLinePrinter& printer, const TImageResult& result) {
  if (result.unreadable.empty()) return;
  std::string restored;
  // junk_sectors is optional; when it is set to 3, for example, the text gains ", 3 of them junk,
  // restored".
  if (result.junk_sectors) {
    restored = ", " + std::to_string(*result.junk_sectors) + " of them junk, restored";
  }
  WarnImage(printer, result.info, ": " + DamageText(result.sector_counts) + restored + ".");
  WriteFileLines(printer, result.info, "damaged", result.damaged_files);
}

// What holds a name that the copy passed over, as the warning tells it.
std::string HolderText(const TLinePrinter& printer, const TNameHolder& holder) {
  switch (holder.kind) {
    case TNameHolder::TKind::kOtherDisc:
      return "holds another disc (" + HeaderText(holder.disc.game_id, printer.ErrIsTerminal()) +
             ", disc " + std::to_string(holder.disc.disc_number + 1) + ", revision " +
             std::to_string(holder.disc.version) + ")";
    case TNameHolder::TKind::kFolder:
      return "is a folder";
    case TNameHolder::TKind::kFile:
      return "is a file";
    case TNameHolder::TKind::kInput:
      return "is an input of this run";
    case TNameHolder::TKind::kAppeared:
      return "was written by another run meanwhile";
  }
  // Reached only when kind holds a value outside the enumerators; the warning then names no
  // holder.
  return {};
}

// The copy took another name than its own, which an existing entry holds.
void WarnIfPassedOver(TLinePrinter& printer, const TImageResult& result) {
  // Warns only when the copy was written or skipped under the other name.
  if (!result.passed_over || !(result.written || result.skipped)) return;
  const TPassedOver& passed = *result.passed_over;
  WarnImage(printer, result.info,
            ": \"" + printer.ShownOnErr(passed.name) + "\" " + HolderText(printer, passed.holder) +
                "; this copy is \"" + printer.ShownOnErr(result.output_name) + "\".");
}

void WriteDoneLine(TLinePrinter& printer, const TImageResult& result) {
  // The cases are checked in order, and only the first that holds writes a line; a result that
  // matches none of them writes nothing here.
  if (result.present) {
    printer.WriteLn("\"" + printer.Shown(result.output_name) + "\" is already in the library.");
  } else if (result.skipped) {
    printer.WriteLn("Skipping \"" + printer.Shown(result.output_name) + "\": it exists.");
  } else if (result.same_as_earlier) {
    printer.WriteLn("\"" + printer.Shown(result.name_not_taken) +
                    "\" would be the same disc as \"" + printer.Shown(result.output_name) +
                    "\": not written twice.");
  } else if (result.written) {
    printer.Write("Dumping to \"");
    printer.WriteColored(printer.Shown(result.output_name), kLightGreen);
    printer.WriteLn("\" done !");
  }
}

}  // namespace

void WriteFileLines(TLinePrinter& printer, const TGcmInfo& info, const std::string& label,
                    const TFileList& files, bool to_output) {
  const auto write = [&](const std::string& line) {
    to_output ? printer.WriteLn(line) : printer.WriteErrLn(line);
  };
  const bool terminal = to_output ? printer.IsTerminal() : printer.ErrIsTerminal();
  // The report's lists name every file; a warning names the first few.
  const std::size_t shown = std::min(files.first.size(), kListedFiles);
  for (std::size_t i = 0; i < shown; ++i) {
    write("  " + label + ": " + TextFor(info, files.first[i], terminal));
  }
  if (files.count > shown) write("  and " + std::to_string(files.count - shown) + " more");
}

std::string DamageText(const TSectorCounts& counts) {
  // With no unfinished sectors, only the unreadable count is given; otherwise Total() is given
  // together with both of its parts.
  if (counts.unfinished == 0) return std::to_string(counts.unreadable) + " unreadable sector(s)";
  return std::to_string(counts.Total()) + " sector(s) not rescued (" +
         std::to_string(counts.unreadable) + " unreadable, " + std::to_string(counts.unfinished) +
         " not yet finished by ddrescue)";
}

std::string ErrorMessage(const TImageError& error, bool english) {
  // The two mapfile kinds have fixed text, even in English mode. A code of 0 falls back to the
  // stored message, whose trailing full stop is dropped because every caller adds its own.
  if (error.kind == TImageErrorKind::kInsideBadArea) return "inside a bad area of the mapfile";
  if (error.kind == TImageErrorKind::kNotYetRescued) return "not yet rescued (see the mapfile)";
  if (english && error.code != 0) return EnglishMessage(error.code);
  std::string message = error.message;
  if (!message.empty() && message.back() == '.') message.pop_back();
  return message;
}

std::string TableWarning(const TGcmFile& container, std::size_t entries, bool english) {
  // 0 means the table was read whole; any other value is the read code that stopped it.
  const int code = container.TableCutShort();
  if (code == 0) return "";
  const std::string after = " after " + std::to_string(entries) + " entries";
  const TImageError error = ReadError(code);
  // Running past the end has its own wording; any other code is quoted through ErrorMessage.
  if (error.kind == TImageErrorKind::kPastEnd) {
    return "the image table is cut short by the end of the container" + after + ".";
  }
  return "the image table cannot be read" + after + ": " + ErrorMessage(error, english) + ".";
}

void WriteSelectedFile(TLinePrinter& printer, const TOptions& options, std::string_view path) {
  // Plain commands and brief output get the line without colour.
  if (options.command->plain || options.brief) {
    printer.WriteLn("Selected file: \"" + printer.Shown(path) + "\".");
  } else {
    printer.Write("Selected file: \"");
    printer.WriteColored(printer.Shown(path), kLightGreen);
    printer.WriteLn("\".");
  }
}

void WriteSelection(const TRun& run) {
  TLinePrinter& printer = run.printer;
  WriteSelectedFile(printer, run.options, run.container_path);
  // Only commands that write files show the output directory.
  if (run.options.command->writes_files) {
    printer.Write("Output dir: \"");
    printer.WriteColored(printer.Shown(run.paths.output_dir), kLightGreen);
    printer.WriteLn("\"");
  }
  // The blank line separates the header from the first image's block.
  printer.WriteLn();
}

// Written after every 64 KiB block, tens of thousands of times for a disc
// that is cloned at once: the numbers are formatted without allocating.
void WriteProgress(TLinePrinter& printer, const std::string& shown_name, std::uint64_t copied,
                   std::uint64_t total) {
  // An empty image is complete from the start.
  const std::uint64_t percent = total == 0 ? 100 : copied * 100 / total;
  // 20 characters hold any uint64 in decimal, so the slash lands at index 20 at most, and the rest
  // of the 48 bytes takes the total; percent_text likewise leaves room for the '%'.
  char counts[48];
  char* end = std::to_chars(counts, counts + 20, copied).ptr;
  *end++ = '/';
  end = std::to_chars(end, counts + sizeof(counts), total).ptr;
  char percent_text[24];
  // For example, 32768 copied of 65536 gives "32768/65536" and "50%".
  char* percent_end = std::to_chars(percent_text, percent_text + 20, percent).ptr;
  *percent_end++ = '%';
  printer.Write("Dumping to \"");
  printer.WriteColored(shown_name, kLightGreen);
  printer.Write("\"... [");
  // A string_view over the filled part, so no std::string is built for the numbers.
  printer.WriteColored(std::string_view(counts, static_cast<std::size_t>(end - counts)), kLightRed);
  printer.Write("] - ");
  printer.SetColors(kLightMagenta, kBlack);
  // The percentage ends the line in magenta; the normal colour comes back only after the line
  // break.
  printer.WriteLn(
      std::string_view(percent_text, static_cast<std::size_t>(percent_end - percent_text)));
  printer.SetColors(kNormalColor, kBlack);
}

// A tree's entries written under other names, and those not written.
void WriteTreeNotes(TLinePrinter& printer, const TImageResult& result) {
  const std::string number = std::to_string(result.info.Number);
  // Each pair is an entry's own name and the name it was written as, shown under the output name.
  for (const auto& [named, written] : result.renamed_entries) {
    printer.WriteErrLn("Note: GCM #" + number + ": \"" + printer.ShownOnErr(named) +
                       "\" written as \"" + printer.ShownOnErr(result.output_name + "/" + written) +
                       "\".");
  }
  // Entries that could not be written are warnings rather than notes, and carry their reason as
  // given.
  for (const auto& [named, why] : result.unwritten_entries) {
    WarnImage(printer, result.info,
              ": \"" + printer.ShownOnErr(named) + "\" cannot be written: " + why + ".");
  }
}

void WriteImageEnd(TLinePrinter& printer, const TImageResult& result, bool english) {
  const TGcmInfo& info = result.info;
  // Only this warning is written, with no done line and no closing blank line; result.error is
  // dereferenced, so such a result must carry an error.
  if (result.headers_unreadable) {
    printer.WriteErrLn("Warning: GCM #" + std::to_string(info.Number) +
                       " cannot be read: " + ErrorMessage(*result.error, english) + ".");
    return;
  }
  WriteDoneLine(printer, result);
  // A read error replaces the hash line and every later warning.
  if (result.error) {
    WarnImage(printer, info, " cannot be read: " + ErrorMessage(*result.error, english) + ".");
  } else {
    // HashLine is empty when nothing was hashed, so no empty line is written for it.
    if (const std::string line = HashLine(result.checks, printer); !line.empty())
      printer.WriteLn(line);
    WarnIfPassedOver(printer, result);
    WarnIfIncomplete(printer, result);
    WarnIfDamaged(printer, result);
    WriteTreeNotes(printer, result);
    if (!result.checks.not_whole_reason.empty()) {
      WarnImage(printer, info,
                " cannot be made a whole disc: " + result.checks.not_whole_reason + ".");
    }
    // Set when an existing file kept its name and this copy took another one.
    if (!result.taken_name.empty()) {
      printer.WriteErrLn("  kept the existing \"" + printer.ShownOnErr(result.taken_name) +
                         "\"; this copy is \"" + printer.ShownOnErr(result.output_name) + "\"");
    }
  }
  // The blank line separates this image's block from the next.
  printer.WriteLn();
}

std::string HashLine(const TImageChecks& checks, const TLinePrinter& printer) {
  // There is no hash line when hashing was off or gave no CRC32.
  if (!checks.hashed || checks.crc32.empty()) return "";
  std::string line = "  CRC32 " + checks.crc32 + "  MD5 " + checks.md5 + "  SHA-1 " + checks.sha1;
  // The verdict is appended only when a DAT was asked for; kNone, and any value outside the
  // enumerators, reaches "no match in the DAT".
  if (!checks.dat_asked) return line;
  const std::string name = printer.Shown(checks.dat.name);
  switch (checks.dat.kind) {
    case TDatVerdict::TKind::kMatch:
      return line + "  matches \"" + name + "\"";
    case TDatVerdict::TKind::kPartial:
      return line + "  partial match \"" + name + "\" (" + checks.dat.DifferText() + " differ)";
    case TDatVerdict::TKind::kNone:
      break;
  }
  return line + "  no match in the DAT";
}
