#include "disc/disc_identity.h"

#include "disc/gcm_layout.h"
#include "io/byte_order.h"

namespace {

// RVZ and WIA: the file head (0x48 bytes), then the disc struct, whose
// copy of the disc header follows four 32-bit fields.
constexpr std::size_t kWiaDiscHeaderCopy = 0x48 + 0x10;
// CISO: "CISO", the block size, one map byte per block; block 0 behind the
// 32 KiB header when its map byte is 1.
constexpr std::size_t kCisoMap = 8;
constexpr std::size_t kCisoFirstBlock = 0x8000;

constexpr std::size_t kIdentityBytes = gcm_layout::kGameIdSize + 2;

// The identity in the disc header at `at`, when `head` holds that much.
std::optional<TDiscIdentity> IdentityAt(std::string_view head, std::size_t at) {
  if (head.size() < at + kIdentityBytes) return std::nullopt;
  const std::string_view id = head.substr(at, kIdentityBytes);
  return TDiscIdentity{std::string(id.substr(0, gcm_layout::kGameIdSize)),
                       static_cast<std::uint8_t>(id[6]), static_cast<std::uint8_t>(id[7])};
}

}  // namespace

std::optional<TDiscIdentity> DiscInFile(std::string_view head) {
  const std::string_view magic = head.substr(0, 4);
  if (magic == std::string_view("RVZ\x01", 4) || magic == std::string_view("WIA\x01", 4)) {
    return IdentityAt(head, kWiaDiscHeaderCopy);
  }
  if (magic == "CISO") {
    if (head.size() <= kCisoMap || head[kCisoMap] != 1) return std::nullopt;
    return IdentityAt(head, kCisoFirstBlock);
  }
  constexpr std::size_t kMagicAt = offsetof(gcm_layout::TDiscHeader, magic);
  if (head.size() < kMagicAt + 4 ||
      BigEndianToUInt(reinterpret_cast<const std::uint8_t*>(head.data()) + kMagicAt) !=
          gcm_layout::kGameCubeMagic) {
    return std::nullopt;
  }
  return IdentityAt(head, 0);
}
