// The files beside the images replace only files of their own kind that
// this tool wrote, judged on a recording disk.
#include "app/side_outputs.h"

#include <gtest/gtest.h>

#include <variant>

#include "app/csv_report.h"
#include "app/run_report.h"
#include "recording_disk.h"
#include "recording_printer.h"

namespace {

using TKind = TRecordingDisk::TKind;

// Each case puts one entry at a path an output option names. It then checks the exit code of
// RefuseSideOutputs and all it printed: 0 and nothing for a file this tool wrote, otherwise an
// error naming the file.
TEST(SideOutputsTest, ReplaceOnlyWhatThisToolWrote) {
  // A report this tool wrote starts with the header row of its columns, so an earlier report is
  // that header plus a data row.
  const std::string report = CsvRow(ReportColumns());
  const struct {
    const char* what;
    std::string path;
    TKind kind;
    std::string bytes;
    int exit_code;
    std::string error;
  } cases[] = {
      {"an earlier report", "r.csv", TKind::kFile, report + "a,1\r\n", 0, ""},
      {"an earlier domain mapfile", "d.map", TKind::kFile,
       "# Domain mapfile written by zolvane 0.9\n", 0, ""},
      {"notes as the report", "r.csv", TKind::kFile, "notes\n", 255,
       "Error: Output file \"r.csv\" exists and is not a report that this tool wrote; not "
       "replaced. Stop.\n"},
      {"a folder at the report's partial name", "r.csv.partial", TKind::kFolder, "", 255,
       "Error: Output file \"r.csv.partial\" exists and is not a report that this tool wrote; "
       "not replaced. Stop.\n"},
      {"a rescue's mapfile as the domain", "d.map", TKind::kFile, "0 + 1\n0 0x1000 +\n", 1,
       "Error: \"d.map\" is a ddrescue rescue mapfile; not replaced. Stop.\n"},
      {"an empty file as the domain", "d.map", TKind::kFile, "", 255,
       "Error: Output file \"d.map\" exists and is not a domain mapfile that this tool wrote; "
       "not replaced. Stop.\n"},
  };
  // --report and --domain name the two side outputs; the partial-name case shows that
  // r.csv.partial is checked as well.
  const auto parsed =
      ParseCommandLine({"-t", "c.gcm", "--report", "r.csv", "--domain", "d.map"}, "zolvane");
  const TOptions& options = std::get<TOptions>(parsed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TRecordingDisk disk;
    disk.entries[c.path] = c.kind;
    // An empty byte string gives the file no head, so it reads as empty.
    if (!c.bytes.empty()) disk.heads[c.path] = c.bytes;
    TRecordingPrinter printer;
    // A rescue mapfile at the domain path gives exit code 1; the other refusals give 255.
    EXPECT_EQ(RefuseSideOutputs(printer, options, disk), c.exit_code);
    EXPECT_EQ(printer.out + printer.err, c.error);
  }
}

}  // namespace
