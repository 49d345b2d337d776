// The commands that work on an open container: list, extract all, extract one.
#ifndef ZOLVANE_APP_COMMANDS_H_
#define ZOLVANE_APP_COMMANDS_H_

#include "app/command_line.h"
#include "gcmfile/gcm_file.h"

// Writes the header, then reports (and extracts) the selected images. False
// when the image number of cmdExtractOne is out of range.
bool RunCommand(const TOptions& options, TGcmFile& container, const TGcmList& images);

#endif  // ZOLVANE_APP_COMMANDS_H_
