// Names of the extracted image files.
#ifndef ZOLVANE_APP_OUTPUT_NAMING_H_
#define ZOLVANE_APP_OUTPUT_NAMING_H_

#include <string>
#include <string_view>

#include "gcmfile/gcm_info.h"
#include "rtl/files.h"

// The title with the characters that Windows refuses in names, and spaces,
// as "_", A to Z lowered, and ".gcm" appended. Nothing else changes, so a
// title can never name another directory.
std::string MakeGcmFileName(std::string_view title);

// The output directory joined with the image's file name by exactly one
// separator.
std::string MakeOutputPath(const TGcmInfo& info, std::string_view output_dir,
                           char separator = rtl::kPathDelim);

#endif  // ZOLVANE_APP_OUTPUT_NAMING_H_
