#include "disc/disc_identity.h"

#include "disc/rvz_layout.h"
#include "io/byte_order.h"

namespace {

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
  if (head.substr(0, sizeof(ciso::THeader::magic)) != ciso::kMagic ||
      head.size() <= kFirstMapByte || head[kFirstMapByte] != 1) {
    return std::nullopt;
  }
  return IdentityAt(head, sizeof(ciso::THeader));
}
