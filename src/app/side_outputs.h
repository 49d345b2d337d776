// The files a run writes beside its images (--report, --domain): each
// replaces only a file of its own kind that this tool wrote, so that a word
// taken as their value never costs a container, a disc or a rescue's mapfile.
#ifndef ZOLVANE_APP_SIDE_OUTPUTS_H_
#define ZOLVANE_APP_SIDE_OUTPUTS_H_

#include "app/command_line.h"
#include "app/line_printer.h"
#include "core/output_disk.h"

// Refuses, before the run, a --report or --domain name (or the name the
// report has while written) where something else exists on `disk`: the
// refusal written, its exit code; 0 when every such file may be written.
// Names shared with other files are refused with the command line.
int RefuseSideOutputs(TLinePrinter& printer, const TOptions& options, TOutputDisk& disk);

#endif  // ZOLVANE_APP_SIDE_OUTPUTS_H_
