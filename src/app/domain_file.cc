#include "app/domain_file.h"

#include <algorithm>
#include <optional>

#include "app/main_sequence.h"
#include "app/screens.h"
#include "rescue/domain_mapfile.h"
#include "rtl/files.h"
#include "rtl/process.h"

int RefuseDomainFile(TLinePrinter& printer, const TOptions& options) {
  const std::string& domain = options.domain_file;
  if (domain.empty()) return 0;
  const TCommandRow* command = options.command;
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
              ProgramVersion, rtl::InterruptCleanup());
}
