#include "app/domain_file.h"

#include <algorithm>

#include "app/screens.h"
#include "rescue/domain_mapfile.h"

void WriteDomainFile(const TOptions& options, TGcmFile& container, const TDamageMap* damage) {
  if (options.domain_file.empty()) return;
  TDomainAreas areas;
  container.VisitNeededAreas([&](TByteRange area) { areas.Add(area); });
  areas.Write(options.domain_file, std::max(container.Size(), damage ? damage->MapEnd() : 0),
              ProgramVersion);
}
