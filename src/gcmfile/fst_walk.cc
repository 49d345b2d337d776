#include "gcmfile/fst_walk.h"

#include <algorithm>
#include <string>

#include "gcmfile/big_endian.h"
#include "gcmfile/byte_source.h"
#include "gcmfile/gcm_layout.h"
#include "rtl/errors.h"

using namespace gcm_layout;

namespace {

// Streamed audio (".adp", ".pcm", any case) must start on a 32 KiB boundary.
bool IsStreamedAudio(const std::string& name_ending) {
  if (name_ending.size() != 4) return false;
  std::string upper = name_ending;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == ".ADP" || upper == ".PCM";
}

// The next 32 KiB boundary at or after `position`, wrapping to 0 at the top
// of the 32-bit range.
std::uint32_t AlignToStream(std::uint32_t position) {
  return position % kStreamAlignment == 0 ? position
                                          : (position / kStreamAlignment + 1) * kStreamAlignment;
}

// The last `keep_last` bytes (all, when shorter) of the NUL-terminated
// string at `position`; only a name's extension matters to the walk.
std::string ReadStringAt(TBlockReader& reader, std::uint32_t position, std::size_t keep_last) {
  std::uint64_t nul = reader.FindNul(position);
  std::uint64_t first = nul - position > keep_last ? nul - keep_last : position;
  std::string ending(static_cast<std::size_t>(nul - first), '\0');
  reader.Peek(first, ending.data(), ending.size());
  return ending;
}

}  // namespace

std::uint32_t TFstWalk::TotalFrom(std::uint32_t start) const {
  const std::uint32_t residue = start % 4;
  const std::uint32_t before_streamed = start - residue + from_residue[residue];
  if (!streamed) return before_streamed;
  return AlignToStream(before_streamed) + from_first_streamed;
}

const TFstWalk& TFstWalker::Walk(std::uint32_t fst_position, std::uint32_t size,
                                 std::uint32_t names_at) {
  const TWalkKey key(fst_position, size);
  auto known = walks_.find(key);
  if (known == walks_.end()) {
    known = walks_.emplace(key, WalkTable(fst_position, size, names_at)).first;
  }
  return known->second;
}

// Where the files land depends on the total the image starts from, but only
// through that total's remainder by 4 up to the first streamed file, which
// then starts on a 32 KiB boundary: so the walk follows the four remainders
// side by side until then, and one total counted from that boundary after it.
// TotalFrom puts the two together. The table's size, not its root's entry
// count, bounds the walk.
TFstWalk TFstWalker::WalkTable(std::uint32_t fst_position, std::uint32_t size,
                               std::uint32_t names_at) {
  TFstWalk walk;
  for (std::uint32_t residue = 0; residue < 4; ++residue) walk.from_residue[residue] = residue;

  for (std::uint32_t walked = 0; walked < size; walked += sizeof(TFstEntry)) {
    // The container's end ends the walk quietly with what was counted so
    // far; a read error costs the image.
    TFstEntry entry;
    try {
      reader_.ReadExact(std::uint64_t{fst_position} + walked, &entry, sizeof(entry));
      if (entry.type == kFstDirectory) {
        ++walk.folders_count;
        continue;
      }
      if (entry.type != kFstFile) break;
      ++walk.files_count;
      std::uint32_t name_offset = BytesToInt(entry.name_offset, sizeof(entry.name_offset));
      std::string name_ending = ReadStringAt(reader_, names_at + name_offset, 4);
      std::uint32_t length = BigEndianToUInt(entry.length);
      walk.files_size += length;
      if (length != 0) {
        walk.data_end =
            std::max(walk.data_end, std::uint64_t{BigEndianToUInt(entry.data_offset)} + length);
      }
      if (walk.streamed) {
        std::uint32_t placed = Align4(walk.from_first_streamed);
        if (IsStreamedAudio(name_ending)) placed = AlignToStream(placed);
        walk.from_first_streamed = placed + length;
      } else if (IsStreamedAudio(name_ending)) {
        walk.streamed = true;
        walk.from_first_streamed = length;
      } else {
        for (std::uint32_t& total : walk.from_residue) total = Align4(total) + length;
      }
    } catch (const EEndOfData&) {
      break;
    }
  }
  return walk;
}
