// The CISO layout that Nintendont, Swiss, Dolphin and wit read: a 32 KiB
// header, then the stored blocks in order. Here, below both the writer and
// the check of which disc an existing file holds, so that both read the one
// layout.
#ifndef ZOLVANE_DISC_CISO_LAYOUT_H_
#define ZOLVANE_DISC_CISO_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ciso {

constexpr std::string_view kMagic("CISO", 4);

struct THeader {
  char magic[4];               // 0x0000: kMagic
  std::uint8_t block_size[4];  // 0x0004: little-endian
  std::uint8_t map[0x7FF8];    // 0x0008: one byte per block, 1 where it is stored
};
static_assert(sizeof(THeader) == 0x8000);
// The blocks that the map has room for.
constexpr std::size_t kMaxBlocks = sizeof(THeader::map);

}  // namespace ciso

#endif  // ZOLVANE_DISC_CISO_LAYOUT_H_
