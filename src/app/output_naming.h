// Names of the extracted image files.
#ifndef ZOLVANE_APP_OUTPUT_NAMING_H_
#define ZOLVANE_APP_OUTPUT_NAMING_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "gcmfile/gcm_info.h"
#include "rtl/files.h"

// The file name (UTF-8) made from a title's characters: those that Windows
// refuses in names, spaces and controls as "_", A to Z lowered, a Windows
// device name guarded by a leading "_", and ".gcm" appended. A title can
// never name another directory.
std::string MakeGcmFileName(std::u32string_view title);

// The names of one container's images, unique without regard to case (as
// NTFS and FAT compare names). Asked in table order, repeats included, they
// are the same for -a and -e: the second disc of a game gets "_disc2", any
// other image whose name is taken its table number.
class TOutputNames {
 public:
  std::string NameFor(const TGcmInfo& info);

 private:
  bool IsFree(const std::string& name) const;
  void Take(const std::string& name, const TGcmInfo& info);

  std::map<std::uint32_t, std::string> name_of_start_;
  // By the name with every character lowered: the disc number of its image.
  std::map<std::u32string, std::uint8_t> disc_of_name_;
};

// The output directory joined with a file name by exactly one separator.
std::string MakeOutputPath(std::string_view file_name, std::string_view output_dir,
                           char separator = rtl::kPathDelim);

#endif  // ZOLVANE_APP_OUTPUT_NAMING_H_
