/*
 * Chooses the output name of each image of a container. The flat layout maps the lowered title and
 * adds "_discN" or the table number on a clash; the library layouts compose title, game ID,
 * revision and disc and add " (n)"; the redump layout uses the DAT's game. Every name taken is
 * kept in disc_of_name_ with its disc number, an entry on disk is consulted through holder_at_
 * only once per name, and the first one met is kept in passed_over_. The path helpers join a
 * relative name to the output directory.
 */
#include "core/output_naming.h"

#include <algorithm>

#include "core/name_mapping.h"
#include "core/titles.h"
#include "disc/title_text.h"
#include "rtl/text.h"

namespace {

// `suffix` before the name's extension (its text from the last ".").
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  // The suffix goes before the last ".": "tale.gcm" with "_disc2" gives "tale_disc2.gcm", and a
  // second call adds to the stem again, so "_3" twice gives "tale_3_3.gcm".
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + suffix + name.substr(dot);
}

std::u32string DecodedGameId(const TGcmInfo& info) {
  return title_text::DecodeTitle(info.GameId(), false);
}

// The game ID read as a title is: up to its first NUL.
std::u32string GameIdAsTitle(const TGcmInfo& info) {
  // An ID padded with NULs keeps only its text before the first one, and an ID that starts with
  // NUL gives an empty title, which leads to the "image_" fallback in FlatName.
  std::u32string id = DecodedGameId(info);
  return id.substr(0, id.find(U'\0'));
}

// A file name holds at most 255 UTF-8 bytes (POSIX) or UTF-16 units
// (Windows): `stem` cut at a character boundary, leaving `room` for the rest
// of its name (ASCII).
std::u32string CutToNameLimit(std::u32string stem, std::size_t room) {
  constexpr std::size_t kLimit = 255;
  std::size_t used = room;
  // With room 4 for ".iso" and a stem of 260 ASCII characters, used passes 255 at i = 251, so 251
  // characters stay and the whole name is 255.
  for (std::size_t i = 0; i < stem.size(); ++i) {
    used += rtl::NameUnits(stem[i]);
    if (used > kLimit) {
      stem.resize(i);
      // Windows drops what a cut may leave at the end.
      while (!stem.empty() && (stem.back() == U' ' || stem.back() == U'.')) stem.pop_back();
      break;
    }
  }
  return stem;
}

// The disc number that an existing entry holding a name counts as: its own
// when it is another disc, else the image's, so that the flat layout does not
// take it for another disc of the game.
std::uint8_t HolderDiscNumber(const TNameHolder& holder, const TGcmInfo& info) {
  return holder.kind == TNameHolder::TKind::kOtherDisc ? holder.disc.disc_number : info.DiscNumber;
}

}  // namespace

bool ParseLayout(std::string_view name, TLayout& layout) {
  const std::pair<std::string_view, TLayout> layouts[] = {{"flat", TLayout::kFlat},
                                                          {"library", TLayout::kLibrary},
                                                          {"games", TLayout::kGames},
                                                          {"redump", TLayout::kRedump}};
  // Names match exactly, case included: "Flat" is refused and layout is left as it was.
  for (const auto& [word, value] : layouts) {
    if (name == word) {
      layout = value;
      return true;
    }
  }
  return false;
}

TDiscIdentity IdentityOf(const TGcmInfo& info) {
  return TDiscIdentity{info.GameId(), info.DiscNumber, info.Version};
}

TOutputNames::TOutputNames(TLayout layout, const TOutputFormat& format, std::size_t expected_images)
    : layout_(layout), format_(format), disc_of_name_(expected_images) {}

std::string TOutputNames::NameFor(const TGcmInfo& info, std::string_view dat_game) {
  // Only a later table entry for an image may reuse a name; the first entry of a start, or a start
  // with no recorded name, falls through to NewName.
  if (info.Number != info.FirstNumber) {
    if (auto known = name_of_start_.find(info.Offset); known != name_of_start_.end()) {
      return known->second;
    }
  }
  return NewName(info, dat_game);
}

std::string TOutputNames::NameAgain(const TGcmInfo& info, const TPassedOver& taken,
                                    std::string_view dat_game) {
  // The name now found held is recorded first, with the holder's disc number, so that the naming
  // below sees it as taken and moves on.
  disc_of_name_.Set(taken.name, HolderDiscNumber(taken.holder, info));
  return NewName(info, dat_game);
}

std::string TOutputNames::NewName(const TGcmInfo& info, std::string_view dat_game) {
  // Cleared so that it reports only an entry met while choosing this name.
  passed_over_.reset();
  // Without a DAT match the redump layout falls back to the library name through Preview.
  std::string name =
      layout_ == TLayout::kRedump && !dat_game.empty() ? RedumpName(info, dat_game) : Preview(info);
  disc_of_name_.Set(name, info.DiscNumber);
  // Only images that the table names again are stored by offset, which keeps the map small.
  if (info.NamedAgain) name_of_start_.insert_or_assign(info.Offset, name);
  return name;
}

std::string TOutputNames::Preview(const TGcmInfo& info) {
  return layout_ == TLayout::kFlat ? FlatName(info) : LibraryName(info);
}

