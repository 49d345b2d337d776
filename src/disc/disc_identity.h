// Which disc a file holds, told from its first bytes, in whichever format a
// GameCube disc tool reads: a plain image, RVZ or WIA, CISO.
#ifndef ZOLVANE_DISC_DISC_IDENTITY_H_
#define ZOLVANE_DISC_DISC_IDENTITY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// How many first bytes of a file DiscInFile needs at most: a CISO's header
// and the start of its first block.
constexpr std::size_t kDiscIdentityBytes = 0x8000 + 0x20;

// The disc whose header starts `head` (a file's first bytes, fewer when the
// file is shorter), or nothing when the file holds no disc as those formats
// store one: a plain image's magic word at 0x1C, an RVZ or WIA file's copy
// of the disc header, a CISO's first block when it is stored.
std::optional<TDiscIdentity> DiscInFile(std::string_view head);

#endif  // ZOLVANE_DISC_DISC_IDENTITY_H_
