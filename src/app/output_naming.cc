#include "app/output_naming.h"

#include <algorithm>

#include "app/titles.h"
#include "rtl/text.h"
#include "utils/path_utils.h"
#include "utils/title_text.h"

namespace {

std::u32string LoweredKey(const std::string& name) {
  std::u32string key = rtl::Utf8ToUtf32(name);
  for (char32_t& character : key) character = title_text::SimpleLowerCase(character);
  return key;
}

// `suffix` before the name's extension (its text from the last ".").
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::u32string DecodedGameId(const TGcmInfo& info) {
  return title_text::DecodeTitle(info.GameId(), false);
}

}  // namespace

bool ParseLayout(std::string_view name, TLayout& layout) {
  const std::pair<std::string_view, TLayout> layouts[] = {
      {"flat", TLayout::kFlat}, {"library", TLayout::kLibrary}, {"games", TLayout::kGames}};
  for (const auto& [word, value] : layouts) {
    if (name == word) {
      layout = value;
      return true;
    }
  }
  return false;
}

std::string MakeGcmFileName(std::u32string_view title) {
  return title_text::MakeNameFromTitle(title);
}

TOutputNames::TOutputNames(TLayout layout, const TOutputFormat& format)
    : layout_(layout), format_(format) {}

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
  const std::string name = layout_ == TLayout::kFlat ? FlatName(info) : LibraryName(info);
  Take(name, info);
  return name;
}

std::string TOutputNames::FlatName(const TGcmInfo& info) {
  const std::string_view extension = format_.flat_extension;
  std::string name = title_text::MakeNameFromTitle(DecodedTitle(info), extension);
  // An empty title would name a hidden file.
  if (name.size() == extension.size()) {
    name = title_text::MakeNameFromTitle(DecodedGameId(info), extension);
  }
  if (IsFree(name)) return name;
  const std::uint8_t holder_disc = disc_of_name_.at(LoweredKey(name));
  const std::string disc_name = WithSuffix(name, "_disc" + std::to_string(info.DiscNumber + 1));
  if (info.DiscNumber != holder_disc && IsFree(disc_name)) return disc_name;
  const std::string number = "_" + std::to_string(info.Number);
  do {
    name = WithSuffix(name, number);
  } while (!IsFree(name));
  return name;
}

std::string TOutputNames::LibraryName(const TGcmInfo& info) {
  const std::string title = title_text::MakeLibraryName(DecodedTitle(info));
  const std::string id = title_text::MakeLibraryName(DecodedGameId(info));
  const std::string stem = title.empty() ? id : title + " [" + id + "]";
  const std::string disc = std::to_string(info.DiscNumber + 1);
  const std::string extension = format_.extension;
  const auto compose = [&](const std::string& suffix) {
    if (layout_ == TLayout::kGames) {
      return "games/" + stem + suffix + "/" + (info.DiscNumber == 0 ? "game" : "disc" + disc) +
             extension;
    }
    return stem + (info.DiscNumber == 0 ? "" : " (Disc " + disc + ")") + suffix + extension;
  };
  std::string name = compose("");
  for (int copy = 2; !IsFree(name); ++copy) name = compose(" (" + std::to_string(copy) + ")");
  return name;
}

std::string MakeOutputPath(std::string_view relative_path, std::string_view output_dir,
                           char separator) {
  std::string relative(relative_path);
  std::replace(relative.begin(), relative.end(), '/', separator);
  return CollapseBackslashes(std::string(output_dir) + separator, separator) + relative;
}
