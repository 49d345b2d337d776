// How the listing and the extraction show an image's result: the done
// line, the hash line and the warnings, through the printer.
#ifndef ZOLVANE_APP_IMAGE_LINES_H_
#define ZOLVANE_APP_IMAGE_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/line_printer.h"
#include "app/run.h"
#include "core/image_result.h"

// A read error as a warning quotes it: the system's words (the run time's,
// or `english`), or the area of the mapfile.
std::string ErrorMessage(const TImageError& error, bool english);

// "K unreadable sector(s)", or how many of them ddrescue has not finished.
std::string DamageText(const TSectorCounts& counts);

// "  <label>: <path>" for the first few files listed, then how many more:
// under a warning on standard error, or under a -t line on standard output.
void WriteFileLines(TLinePrinter& printer, const TGcmInfo& info, const std::string& label,
                    const TFileList& files, bool to_output = false);

// What a warning says of a table cut short after `entries` entries (without
// "Warning: "); empty for a whole table.
std::string TableWarning(const TGcmFile& container, std::size_t entries, bool english);

// "Selected file: "<path>"." that names the container of the lines below.
void WriteSelectedFile(TLinePrinter& printer, const TOptions& options, std::string_view path);

// The lines above the images: the file, and where the images go.
void WriteSelection(const TRun& run);

// "Dumping to "<name>"... [copied/total] - N%", rewritten after every block.
void WriteProgress(TLinePrinter& printer, const std::string& shown_name, std::uint64_t copied,
                   std::uint64_t total);

// The line after an image's done line (or -t line) that gives its hashes and
// what the DAT says of them, its names as standard output may show them;
// empty when nothing was hashed.
std::string HashLine(const TImageChecks& checks, const TLinePrinter& printer);

// What ends an image's block: "Skipping ..." or the done line for a copy,
// then the hash line and the warnings; for an image whose headers cannot be
// read, its warning alone.
void WriteImageEnd(TLinePrinter& printer, const TImageResult& result, bool english);

#endif  // ZOLVANE_APP_IMAGE_LINES_H_