std::string TOutputNames::FlatName(const TGcmInfo& info) {
  const std::string_view extension = format_.flat_extension;
  // A name no longer than the extension means nothing of the title was left; the game ID, then
  // "image_" with the table number, are tried in turn.
  std::string name = MakeNameFromTitle(DecodedTitle(info), extension);
  // An empty title would name a hidden file.
  if (name.size() == extension.size()) {
    name = MakeNameFromTitle(GameIdAsTitle(info), extension);
  }
  if (name.size() == extension.size()) {
    name = "image_" + std::to_string(info.Number) + std::string(extension);
  }
  const std::optional<std::uint8_t> holder_disc = HolderDisc(name, info);
  if (!holder_disc) return name;
  std::string disc_name = WithSuffix(name, "_disc" + std::to_string(info.DiscNumber + 1));
  // "_discN" is used only when the holder is another disc and that name is free; two first discs
  // with the same title go straight to the table number.
  if (info.DiscNumber != *holder_disc && IsFree(disc_name, info)) return disc_name;
  const std::string number = "_" + std::to_string(info.Number);
  do {
    name = WithSuffix(name, number);
  } while (!IsFree(name, info));
  return name;
}

std::optional<std::uint8_t> TOutputNames::HolderDisc(const std::string& name,
                                                     const TGcmInfo& info) {
  // An image of this run answers first, and holder_at_ is asked only about names that no image has
  // taken.
  if (const std::uint8_t* disc = disc_of_name_.Find(name)) return *disc;
  if (!holder_at_) return std::nullopt;
  const std::optional<TNameHolder> holder = holder_at_(name, IdentityOf(info));
  if (!holder) return std::nullopt;
  // Only the first entry met stays; later entries met while choosing the same name do not replace
  // it.
  if (!passed_over_) passed_over_ = TPassedOver{name, *holder};
  // It stays for the whole run: looked at once.
  const std::uint8_t disc = HolderDiscNumber(*holder, info);
  disc_of_name_.Set(name, disc);
  return disc;
}

std::string TOutputNames::LibraryName(const TGcmInfo& info) {
  const std::string title = MakeLibraryName(DecodedTitle(info));
  const std::string id = MakeLibraryName(DecodedGameId(info));
  // Redump's names tell revisions apart so.
  const std::string revision =
      info.Version == 0 ? "" : " (Rev " + std::to_string(info.Version) + ")";
  // Title "Tale", ID "GTLE01", Version 1 and disc index 1 give "Tale [GTLE01] (Rev 1) (Disc 2)"
  // plus the extension; with no title the ID stands alone, and with neither, "Image " and the
  // table number.
  const std::string stem = (!title.empty() ? title + " [" + id + "]"
                            : !id.empty()  ? id
                                           : "Image " + std::to_string(info.Number)) +
                           revision;
  const std::string disc = std::to_string(info.DiscNumber + 1);
  const std::string extension = format_.extension;
  const auto compose = [&](const std::string& suffix) {
    // In games the suffix goes on the folder, so a second "Tale [GTLE01]" becomes "games/Tale
    // [GTLE01] (2)/game.iso" and its discs stay together.
    if (layout_ == TLayout::kGames) {
      return "games/" + stem + suffix + "/" + (info.DiscNumber == 0 ? "game" : "disc" + disc) +
             extension;
    }
    return stem + (info.DiscNumber == 0 ? "" : " (Disc " + disc + ")") + suffix + extension;
  };
  return FirstFree(info, compose);
}

std::string TOutputNames::RedumpName(const TGcmInfo& info, std::string_view game) {
  // The mapped name is turned back into UTF-32 so that CutToNameLimit can cut it by whole
  // characters.
  const std::u32string stem = rtl::Utf8ToUtf32(MakeLibraryName(rtl::Utf8ToUtf32(game)));
  const std::string extension = format_.extension;
  return FirstFree(info, [&](const std::string& suffix) {
    // The room reserved covers the extension and the suffix, so a long DAT name loses the end of
    // its stem, never its " (n)" or extension.
    return title_text::ToUtf8(CutToNameLimit(stem, extension.size() + suffix.size())) + suffix +
           extension;
  });
}

std::string TOutputNames::FirstFree(
    const TGcmInfo& info, const std::function<std::string(const std::string& suffix)>& compose) {
  std::string first = compose("");
  if (IsFree(first, info)) return first;
  std::string name;
  std::uint32_t copy = 1;
  // The search resumes after the last n given for this first name: once "Tale (5).iso" was given,
  // the next try is " (6)" and not " (2)".
  if (const std::uint32_t* last = last_copy_of_name_.Find(first)) copy = *last;
  do {
    name = compose(" (" + std::to_string(++copy) + ")");
  } while (!IsFree(name, info));
  // Keyed by the name without a suffix, so all copies of one title share this counter.
  last_copy_of_name_.Set(first, copy);
  return name;
}

std::string CollapseBackslashes(std::string_view path, char separator) {
  std::string working(path);
  // The appended separator makes the result end in exactly one: with "\", both "C:\out" and
  // "C:\out\\" give "C:\out\".
  working += separator;
  std::string result;
  std::size_t start = 0;
  // A network path (\\server\share) keeps its leading pair: one separator
  // would make it a folder of the current drive.
  if (working.size() > 2 && working[0] == separator && working[1] == separator &&
      working[2] != separator) {
    result.assign(2, separator);
    start = 2;
  }
  bool previous_was_separator = start != 0;
  for (char c : std::string_view(working).substr(start)) {
    if (c == separator) {
      if (!previous_was_separator) result += c;
      previous_was_separator = true;
    } else {
      result += c;
      previous_was_separator = false;
    }
  }
  return result;
}

std::string MakeOutputPath(std::string_view relative_path, std::string_view output_dir,
                           char separator) {
  std::string relative(relative_path);
  // Only the output directory is collapsed; the relative part is joined as it stands once its "/"
  // are turned into the platform's separator.
  std::replace(relative.begin(), relative.end(), '/', separator);
  return CollapseBackslashes(std::string(output_dir) + separator, separator) + relative;
}
