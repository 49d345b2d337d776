/*
 * Turns a disc's decoded text into UTF-8 file names under three sets of rules: the flat layout's
 * lowered name with an extension, a library name that keeps case and spaces, and a name of a
 * disc's file table cut to the system's length limit. Each replaces characters unfit for names
 * with "_" and puts "_" before a Windows device name, checked on the finished UTF-32 text before
 * it is encoded.
 */
#include "core/name_mapping.h"

#include "disc/title_text.h"
#include "rtl/files.h"

using title_text::IsControl;
using title_text::kReplacementCharacter;
using title_text::ToUtf8;

namespace {

// Refused in names by Windows, or unfit to show: a name's character that
// becomes "_" in every name.
bool IsUnfitInNames(char32_t character) {
  return IsControl(character) || character == kReplacementCharacter ||
         std::u32string_view(U"\\/:*?\"<>|").find(character) != std::u32string_view::npos;
}

// Used for flat names: besides the characters Windows refuses, it also turns the space into "_",
// so "Tale Two" gives "tale_two".
bool IsReplacedInNames(char32_t character) {
  return character < 0x20 || character == 0x7F || character == kReplacementCharacter ||
         std::u32string_view(U"\\/:*?\"<>| ").find(character) != std::u32string_view::npos;
}

// Windows takes a name for a device by the part before its first ".", less
// trailing spaces, without regard to case: "NUL .hack.iso" opens NUL.
bool IsDeviceName(std::u32string_view name) {
  // The stem ends at the first "." or, with none, at the end of the name: for "Aux .x" it is "Aux
  // ", trimmed to "Aux" and lowered to "aux" below.
  std::u32string stem(name.substr(0, name.find(U'.')));
  while (!stem.empty() && stem.back() == U' ') stem.pop_back();
  for (char32_t& character : stem) {
    // Only ASCII letters are folded, and every device name compared below is ASCII.
    if (character >= U'A' && character <= U'Z') character += U'a' - U'A';
  }
  for (std::u32string_view device : {U"con", U"prn", U"aux", U"nul", U"conin$", U"conout$"}) {
    if (stem == device) return true;
  }
  // COM or LPT with one digit 0 to 9 or a superscript 1 to 3: "com1" and "lpt²" match, while
  // "com10" does not, being five characters.
  return stem.size() == 4 && (stem.substr(0, 3) == U"com" || stem.substr(0, 3) == U"lpt") &&
         std::u32string_view(U"0123456789\u00B9\u00B2\u00B3").find(stem[3]) !=
             std::u32string_view::npos;
}

}  // namespace

std::string MakeNameFromTitle(std::u32string_view title, std::string_view extension) {
  std::u32string name;
  name.reserve(title.size() + 1);
  for (char32_t character : title) {
    if (character >= U'A' && character <= U'Z') {
      name += static_cast<char32_t>(character - U'A' + U'a');
    } else {
      name += IsReplacedInNames(character) ? U'_' : character;
    }
  }
  // Checked on the mapped title before the extension is added: "NUL" becomes "nul", then "_nul",
  // then "_nul.gcm".
  if (IsDeviceName(name)) name.insert(0, 1, U'_');
  return ToUtf8(name) + std::string(extension);
}

std::string MakeLibraryName(std::u32string_view text) {
  std::u32string name;
  name.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t character = text[i];
    // ": " becomes " -", and the following turn copies the space, giving " - ": "Tale: Two"
    // becomes "Tale - Two", while a ":" with no space after it becomes "_".
    if (character == U':' && i + 1 < text.size() && text[i + 1] == U' ') {
      name += U" -";
    } else if (IsUnfitInNames(character)) {
      name += U'_';
    } else {
      name += character;
    }
  }
  // Dots become "_" one at a time up to the first other character, so "..hack" gives "__hack" and
  // is not a hidden name on POSIX systems.
  for (char32_t& character : name) {
    if (character != U'.') break;
    character = U'_';
  }
  while (!name.empty() && (name.back() == U'.' || name.back() == U' ')) name.pop_back();
  if (IsDeviceName(name)) name.insert(0, 1, U'_');
  return ToUtf8(name);
}

std::string MakeTableEntryName(std::u32string_view text) {
  constexpr std::size_t kLongestName = 255;
  std::u32string name;
  name.reserve(text.size() + 1);
  for (const char32_t character : text) name += IsUnfitInNames(character) ? U'_' : character;
  while (!name.empty() && (name.back() == U'.' || name.back() == U' ')) name.pop_back();
  // Trimming first means "." and ".." come out empty here and become "_".
  if (name.empty()) name = U"_";
  if (IsDeviceName(name)) name.insert(0, 1, U'_');
  std::size_t units = 0;
  for (const char32_t character : name) units += rtl::NameUnits(character);
  // The length is the sum of rtl::NameUnits over the characters, and the name is cut only when
  // that sum passes 255.
  if (units > kLongestName) {
    // The extension stays when it is short, the stem gives way.
    std::size_t dot = name.rfind(U'.');
    // No dot, a leading dot, or more than 15 characters after the dot all count as no extension,
    // so the whole name is the stem and is cut from its end.
    if (dot == std::u32string::npos || dot == 0 || name.size() - dot > 16) dot = name.size();
    std::u32string extension = name.substr(dot);
    name.resize(dot);
    // Characters come off the stem's end until the count, which still includes the extension, is
    // at most 255.
    while (units > kLongestName) {
      units -= rtl::NameUnits(name.back());
      name.pop_back();
    }
    while (!name.empty() && (name.back() == U'.' || name.back() == U' ')) name.pop_back();
    name += extension;
  }
  return ToUtf8(name);
}
