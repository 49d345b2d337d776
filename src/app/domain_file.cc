#include "app/domain_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/main_sequence.h"
#include "app/screens.h"
#include "rescue/domain_mapfile.h"
#include "rtl/files.h"

namespace {

// True when `output` and `input` name one file: by their full paths, or by
// identity where `input` can be opened.
bool SameFile(const std::string& output, const std::string& input) {
  if (input.empty()) return false;
  if (rtl::ExpandFileName(output) == rtl::ExpandFileName(input)) return true;
  try {
    return rtl::TFile::OpenRead(input).IsSameFile(output);
  } catch (const rtl::EInOutError&) {
    return false;
  }
}

}  // namespace

int RefuseDomainFile(TLinePrinter& printer, const TOptions& options) {
  const std::string& domain = options.domain_file;
  if (domain.empty()) return 0;
  const TCommandRow* command = options.command;
  const std::pair<const std::string*, const char*> inputs[] = {
      {&options.selected_file, "the container"},
      {&options.map_file, "--map"},
      {&options.dat_file, "--dat"},
  };
  for (const auto& [input, name] : inputs) {
    if (!SameFile(domain, *input)) continue;
    WriteErrorFor(printer, command,
                  "Output file \"" + ShownInErrorFor(printer, command, domain) +
                      "\" is also given as " + name + ". Stop.");
    return kExitRefused;
  }
  if (!rtl::FileExists(domain)) return 0;
  const std::optional<TDamageMap> existing = TDamageMap::Load(domain);
  if (!existing || !existing->HoldsRescueStates()) return 0;
  WriteErrorFor(printer, command,
                "\"" + ShownInErrorFor(printer, command, domain) +
                    "\" is a ddrescue rescue mapfile; not replaced. Stop.");
  return kExitFailed;
}

void WriteDomainFile(const TOptions& options, TGcmFile& container, const TDamageMap* damage) {
  if (options.domain_file.empty()) return;
  TDomainAreas areas;
  container.VisitNeededAreas([&](TByteRange area) { areas.Add(area); });
  areas.Write(options.domain_file, std::max(container.Size(), damage ? damage->MapEnd() : 0),
              ProgramVersion);
}
