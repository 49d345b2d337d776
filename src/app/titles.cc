/*
 * Decodes an image's title, choosing the Japanese decoding from the region letter of the game ID,
 * and returns UTF-8 with control characters escaped only for a terminal.
 */
#include "app/titles.h"

#include "gcmfile/gcm_layout.h"
#include "utils/title_text.h"

std::u32string DecodedTitle(const TGcmInfo& info) {
  const bool japanese = info.GameIdField[gcm_layout::kRegionIndex] == 'J';
  return title_text::DecodeTitle(info.Title(), japanese);
}

std::string TitleFor(const TGcmInfo& info, bool terminal) {
  const std::u32string title = DecodedTitle(info);
  return title_text::ToUtf8(terminal ? title_text::EscapeControls(title) : title);
}
