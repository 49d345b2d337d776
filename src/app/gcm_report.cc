/*
 * Builds the eleven label and value lines of one image's report and writes them through the
 * printer, labels in the normal colour and values in white. GcmReportLines makes the text, giving
 * sizes a " byte(s)" suffix and the offset eight hex digits after "0x". ShowGcmInfo only adds the
 * colours, restoring the normal colour after each value so that the next label, and whatever
 * follows the report, starts from it.
 */
#include "app/gcm_report.h"

#include "core/titles.h"
#include "rtl/text.h"

namespace {

std::string Bytes(std::uint32_t size) {
  return std::to_string(size) + " byte(s)";
}

}  // namespace

std::int32_t FoldersBelowRoot(const TGcmInfo& info) {
  // FoldersCount includes the root, so one is taken away; the subtraction is unsigned, so a count
  // of 0 gives 0xFFFFFFFF, which the cast turns into -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(info.FoldersCount) - 1u);
}

std::array<TReportLine, 11> GcmReportLines(const TGcmInfo& info, const std::string& title) {
  return {{
      {"ID.....................: ", "#" + std::to_string(info.Number)},
      {"Game Title.............: ", title},
      {"Start Offset...........: ", "0x" + rtl::IntToHex(info.Offset, 8)},
      {"Main DOL size..........: ", Bytes(info.DolSize)},
      {"Files count............: ", std::to_string(info.FilesCount) + " file(s)"},
      {"Folders count..........: ", std::to_string(FoldersBelowRoot(info)) + " folder(s)"},
      {"Files size.............: ", Bytes(info.FilesSize)},
      {"Apploader size.........: ", Bytes(info.ApploaderSize)},
      {"File system table size.: ", Bytes(info.FstSize)},
      {"Header total size......: ", Bytes(info.HeaderSize)},
      {"Total GCM size.........: ", std::to_string(info.TotalSize) + " byte(s)"},
  }};
}

void ShowGcmInfo(TLinePrinter& printer, const TGcmInfo& info) {
  printer.SetColors(kNormalColor, kBlack);
  for (const TReportLine& line : GcmReportLines(info, TitleFor(info, printer.IsTerminal()))) {
    printer.Write(line.label);
    printer.SetColors(kWhite, kBlack);
    printer.WriteLn(line.value);
    printer.SetColors(kNormalColor, kBlack);
  }
}
