#include "app/output_naming.h"

#include "app/titles.h"
#include "rtl/text.h"
#include "utils/path_utils.h"
#include "utils/title_text.h"

namespace {

constexpr std::string_view kExtension = ".gcm";

std::u32string LoweredKey(const std::string& name) {
  std::u32string key = rtl::Utf8ToUtf32(name);
  for (char32_t& character : key) character = title_text::SimpleLowerCase(character);
  return key;
}

std::string WithSuffix(const std::string& name, const std::string& suffix) {
  return name.substr(0, name.size() - kExtension.size()) + suffix + std::string(kExtension);
}

}  // namespace

std::string MakeGcmFileName(std::u32string_view title) {
  return title_text::MakeNameFromTitle(title);
}

bool TOutputNames::IsFree(const std::string& name) const {
  return disc_of_name_.count(LoweredKey(name)) == 0;
}

void TOutputNames::Take(const std::string& name, const TGcmInfo& info) {
  disc_of_name_.emplace(LoweredKey(name), info.DiscNumber);
  name_of_start_.emplace(info.Offset, name);
}

std::string TOutputNames::NameFor(const TGcmInfo& info) {
  if (auto known = name_of_start_.find(info.Offset); known != name_of_start_.end()) {
    return known->second;
  }
  std::string name = MakeGcmFileName(DecodedTitle(info));
  if (!IsFree(name)) {
    const std::uint8_t holder_disc = disc_of_name_.at(LoweredKey(name));
    const std::string disc_name = WithSuffix(name, "_disc" + std::to_string(info.DiscNumber + 1));
    if (info.DiscNumber != holder_disc && IsFree(disc_name)) {
      name = disc_name;
    } else {
      const std::string number = "_" + std::to_string(info.Number);
      do {
        name = WithSuffix(name, number);
      } while (!IsFree(name));
    }
  }
  Take(name, info);
  return name;
}

std::string MakeOutputPath(std::string_view file_name, std::string_view output_dir,
                           char separator) {
  return CollapseBackslashes(std::string(output_dir) + separator, separator) +
         std::string(file_name);
}
