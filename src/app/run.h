// What a command is given to run.
#ifndef ZOLVANE_APP_RUN_H_
#define ZOLVANE_APP_RUN_H_

#include "app/command_line.h"
#include "app/line_printer.h"
#include "gcmfile/gcm_file.h"

class TDatFile;

// What a run found that earns a note at its end.
struct TRunNotes {
  // An image shorter than a whole disc found no match in the DAT, and
  // --full was not given.
  bool dat_lists_whole_discs = false;
};

struct TRun {
  const TOptions& options;
  const TCheckedPaths& paths;
  TLinePrinter& printer;
  // The open container, its magic tested; null for the commands that need
  // none.
  TGcmFile* container;
  // The bad areas of the container that --map gives; null without one.
  const TDamageMap* damage = nullptr;
  // The DAT file that --dat gives; null without one.
  const TDatFile* dat = nullptr;
  TRunNotes* notes = nullptr;
};

#endif  // ZOLVANE_APP_RUN_H_
