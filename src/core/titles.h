// A title as the user sees it: decoded by the image's region, and harmless on
// a terminal.
#ifndef ZOLVANE_CORE_TITLES_H_
#define ZOLVANE_CORE_TITLES_H_

#include <string>
#include <string_view>

#include "gcmfile/gcm_info.h"

// The title's characters: Shift-JIS for a Japanese image, else Windows-1252.
std::u32string DecodedTitle(const TGcmInfo& info);

// Other text of the image (a file's name) decoded as its title is.
std::u32string DecodedText(const TGcmInfo& info, std::string_view bytes);

// The title as UTF-8 for a stream; on a terminal its control characters show
// as "?", so that a title cannot drive the terminal.
std::string TitleFor(const TGcmInfo& info, bool terminal);

// Other text of the image (a file's path) as TitleFor gives its title.
std::string TextFor(const TGcmInfo& info, std::string_view bytes, bool terminal);

// Bytes of the disc header (the game ID, its region letter) as text: ASCII
// on a real disc, and Windows-1252 keeps any other byte readable.
std::string HeaderText(std::string_view bytes, bool terminal = false);

// The region letter as -j gives it.
std::string RegionText(const TGcmInfo& info, bool terminal = false);

#endif  // ZOLVANE_CORE_TITLES_H_
