// The names that outputs take from a disc's text: a title, a game ID, a
// DAT's game, made safe on every file system the outputs may land on.
#ifndef ZOLVANE_CORE_NAME_MAPPING_H_
#define ZOLVANE_CORE_NAME_MAPPING_H_

#include <string>
#include <string_view>

// The output file name as UTF-8: the characters that Windows refuses in
// names, spaces, C0 controls, U+007F and U+FFFD as "_", A to Z lowered (other
// letters kept), a leading "_" when the part before the first "." (less
// trailing spaces) is a Windows device name, and `extension` appended.
std::string MakeNameFromTitle(std::u32string_view title, std::string_view extension = ".gcm");

// A name for a game library, as UTF-8: case and spaces kept, ": " as " - ",
// the other characters that Windows refuses in names, controls and U+FFFD
// as "_", leading dots as "_", trailing dots and spaces dropped, and a
// leading "_" when the part before the first "." (less trailing spaces) is a
// Windows device name.
std::string MakeLibraryName(std::u32string_view text);

// A name of a disc's file table as a file name, as UTF-8: case, spaces and
// leading dots kept; the characters that Windows refuses in names, controls
// and U+FFFD as "_"; trailing dots and spaces dropped; "_" for a name left
// empty ("", ".", ".."); a leading "_" for a Windows device name; the part
// before the extension cut so that the name fits the system's limit.
std::string MakeTableEntryName(std::u32string_view text);

#endif  // ZOLVANE_CORE_NAME_MAPPING_H_
