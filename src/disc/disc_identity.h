// Which disc a file holds, told from its first bytes, in whichever format a
// GameCube disc tool reads: a plain image, RVZ or WIA, CISO. Each output
// format's row names the one that tells its files.
#ifndef ZOLVANE_DISC_DISC_IDENTITY_H_
#define ZOLVANE_DISC_DISC_IDENTITY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disc/ciso_layout.h"
#include "disc/gcm_layout.h"

// What tells two discs apart: the game ID, the disc number and the version.
struct TDiscIdentity {
  std::string game_id;  // the header's 6 bytes
  std::uint8_t disc_number = 0;
  std::uint8_t version = 0;

  bool operator==(const TDiscIdentity& other) const {
    return game_id == other.game_id && disc_number == other.disc_number && version == other.version;
  }
  bool operator!=(const TDiscIdentity& other) const { return !(*this == other); }
};

// How many first bytes of a file the functions below need at most: a
// CISO's header and the start of its first block, up to the magic word.
constexpr std::size_t kDiscIdentityBytes = sizeof(ciso::THeader) +
                                           offsetof(gcm_layout::TDiscHeader, magic) +
                                           sizeof(gcm_layout::TDiscHeader::magic);

// The disc whose header starts `head` (a file's first bytes, fewer when the
// file is shorter), or nothing when the file is not of that format or holds
// no disc.
// A plain image: the magic word at 0x1C.
std::optional<TDiscIdentity> DiscInPlainImage(std::string_view head);
// RVZ or WIA: the copy of the disc header in the disc struct.
std::optional<TDiscIdentity> DiscInRvzOrWia(std::string_view head);
// CISO: its first block, when it is stored.
std::optional<TDiscIdentity> DiscInCiso(std::string_view head);

#endif  // ZOLVANE_DISC_DISC_IDENTITY_H_
