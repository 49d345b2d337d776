// The report of one image: eleven lines, a label and a value each.
#ifndef ZOLVANE_APP_GCM_REPORT_H_
#define ZOLVANE_APP_GCM_REPORT_H_

#include <array>
#include <string>

#include "app/line_printer.h"
#include "gcmfile/gcm_info.h"

struct TReportLine {
  const char* label;  // 25 characters: name, dots, colon and blank
  std::string value;  // with its prefix or unit
};

// The folders the report counts: those below the root directory.
std::int32_t FoldersBelowRoot(const TGcmInfo& info);

// The lines of the report, the title shown as `title`.
std::array<TReportLine, 11> GcmReportLines(const TGcmInfo& info, const std::string& title);

// Writes the report, labels in the normal colour and values in white.
void ShowGcmInfo(TLinePrinter& printer, const TGcmInfo& info);

#endif  // ZOLVANE_APP_GCM_REPORT_H_
