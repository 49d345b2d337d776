/*
 * Gathers the container's needed areas into a ddrescue domain map and writes it whole, through a
 * temporary file renamed onto --domain's path; an empty path writes nothing.
 */
#include "app/domain_file.h"

#include <algorithm>
#include <memory>

#include "app/screens.h"
#include "rescue/domain_mapfile.h"

void WriteDomainFile(TOutputDisk& disk, const TOptions& options, TGcmFile& container,
                     const TDamageMap* damage) {
  const std::string& path = options.domain_file;
  if (path.empty()) return;
  TDomainAreas areas;
  container.VisitNeededAreas([&](TByteRange area) { areas.Add(area); });
  const std::unique_ptr<TOutputTemporary> file = disk.CreateTemporary(path);
  // The map spans the container's size or the damage map's end, whichever is larger.
  areas.Write(file->Output(), std::max(container.Size(), damage ? damage->MapEnd() : 0),
              ProgramVersion);
  file->Close();
  file->RenameTo(path);
}
