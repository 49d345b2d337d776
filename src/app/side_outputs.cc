/*
 * Checks, before a run, that each side file named by --report or --domain is either absent or
 * begins with the first line this tool writes into such a file.
 */
#include "app/side_outputs.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/csv_report.h"
#include "app/main_sequence.h"
#include "app/run_report.h"
#include "app/screens.h"
#include "rescue/damage_map.h"
#include "rescue/domain_mapfile.h"

namespace {

// True when the file at `path` starts with the line that files of its kind
// that this tool writes start with.
bool StartsWith(TOutputDisk& disk, const std::string& path, std::string_view first_line) {
  return disk.ReadFirstBytes(path, first_line.size()) == first_line;
}

}  // namespace

// The report is checked under its own name and under the partial name it has while it is being
// written; a match is a byte-prefix comparison against the CSV header. A domain file that is not a
// domain mapfile but loads as a damage map gets its own message and kExitFailed. Anything else is
// refused with kExitRefused.
int RefuseSideOutputs(TLinePrinter& printer, const TOptions& options, TOutputDisk& disk) {
  const TCommandRow* command = options.command;
  const auto refuse = [&](const std::string& path, const char* kind) {
    WriteErrorFor(printer, command,
                  "Output file \"" + ShownInErrorFor(printer, command, path) +
                      "\" exists and is not a " + kind +
                      " that this tool wrote; not replaced. Stop.");
    return kExitRefused;
  };
  if (const std::string& report = options.report_file; !report.empty()) {
    const std::string header = CsvRow(ReportColumns());
    for (const std::string& path : {report, TCsvReport::PartialPath(report)}) {
      if (disk.Exists(path) && !StartsWith(disk, path, header)) return refuse(path, "report");
    }
  }
  const std::string& domain = options.domain_file;
  if (domain.empty() || !disk.Exists(domain) || StartsWith(disk, domain, kDomainMapfileMark)) {
    return 0;
  }
  // A rescue's own mapfile, whatever its states: what ddrescue goes on from.
  if (!disk.ReadFirstBytes(domain, 1).empty() && TDamageMap::Load(*disk.OpenRead(domain))) {
    WriteErrorFor(printer, command,
                  "\"" + ShownInErrorFor(printer, command, domain) +
                      "\" is a ddrescue rescue mapfile; not replaced. Stop.");
    return kExitFailed;
  }
  return refuse(domain, "domain mapfile");
}
