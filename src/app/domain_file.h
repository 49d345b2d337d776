// --domain: the GNU ddrescue domain mapfile of the areas that listing and
// extracting the container's images read, so that a rescue finishes them
// first.
#ifndef ZOLVANE_APP_DOMAIN_FILE_H_
#define ZOLVANE_APP_DOMAIN_FILE_H_

#include "app/command_line.h"
#include "app/line_printer.h"
#include "gcmfile/gcm_file.h"

// Refuses a --domain file that is a rescue's own mapfile, which it would
// replace: the refusal written, its exit code; 0 when the file may be
// written (or none is asked for). Names shared with other files are refused
// with the command line.
int RefuseDomainFile(TLinePrinter& printer, const TOptions& options);

// Writes the domain mapfile that --domain asks for, of what can be read now
// (`damage`: --map's map, or null).
void WriteDomainFile(const TOptions& options, TGcmFile& container, const TDamageMap* damage);

#endif  // ZOLVANE_APP_DOMAIN_FILE_H_
