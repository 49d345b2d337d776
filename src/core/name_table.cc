#include "core/name_table.h"

#include "disc/title_text.h"
#include "rtl/text.h"

std::uint64_t HashLoweredName(std::string_view name) {
  // FNV-1a over the lowered characters, then a finaliser that spreads every
  // bit over the whole word, since slots are chosen by the top bits.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char32_t character : rtl::Utf8ToUtf32(name)) {
    hash = (hash ^ title_text::SimpleLowerCase(character)) * 0x100000001B3u;
  }
  hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9u;
  hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBu;
  hash ^= hash >> 31;
  return hash == 0 ? 1 : hash;
}
