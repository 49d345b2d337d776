// The CSV report of a run (--report): one row per image handled, written as
// each image ends, so that the file holds the images done however the run
// ends.
#ifndef ZOLVANE_APP_CSV_REPORT_H_
#define ZOLVANE_APP_CSV_REPORT_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_disk.h"

// A row as RFC 4180 writes it, with its CR LF: a field that holds a comma, a
// double quote, CR or LF goes in double quotes, its quotes doubled. A field
// that a spreadsheet would take for a formula (starting with "=", "+", "-",
// "@", a tab or CR) goes in double quotes after a "'". Text that is not valid
// UTF-8 has its bad bytes as U+FFFD.
std::string CsvRow(const std::vector<std::string>& fields);

// Paths as one field: joined by "|", a "|" or "\" inside a path preceded by
// "\", so that a reader can split them again.
std::string JoinedPaths(const std::vector<std::string>& paths);

// The report file on `disk`: written as PartialPath(`path`), its header row
// first, renamed onto `path` when the run ends, also by an error or an
// interruption (with the rows written so far); a killed run leaves the rows
// done under the partial name. A failure to write it removes it and escapes
// as rtl::EInOutError.
class TCsvReport {
 public:
  TCsvReport(TOutputDisk& disk, const std::string& path, const std::vector<std::string>& header);
  // Renames what was written into place, unless writing failed.
  ~TCsvReport();
  TCsvReport(const TCsvReport&) = delete;
  TCsvReport& operator=(const TCsvReport&) = delete;

  // The name beside `path` that the report has while it is written.
  static std::string PartialPath(const std::string& path) { return path + ".partial"; }

  // One row, written at once: an interruption never cuts one.
  void WriteRow(const std::vector<std::string>& fields);
  // Closes the file and gives it its name.
  void Finish();

 private:
  void Write(std::string_view text);

  std::string path_;
  std::unique_ptr<TOutputTemporary> file_;  // null once finished or failed
};

#endif  // ZOLVANE_APP_CSV_REPORT_H_
