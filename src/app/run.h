// What a command is given to run.
#ifndef ZOLVANE_APP_RUN_H_
#define ZOLVANE_APP_RUN_H_

#include "app/command_line.h"
#include "app/line_printer.h"
#include "gcmfile/gcm_file.h"

class TDatFile;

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
};

#endif  // ZOLVANE_APP_RUN_H_
