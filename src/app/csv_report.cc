#include "app/csv_report.h"

#include "disc/title_text.h"

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) row += ',';
    std::string text = title_text::ValidUtf8(fields[i]);
    // A spreadsheet opened by a double click runs a cell that starts so as a
    // formula, which can send the data out: a leading quote keeps it text.
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    if (formula) text.insert(0, 1, '\'');
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
      row += text;
      continue;
    }
    row += '"';
    for (const char c : text) {
      if (c == '"') row += '"';
      row += c;
    }
    row += '"';
  }
  return row + "\r\n";
}

std::string JoinedPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i != 0) joined += '|';
    for (const char c : paths[i]) {
      if (c == '|' || c == '\\') joined += '\\';
      joined += c;
    }
  }
  return joined;
}

TCsvReport::TCsvReport(TOutputDisk& disk, const std::string& path,
                       const std::vector<std::string>& header)
    : path_(path), file_(disk.CreateTemporary(path)) {
  WriteRow(header);
  file_->NameWhileWritten(PartialPath(path_), path_);
}

TCsvReport::~TCsvReport() {
  if (!file_) return;
  try {
    Finish();
  } catch (...) {
    // Ending by an error already; the temporary file goes with the object.
  }
}

void TCsvReport::WriteRow(const std::vector<std::string>& fields) {
  Write(CsvRow(fields));
}

void TCsvReport::Write(std::string_view text) {
  if (!file_) return;
  try {
    file_->Output().Write(text.data(), text.size());
  } catch (...) {
    file_.reset();
    throw;
  }
}

void TCsvReport::Finish() {
  if (!file_) return;
  const std::unique_ptr<TOutputTemporary> file = std::move(file_);
  file->Close();
  file->RenameTo(path_);
}
