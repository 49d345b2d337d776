// --domain: the GNU ddrescue domain mapfile of the areas that listing and
// extracting the container's images read, so that a rescue finishes them
// first.
#ifndef ZOLVANE_APP_DOMAIN_FILE_H_
#define ZOLVANE_APP_DOMAIN_FILE_H_

#include "app/command_line.h"
#include "core/output_disk.h"
#include "gcmfile/gcm_file.h"

// Writes the domain mapfile that --domain asks for onto `disk`, whole or not
// at all, of what can be read now (`damage`: --map's map, or null).
void WriteDomainFile(TOutputDisk& disk, const TOptions& options, TGcmFile& container,
                     const TDamageMap* damage);

#endif  // ZOLVANE_APP_DOMAIN_FILE_H_
