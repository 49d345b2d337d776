/*
 * Builds the output names of a container's images and joins them to the output directory.
 * TOutputNames makes a flat name from the title, or a library name from the title, ID, revision
 * and disc, and settles clashes with suffixes. An image that repeats an earlier start offset gets
 * the name that start was given. Each name taken is recorded with its disc number, and library
 * copies remember their last copy number so that the next search starts there.
 */
#include "app/output_naming.h"

#include <algorithm>

#include "app/titles.h"
#include "disc/title_text.h"
#include "rtl/text.h"
#include "utils/path_utils.h"

namespace {

// `suffix` before the name's extension (its text from the last ".").
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::u32string DecodedGameId(const TGcmInfo& info) {
  return title_text::DecodeTitle(info.GameId(), false);
}

// The game ID read as a title is: up to its first NUL.
std::u32string GameIdAsTitle(const TGcmInfo& info) {
  std::u32string id = DecodedGameId(info);
  return id.substr(0, id.find(U'\0'));
}

}  // namespace

// Matches exactly, case included. An unknown word returns false and leaves layout unchanged.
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

TOutputNames::TOutputNames(TLayout layout, const TOutputFormat& format, std::size_t expected_images)
    : layout_(layout), format_(format), disc_of_name_(expected_images) {}

std::string TOutputNames::NameFor(const TGcmInfo& info) {
  // A later table entry for an image already named by its start offset reuses that name instead of
  // taking a new one.
  if (info.Number != info.FirstNumber) {
    if (auto known = name_of_start_.find(info.Offset); known != name_of_start_.end()) {
      return known->second;
    }
  }
  std::string name = layout_ == TLayout::kFlat ? FlatName(info) : LibraryName(info);
  disc_of_name_.Set(name, info.DiscNumber);
  // Only entries marked NamedAgain are remembered by offset for later repeats.
  if (info.NamedAgain) name_of_start_.emplace(info.Offset, name);
  return name;
}

std::string TOutputNames::FlatName(const TGcmInfo& info) {
  const std::string_view extension = format_.flat_extension;
  std::string name = title_text::MakeNameFromTitle(DecodedTitle(info), extension);
  // An empty title would name a hidden file.
  if (name.size() == extension.size()) {
    name = title_text::MakeNameFromTitle(GameIdAsTitle(info), extension);
  }
  if (name.size() == extension.size()) {
    name = "image_" + std::to_string(info.Number) + std::string(extension);
  }
  // Example: "zelda.gcm" is held by DiscNumber 0. DiscNumber 1 with number 5 then becomes
  // "zelda_disc2.gcm". Another DiscNumber 0 with number 5 becomes "zelda_5.gcm", or
  // "zelda_5_5.gcm" while that name is taken.
  const std::uint8_t* holder_disc = disc_of_name_.Find(name);
  if (holder_disc == nullptr) return name;
  const std::string disc_name = WithSuffix(name, "_disc" + std::to_string(info.DiscNumber + 1));
  if (info.DiscNumber != *holder_disc && IsFree(disc_name)) return disc_name;
  const std::string number = "_" + std::to_string(info.Number);
  do {
    name = WithSuffix(name, number);
  } while (!IsFree(name));
  return name;
}

std::string TOutputNames::LibraryName(const TGcmInfo& info) {
  const std::string title = title_text::MakeLibraryName(DecodedTitle(info));
  const std::string id = title_text::MakeLibraryName(DecodedGameId(info));
  // Redump's names tell revisions apart so.
  const std::string revision =
      info.Version == 0 ? "" : " (Rev " + std::to_string(info.Version) + ")";
  // Example: with title T and ID I, version 1 gives "T [I] (Rev 1)". Without a title the ID stands
  // alone, and without both the stem is "Image N".
  const std::string stem = (!title.empty() ? title + " [" + id + "]"
                            : !id.empty()  ? id
                                           : "Image " + std::to_string(info.Number)) +
                           revision;
  const std::string disc = std::to_string(info.DiscNumber + 1);
  const std::string extension = format_.extension;
  const auto compose = [&](const std::string& suffix) {
    // In the games layout the copy suffix goes on the folder, and the file is "game" for the first
    // disc and "disc2" and onward for the others.
    if (layout_ == TLayout::kGames) {
      return "games/" + stem + suffix + "/" + (info.DiscNumber == 0 ? "game" : "disc" + disc) +
             extension;
    }
    return stem + (info.DiscNumber == 0 ? "" : " (Disc " + disc + ")") + suffix + extension;
  };
  const std::string first = compose("");
  if (IsFree(first)) return first;
  std::string name;
  std::uint32_t copy = 1;
  // Copies are numbered from 2. Starting from the last number used for this first name skips those
  // already given: after (3) the next try is (4).
  if (const std::uint32_t* last = last_copy_of_name_.Find(first)) copy = *last;
  do {
    name = compose(" (" + std::to_string(++copy) + ")");
  } while (!IsFree(name));
  last_copy_of_name_.Set(first, copy);
  return name;
}

std::string MakeOutputPath(std::string_view relative_path, std::string_view output_dir,
                           char separator) {
  std::string relative(relative_path);
  std::replace(relative.begin(), relative.end(), '/', separator);
  return CollapseBackslashes(std::string(output_dir) + separator, separator) + relative;
}
