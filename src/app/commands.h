// The commands that work on an open container: list, extract all, extract
// one, and test.
#ifndef ZOLVANE_APP_COMMANDS_H_
#define ZOLVANE_APP_COMMANDS_H_

#include "app/command_line.h"
#include "gcmfile/gcm_file.h"

enum class TCommandResult {
  kDone,
  kDoneIncomplete,  // done, but some image lacks data the container does not hold
  kNoSuchImage,     // the number of cmdExtractOne is out of range
};

// Writes the header, then reports (and extracts, or tests) the selected
// images.
TCommandResult RunCommand(const TOptions& options, TGcmFile& container, const TGcmList& images);

#endif  // ZOLVANE_APP_COMMANDS_H_
