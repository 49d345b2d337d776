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

// How big the disc image that a file holds is, as its format tells: exact
// for a plain image (its length) and for RVZ or WIA (the size its header
// records); a CISO stores whole blocks and leaves out those of zeros, so its
// size is its blocks up to the last one stored, counted in `block`s.
struct TStoredSize {
  std::uint64_t size = 0;
  std::uint64_t block = 1;

  // True when an image of `image_size` bytes is stored so.
  bool Fits(std::uint64_t image_size) const {
    return size == (image_size + block - 1) / block * block;
  }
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

// The size of the image in a file of `file_size` bytes that starts with
// `head`, for a file that the format's function above takes for a disc.
TStoredSize PlainImageSize(std::string_view head, std::uint64_t file_size);
TStoredSize RvzOrWiaSize(std::string_view head, std::uint64_t file_size);
TStoredSize CisoSize(std::string_view head, std::uint64_t file_size);

#endif  // ZOLVANE_DISC_DISC_IDENTITY_H_
