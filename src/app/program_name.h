// The executable's name as the help shows it.
#ifndef ZOLVANE_APP_PROGRAM_NAME_H_
#define ZOLVANE_APP_PROGRAM_NAME_H_

#include <string>
#include <string_view>

#include "rtl/files.h"

// The file name of `executable_path` without its extension (the text from
// its last "."), its case unchanged.
std::string ProgramName(std::string_view executable_path,
                        std::string_view separators = rtl::kPathSeparators);

#endif  // ZOLVANE_APP_PROGRAM_NAME_H_
