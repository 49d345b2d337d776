/*
 * Recognises a disc from a file's first bytes in plain, RVZ/WIA or CISO form, and reports the size
 * of the image stored. Each recogniser checks its format's magic, then reads the game ID, disc
 * number and version where that format puts the disc header.
 */
#include "disc/disc_identity.h"

#include "disc/rvz_layout.h"
#include "io/byte_order.h"

namespace {

// The 6-byte game ID plus the disc number and version bytes behind it: 8 bytes.
constexpr std::size_t kIdentityBytes = gcm_layout::kGameIdSize + 2;

// The identity in the disc header at `at`, when `head` holds that much.
std::optional<TDiscIdentity> IdentityAt(std::string_view head, std::size_t at) {
  if (head.size() < at + kIdentityBytes) return std::nullopt;
  const std::string_view id = head.substr(at, kIdentityBytes);
  return TDiscIdentity{std::string(id.substr(0, gcm_layout::kGameIdSize)),
                       static_cast<std::uint8_t>(id[6]), static_cast<std::uint8_t>(id[7])};
}

}  // namespace

std::optional<TDiscIdentity> DiscInPlainImage(std::string_view head) {
  constexpr std::size_t kMagicAt = offsetof(gcm_layout::TDiscHeader, magic);
  // The magic word at 0x1C is read big-endian, so a head shorter than 0x20 bytes gives nothing.
  if (head.size() < kMagicAt + sizeof(gcm_layout::TDiscHeader::magic) ||
      BigEndianToUInt(reinterpret_cast<const std::uint8_t*>(head.data()) + kMagicAt) !=
          gcm_layout::kGameCubeMagic) {
    return std::nullopt;
  }
  return IdentityAt(head, 0);
}

std::optional<TDiscIdentity> DiscInRvzOrWia(std::string_view head) {
  const std::string_view magic = head.substr(0, sizeof(rvz::TFileHead::magic));
  if (magic != rvz::kMagic && magic != rvz::kWiaMagic) return std::nullopt;
  return IdentityAt(head, rvz::kDiscHeadAt);
}

std::optional<TDiscIdentity> DiscInCiso(std::string_view head) {
  constexpr std::size_t kFirstMapByte = offsetof(ciso::THeader, map);
  // The first map byte must be 1, since a CISO whose first block is not stored holds no disc
  // header.
  if (head.substr(0, sizeof(ciso::THeader::magic)) != ciso::kMagic ||
      head.size() <= kFirstMapByte || head[kFirstMapByte] != 1) {
    return std::nullopt;
  }
  return IdentityAt(head, sizeof(ciso::THeader));
}

TStoredSize PlainImageSize(std::string_view, std::uint64_t file_size) {
  return {file_size};
}

TStoredSize RvzOrWiaSize(std::string_view head, std::uint64_t) {
  constexpr std::size_t kAt = offsetof(rvz::TFileHead, iso_file_size);
  if (head.size() < kAt + 8) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data()) + kAt;
  // The 8-byte big-endian size is read as two 32-bit halves, high half first.
  return {std::uint64_t{BigEndianToUInt(bytes)} << 32 | BigEndianToUInt(bytes + 4)};
}

TStoredSize CisoSize(std::string_view head, std::uint64_t) {
  constexpr std::size_t kMapAt = offsetof(ciso::THeader, map);
  if (head.size() < kMapAt) return {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  // A CISO's block size is little-endian, unlike the GameCube fields.
  const std::uint64_t block = std::uint64_t{bytes[4]} | std::uint64_t{bytes[5]} << 8 |
                              std::uint64_t{bytes[6]} << 16 | std::uint64_t{bytes[7]} << 24;
  const std::string_view map = head.substr(kMapAt, ciso::kMaxBlocks);
  const std::size_t last = map.find_last_of('\1');
  // The size runs to the end of the last stored block: with 0x8000-byte blocks and the last 1 at
  // map index 4, 5 × 0x8000 = 0x28000. No stored block gives 0, and a zero block size becomes 1 so
  // that Fits never divides by zero.
  return {last == std::string_view::npos ? 0 : (last + 1) * block, block == 0 ? 1 : block};
}
