#include "app/commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dump.h"
#include "app/gcm_report.h"
#include "app/image_pipeline.h"
#include "app/output_naming.h"
#include "app/titles.h"
#include "rtl/errors.h"

namespace {

// Continuation lines of a warning name at most this many files, and the
// JSON listing this many, so that hostile tables cost no memory.
constexpr std::size_t kListedFiles = 10;
constexpr std::size_t kListedJsonFiles = 10000;

std::string MissingPart(const TGcmInfo& info) {
  return std::to_string(info.MissingBytes) + " byte(s)";
}

// "Warning: GCM #N ("<title>")" and `rest`, on standard error.
void WarnImage(TLinePrinter& printer, const TGcmInfo& info, const std::string& rest) {
  printer.WriteErrLn("Warning: GCM #" + std::to_string(info.Number) + " (\"" +
                     TitleFor(info, printer.ErrIsTerminal()) + "\")" + rest);
}

// The files of an image that damage touches, as a warning names them: the
// first few paths, and how many in all.
struct TFileList {
  std::vector<std::string> first;
  std::size_t count = 0;
};

// The files whose data overlaps one of the sorted container `ranges`, read
// one at a time, so that a table of millions of entries costs no memory;
// none where the table cannot be read.
TFileList FilesIn(TGcmFile& container, const TGcmInfo& info, const std::vector<TByteRange>& ranges,
                  std::size_t listed = kListedFiles) {
  TFileList list;
  try {
    container.VisitFiles(info.Offset, [&](const TFstFile& file) {
      const std::uint64_t first = std::uint64_t{info.Offset} + file.offset;
      const std::uint64_t end = first + file.length;
      const auto range = std::lower_bound(
          ranges.begin(), ranges.end(), first,
          [](const TByteRange& r, std::uint64_t position) { return r.end <= position; });
      if (file.length == 0 || range == ranges.end() || range->start >= end) return;
      if (list.first.size() < listed) list.first.push_back(file.path);
      ++list.count;
    });
  } catch (const rtl::EInOutError&) {
  }
  return list;
}

// "  <label>: <path>" for each file listed, then how many more there are.
void WriteFileLines(TLinePrinter& printer, const TGcmInfo& info, const std::string& label,
                    const TFileList& files) {
  for (const std::string& path : files.first) {
    printer.WriteErrLn("  " + label + ": " + TextFor(info, path, printer.ErrIsTerminal()));
  }
  if (files.count > files.first.size()) {
    printer.WriteErrLn("  and " + std::to_string(files.count - files.first.size()) + " more");
  }
}

// The files that an image cut by the container's end lacks, kept for the
// entries that repeat it.
struct TMissingFiles {
  std::uint32_t start = 0;
  std::int32_t number = 0;  // 0 before the first
  TFileList files;
};

void WarnIfIncomplete(TLinePrinter& printer, TGcmFile& container, const TGcmInfo& info,
                      TMissingFiles& missing) {
  if (info.MissingBytes == 0) return;
  const std::string where = info.CutByNumber == 0
                                ? "the end of the container"
                                : "the start of GCM #" + std::to_string(info.CutByNumber);
  WarnImage(printer, info,
            " is incomplete: " + MissingPart(info) + " of its data lie past " + where + ".");
  if (info.CutByNumber != 0) return;
  // Only the highest start can run past the container's end; a table may
  // name it many times.
  if (missing.start != info.Offset || missing.number == 0) {
    missing.start = info.Offset;
    missing.number = info.Number;
    missing.files = FilesIn(container, info, {{container.Size(), UINT64_MAX}});
  }
  WriteFileLines(printer, info, "missing", missing.files);
}

// The run-time error's message as a warning quotes it.
std::string ErrorMessage(int code) {
  if (code == kErrorInsideBadArea) return "inside a bad area of the mapfile";
  std::string message = rtl::InOutErrorMessage(code);
  if (!message.empty() && message.back() == '.') message.pop_back();
  return message;
}

// "Warning: GCM #N ("<title>"): K unreadable sector(s)." and the files that
// the `unreadable` container ranges touch; nothing when there are none.
void WarnDamaged(TLinePrinter& printer, TGcmFile& container, const TGcmInfo& info,
                 const std::vector<TByteRange>& unreadable, TImagePipeline& pipeline) {
  if (unreadable.empty()) return;
  std::string restored;
  if (pipeline.WholeSize() != 0) {
    restored = ", " + std::to_string(pipeline.JunkSectors(unreadable)) + " of them junk, restored";
  }
  WarnImage(
      printer, info,
      ": " + std::to_string(CountSectors(unreadable)) + " unreadable sector(s)" + restored + ".");
  WriteFileLines(printer, info, "damaged", FilesIn(container, info, unreadable));
}

void WarnUnreadable(TLinePrinter& printer, const TGcmInfo& info) {
  printer.WriteErrLn("Warning: GCM #" + std::to_string(info.Number) +
                     " cannot be read: " + ErrorMessage(info.ReadErrorCode) + ".");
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

TDumpSettings DumpSettings(const TRun& run) {
  TDumpSettings settings;
  settings.format = run.options.format;
  settings.quiet = run.options.quiet;
  settings.skip_existing = run.options.skip_existing;
  settings.copy.salvage = run.options.salvage;
  settings.copy.damage = run.damage;
  return settings;
}

// Reads the image through `pipeline` as a copy would, keeping nothing: for
// the hashes. Raises EImageReadError where the container cannot be read.
TCopyReport ReadThrough(const TRun& run, const TGcmInfo& info, TImagePipeline& pipeline,
                        const TCopyProgress& progress) {
  TCopySettings copy = DumpSettings(run).copy;
  copy.whole_size = pipeline.WholeSize();
  return run.container->CopyImage(info, pipeline.Writer(nullptr), copy, progress);
}

// The bad areas of the map that the image's data lies in, as a listing
// judges a rescue before anything is read.
std::vector<TByteRange> MappedDamage(const TRun& run, const TGcmInfo& info) {
  if (run.damage == nullptr) return {};
  const std::uint64_t size = run.container->Size();
  const std::uint64_t held = size > info.Offset ? size - info.Offset : 0;
  return run.damage->UnreadableSectors(info.Offset, std::min(info.ExtractedSize, held));
}

// A DAT was given and the image is not in it.
bool MissesDat(const TImageChecks& checks) {
  return checks.dat_asked && checks.dat.kind != TDatVerdict::TKind::kMatch;
}

// Reports the image (and extracts it); true when it is damaged.
bool ReportAndDump(const TRun& run, const TGcmInfo& info, TOutputNames& names,
                   TMissingFiles& missing) {
  TLinePrinter& printer = run.printer;
  if (info.ReadErrorCode != 0) {
    WarnUnreadable(printer, info);
    return true;
  }
  ShowGcmInfo(printer, info);
  bool damaged = info.MissingBytes != 0;
  TDumpResult dump;
  TImagePipeline pipeline(run, info);
  std::string name;
  if (run.options.command->writes_files) {
    name = names.NameFor(info);
    dump = DumpGcm(printer, *run.container, info, run.paths.output_dir, name, DumpSettings(run),
                   pipeline);
  } else {
    dump.copy.unreadable = MappedDamage(run, info);
  }
  if (dump.read_error_code != 0) {
    WarnImage(printer, info, " cannot be read: " + ErrorMessage(dump.read_error_code) + ".");
    damaged = true;
  } else {
    const TImageChecks& checks = pipeline.Checks();
    if (const std::string line = HashLine(checks, printer); !line.empty()) printer.WriteLn(line);
    damaged = damaged || (!dump.skipped && MissesDat(checks));
    WarnIfIncomplete(printer, *run.container, info, missing);
    WarnDamaged(printer, *run.container, info, dump.copy.unreadable, pipeline);
    damaged = damaged || !dump.copy.unreadable.empty();
    if (!checks.not_whole_reason.empty()) {
      WarnImage(printer, info, " cannot be made a whole disc: " + checks.not_whole_reason + ".");
      damaged = true;
    }
    if (dump.kept_existing) {
      printer.WriteErrLn("  kept the existing \"" + printer.ShownOnErr(name) +
                         "\"; this copy is \"" + printer.ShownOnErr(dump.name) + "\"");
    }
  }
  printer.WriteLn();
  return damaged;
}

// How -t judges an image.
struct TTestVerdict {
  bool damaged = false;
  bool misses_dat = false;
};

// One line per table entry.
TTestVerdict TestImage(const TRun& run, const TGcmInfo& info) {
  TLinePrinter& printer = run.printer;
  const std::string number = "#" + std::to_string(info.Number);
  if (info.ReadErrorCode != 0) {
    printer.WriteLn(number + ": cannot be read (" + ErrorMessage(info.ReadErrorCode) + ")");
    return {true, false};
  }
  std::string problems;
  const auto add = [&](const std::string& problem) {
    if (!problems.empty()) problems += "; ";
    problems += problem;
  };
  if (!info.HasGameCubeMagic) add("no GameCube magic word");
  if (info.MissingBytes != 0) add("incomplete, " + MissingPart(info) + " missing");
  TImagePipeline pipeline(run, info);
  std::size_t progress_width = 0;
  const std::string not_whole = pipeline.Checks().not_whole_reason;
  if (!not_whole.empty()) add("cannot be made whole (" + not_whole + ")");
  std::vector<TByteRange> unreadable = MappedDamage(run, info);
  bool read = false;
  if (pipeline.ReadsData()) {
    // On a terminal, a line rewritten in place tells how far the reading is;
    // the image's own line then takes its place.
    const bool show_progress = printer.IsTerminal() && !run.options.quiet;
    if (show_progress) printer.MarkLineStart();
    try {
      const TRapidUpdatesDuring rapid_updates(printer);
      unreadable = ReadThrough(run, info, pipeline, [&](std::uint64_t copied, std::uint64_t total) {
                     if (!show_progress) return;
                     printer.ReturnToLineStart();
                     const std::string line =
                         "Testing " + number + "... [" + std::to_string(copied) + "/" +
                         std::to_string(total) + "] - " +
                         std::to_string(total == 0 ? 100 : copied * 100 / total) + "%";
                     progress_width = std::max(progress_width, line.size());
                     printer.WriteLn(line);
                   }).unreadable;
      read = true;
    } catch (const EImageReadError& error) {
      add("cannot be read (" + ErrorMessage(error.Code()) + ")");
    }
    if (show_progress) printer.ReturnToLineStart();
  }
  if (!unreadable.empty()) add(std::to_string(CountSectors(unreadable)) + " unreadable sector(s)");
  std::string line = number + " " + TitleFor(info, printer.IsTerminal()) + ": " +
                     (problems.empty() ? "OK" : problems);
  // Blanks over what is left of a longer progress line.
  if (line.size() < progress_width) line.resize(progress_width, ' ');
  printer.WriteLn(line);
  if (!read) return {!problems.empty(), false};
  const TImageChecks& checks = pipeline.Checks();
  printer.WriteLn(HashLine(checks, printer));
  return {!problems.empty(), MissesDat(checks)};
}

}  // namespace

std::string TableWarning(const TGcmFile& container, std::size_t entries) {
  const int code = container.TableCutShort();
  if (code == 0) return "";
  const std::string after = " after " + std::to_string(entries) + " entries";
  if (code == rtl::kErrorReadPastEnd) {
    return "the image table is cut short by the end of the container" + after + ".";
  }
  return "the image table cannot be read" + after + ": " + ErrorMessage(code) + ".";
}

TImageChecks CheckImage(const TRun& run, const TGcmInfo& info) {
  TImagePipeline pipeline(run, info);
  if (info.ReadErrorCode == 0 && pipeline.ReadsData()) {
    try {
      ReadThrough(run, info, pipeline, [](std::uint64_t, std::uint64_t) {});
    } catch (const EImageReadError&) {
      // Unread, it has no hashes.
      TImageChecks checks = pipeline.Checks();
      checks.hashed = false;
      return checks;
    }
  }
  return pipeline.Checks();
}

std::vector<std::string> MappedDamagedFiles(const TRun& run, const TGcmInfo& info) {
  const std::vector<TByteRange> unreadable = MappedDamage(run, info);
  if (unreadable.empty()) return {};
  std::vector<std::string> paths;
  for (const std::string& path :
       FilesIn(*run.container, info, unreadable, kListedJsonFiles).first) {
    paths.push_back(TextFor(info, path, false));
  }
  return paths;
}

TOutputNames OutputNamesFor(const TRun& run) {
  return TOutputNames(run.options.layout, *run.options.format,
                      run.container->GetGcmList().distinct_size());
}

TCommandResult RunEachImage(const TRun& run) {
  WriteSelection(run);
  bool damaged = false;
  const TGcmList& images = run.container->GetGcmList();
  TOutputNames names = OutputNamesFor(run);
  TMissingFiles missing;
  for (const TGcmInfo info : images) {
    damaged = ReportAndDump(run, info, names, missing) || damaged;
  }
  return damaged ? TCommandResult::kDoneWithDamage : TCommandResult::kDone;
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
  TOutputNames names = OutputNamesFor(run);
  const auto index = static_cast<std::size_t>(number - 1);
  for (std::size_t i = 0; i < index; ++i) {
    const TGcmInfo before = images[i];
    if (before.ReadErrorCode == 0) names.NameFor(before);
  }
  TMissingFiles missing;
  return ReportAndDump(run, images[index], names, missing) ? TCommandResult::kDoneWithDamage
                                                           : TCommandResult::kDone;
}

TCommandResult RunTest(const TRun& run) {
  WriteSelection(run);
  const TGcmList& images = run.container->GetGcmList();
  std::size_t damaged = 0, misses_dat = 0;
  for (const TGcmInfo info : images) {
    const TTestVerdict verdict = TestImage(run, info);
    damaged += verdict.damaged ? 1 : 0;
    misses_dat += verdict.misses_dat ? 1 : 0;
  }
  run.printer.WriteLn();
  std::string last =
      std::to_string(images.size()) + " image(s) tested, " + std::to_string(damaged) + " damaged";
  if (run.dat != nullptr) last += ", " + std::to_string(misses_dat) + " without a DAT match";
  run.printer.WriteLn(last + ".");
  return damaged == 0 && misses_dat == 0 && run.container->TableCutShort() == 0
             ? TCommandResult::kDone
             : TCommandResult::kDoneWithDamage;
}
