/*
 * Decodes image text as Japanese when the game ID's region letter at index 3 is 'J', and otherwise
 * not; it then turns the text into UTF-8, escaping control characters first when the output is a
 * terminal.
 */
#include "core/titles.h"

#include "disc/gcm_layout.h"
#include "disc/title_text.h"

namespace {

std::string Shown(const std::u32string& text, bool terminal) {
  return title_text::ToUtf8(terminal ? title_text::EscapeControls(text) : text);
}

}  // namespace

std::u32string DecodedText(const TGcmInfo& info, std::string_view bytes) {
  const bool japanese = info.GameIdField[gcm_layout::kRegionIndex] == 'J';
  return title_text::DecodeTitle(bytes, japanese);
}

std::u32string DecodedTitle(const TGcmInfo& info) {
  return DecodedText(info, info.Title());
}

std::string TitleFor(const TGcmInfo& info, bool terminal) {
  return TextFor(info, info.Title(), terminal);
}

std::string TextFor(const TGcmInfo& info, std::string_view bytes, bool terminal) {
  return Shown(DecodedText(info, bytes), terminal);
}

std::string HeaderText(std::string_view bytes, bool terminal) {
  // Header bytes always decode as non-Japanese, whatever the image's region.
  return Shown(title_text::DecodeTitle(bytes, false), terminal);
}

std::string RegionText(const TGcmInfo& info, bool terminal) {
  // Passes only the one region byte of the game ID.
  return HeaderText(std::string_view(info.GameIdField + gcm_layout::kRegionIndex, 1), terminal);
}
