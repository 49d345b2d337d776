#include "app/output_naming.h"

#include "rtl/text.h"
#include "utils/path_utils.h"

std::string MakeGcmFileName(std::string_view title) {
  static constexpr std::string_view kForbidden = "\\/:*?\"<>| ";
  std::string name(title);
  for (char& c : name) {
    if (kForbidden.find(c) != std::string_view::npos) c = '_';
  }
  return rtl::LowerCase(name) + ".gcm";
}

std::string MakeOutputPath(const TGcmInfo& info, std::string_view output_dir, char separator) {
  return CollapseBackslashes(std::string(output_dir) + separator, separator) +
         MakeGcmFileName(info.Title);
}
