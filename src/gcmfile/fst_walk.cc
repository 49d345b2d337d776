/*
 * Counts the files and folders of an image's file system table, sums their lengths, finds where
 * their data ends, and works out how far a layout of the files reaches when each starts on a
 * 4-byte boundary and streamed audio on a 32 KiB one. TFstWalker::Walk cuts the table into aligned
 * blocks whose summaries are cached by position and level, so walking the same range again, even
 * for another name table, can reuse them. A summary keeps the few name offsets its files use
 * instead of their names; Resolve reads those names only when needed, and TFstWalk::Append joins
 * the results of consecutive blocks in order.
 */
#include "gcmfile/fst_walk.h"

#include <algorithm>

#include "disc/gcm_layout.h"
#include "io/byte_order.h"
#include "io/byte_source.h"
#include "rtl/errors.h"

using namespace gcm_layout;

namespace {

// Streamed audio (".adp", ".pcm", any case) must start on a 32 KiB boundary.
bool IsStreamedAudio(const char (&ending)[4]) {
  // Only ASCII a to z is raised, so the test ignores case without any locale.
  char upper[4];
  for (int i = 0; i < 4; ++i) {
    const char c = ending[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::equal(upper, upper + 4, ".ADP") || std::equal(upper, upper + 4, ".PCM");
}

// The next 32 KiB boundary at or after `position`, wrapping to 0 at the top
// of the 32-bit range.
std::uint32_t AlignToStream(std::uint32_t position) {
  // For example 40000 lies between 32768 and 65536 and moves up to 65536, while 32768 stays where
  // it is.
  return position % kStreamAlignment == 0 ? position
                                          : (position / kStreamAlignment + 1) * kStreamAlignment;
}

// A file entry whose name was read: its length and its place.
void AddFile(TFstWalk& walk, const TFstEntry& entry, bool streamed_audio) {
  const std::uint32_t length = BigEndianToUInt(entry.length);
  walk.files_size += length;
  // Empty files add 0 to files_size and do not push data_end, whatever offset they claim.
  if (length != 0) {
    walk.data_end =
        std::max(walk.data_end, std::uint64_t{BigEndianToUInt(entry.data_offset)} + length);
  }
  walk.Place(length, streamed_audio);
}

}  // namespace

// Up to the first streamed file, a start total moves only through its
// remainder by 4; from there, only through the 32 KiB boundary it reaches.
std::uint32_t TFstWalk::TotalFrom(std::uint32_t start) const {
  // For a start of 6 the residue is 2, so the result is 4 + from_residue[2]: the outcome from 2,
  // shifted by the same 4.
  const std::uint32_t residue = start % 4;
  const std::uint32_t before_streamed = start - residue + from_residue[residue];
  if (!streamed) return before_streamed;
  return AlignToStream(before_streamed) + from_first_streamed;
}

void TFstWalk::Append(const TFstWalk& next) {
  // Once a walk has ended, nothing after it belongs to the table, so later parts are ignored.
  if (ended) return;
  files_count += next.files_count;
  folders_count += next.folders_count;
  files_size += next.files_size;
  data_end = std::max(data_end, next.data_end);
  // ended and cut come from the last part, since an earlier part that ended has returned above.
  ended = next.ended;
  cut = next.cut;
  if (streamed) {
    // A 32 KiB boundary moves the rest of the walk by whole boundaries.
    from_first_streamed = next.TotalFrom(from_first_streamed);
    return;
  }
  // Composes the two mappings: each start residue's total is fed through next's table by its own
  // residue.
  for (std::uint32_t& total : from_residue) {
    const std::uint32_t residue = total % 4;
    total = total - residue + next.from_residue[residue];
  }
  // next's first streamed file begins on a boundary that only TotalFrom fixes, so its length past
  // that boundary carries over as it is.
  if (next.streamed) {
    streamed = true;
    from_first_streamed = next.from_first_streamed;
  }
}

void TFstWalk::Place(std::uint32_t length, bool streamed_audio) {
  if (streamed) {
    // from_first_streamed counts bytes from the 32 KiB boundary at which the first streamed file
    // began.
    std::uint32_t placed = Align4(from_first_streamed);
    if (streamed_audio) placed = AlignToStream(placed);
    from_first_streamed = placed + length;
  } else if (streamed_audio) {
    streamed = true;
    // The first streamed file opens the part measured from its boundary; from_residue stays the
    // total up to it.
    from_first_streamed = length;
  } else {
    // Before any streamed file, all four start residues are advanced, so the outcome for any start
    // can be read off later.
    for (std::uint32_t& total : from_residue) total = Align4(total) + length;
  }
}

// The walk takes the largest aligned block that starts where it stands and
// ends within it; entries off the grid, at its two ends, are walked one by one.
TFstWalk TFstWalker::Walk(std::uint32_t fst, std::uint32_t size, std::uint32_t names_at) {
  TFstWalk walk;
  std::uint64_t at = fst;
  // Rounded up: a partial last entry counts as one.
  std::uint64_t left = (std::uint64_t{size} + kEntrySize - 1) / kEntrySize;
  while (left != 0 && !walk.ended) {
    const std::uint64_t index = at / kEntrySize;
    // to_grid is how many entries remain before the next index that is a multiple of
    // kBlockEntries; 0 when already on one.
    const std::uint64_t to_grid = (kBlockEntries - index % kBlockEntries) % kBlockEntries;
    std::uint64_t count = to_grid != 0 ? std::min(left, to_grid) : left;
    // Short runs, off the grid or at the end, are walked entry by entry without caching.
    if (count < kBlockEntries) {
      WalkEntries(walk, at, count, names_at);
    } else {
      unsigned level = 0;
      // Doubles the block while it still fits in what is left and the index stays aligned to it:
      // at index 0 with 3 * kBlockEntries left, level stops at 1, a block of 2 * kBlockEntries.
      while ((kBlockEntries << (level + 1)) <= left &&
             index % (kBlockEntries << (level + 1)) == 0) {
        ++level;
      }
      // Positions are absolute, so walking the same table again meets the same blocks and the same
      // cache keys.
      walk.Append(WalkBlock(at, level, names_at));
      count = kBlockEntries << level;
    }
    at += count * kEntrySize;
    left -= count;
  }
  return walk;
}

TFstWalk TFstWalker::WalkBlock(std::uint64_t at, unsigned level, std::uint32_t names_at) {
  TFstWalk walk;
  // Resolve fills walk in the kYes case; the other cases replace it.
  switch (Resolve(Summary(at, level, names_at), names_at, walk)) {
    case TResolved::kYes:
      break;
    case TResolved::kEndsInside:
      // A name could not be read: splitting narrows down where the table ends, down to single
      // entries.
      walk = WalkHalves(at, level, names_at);
      break;
    case TResolved::kForTheseNames:
      // Which of several names are streamed depends on this name table, so the result is cached
      // under names_at.
      if (const TBlock* known = Find(at, level, true, names_at)) return known->walk;
      TBlock own;
      own.kind = TBlock::kForNames;
      own.names_at = names_at;
      own.walk = WalkHalves(at, level, names_at);
      Remember(at, level, own);
      walk = own.walk;
      break;
  }
  return walk;
}

TFstWalk TFstWalker::WalkHalves(std::uint64_t at, unsigned level, std::uint32_t names_at) {
  TFstWalk walk;
  if (level == 0) {
    // Level 0 is the smallest block: its entries are read directly.
    WalkEntries(walk, at, kBlockEntries, names_at);
    return walk;
  }
  walk = WalkBlock(at, level - 1, names_at);
  // After an end inside the first half, the second half is not part of the table.
  if (!walk.ended) {
    walk.Append(WalkBlock(at + (kBlockEntries << (level - 1)) * kEntrySize, level - 1, names_at));
  }
  return walk;
}

bool TFstWalker::TBlock::AddName(std::uint32_t offset) {
  if (std::find(name_offsets.begin(), name_offsets.begin() + name_count, offset) !=
      name_offsets.begin() + name_count) {
    // A repeated offset costs no room.
    return true;
  }
  // Full with kMostNames different offsets: the caller stops treating the block as independent of
  // the names.
  if (name_count == kMostNames) return false;
  name_offsets[name_count++] = offset;
  return true;
}

bool TFstWalker::TBlock::AddNames(const TBlock& other) {
  for (std::size_t i = 0; i < other.name_count; ++i) {
    if (!AddName(other.name_offsets[i])) return false;
  }
  return true;
}

TFstWalk TFstWalker::TBlock::AllStreamed() const {
  TFstWalk all = walk;
  // As if every file of the block were streamed audio: nothing comes before the first streamed
  // file, so each residue maps to itself, and the total past the first boundary is the one
  // SummariseEntries placed.
  all.from_residue = {0, 1, 2, 3};
  all.streamed = true;
  all.from_first_streamed = all_streamed_total;
  return all;
}

TFstWalker::TBlock TFstWalker::Summary(std::uint64_t at, unsigned level, std::uint32_t names_at) {
  // A name-independent summary is looked up under names_at 0 first, then one made for this name
  // table.
  if (const TBlock* known = Find(at, level, false, 0)) return *known;
  if (const TBlock* known = Find(at, level, true, names_at)) return *known;
  TBlock block;
  if (level == 0) {
    block = SummariseEntries(at, names_at);
  } else {
    const std::uint64_t second_at = at + (kBlockEntries << (level - 1)) * kEntrySize;
    const TBlock first = Summary(at, level - 1, names_at);
    block = first;
    // A first half that ended stands for the whole block; the second half is never read.
    if (!first.walk.ended) {
      const TBlock second = Summary(second_at, level - 1, names_at);
      // Joining works only while the two halves' offsets together stay within kMostNames.
      if (first.kind == TBlock::kAnyNames && second.kind == TBlock::kAnyNames &&
          block.AddNames(second)) {
        // A few names still decide for every file: join both outcomes.
        block.walk.Append(second.walk);
        // all_streamed_total is rebuilt by joining each half as if its files were streamed; a half
        // with no names holds only folders and keeps its plain walk.
        TFstWalk all_streamed;
        for (const TBlock* half : {&first, &second}) {
          all_streamed.Append(half->name_count != 0 ? half->AllStreamed() : half->walk);
        }
        block.all_streamed_total = all_streamed.from_first_streamed;
      } else {
        // Too many names together: the block is walked for this name table and cached as such.
        block = TBlock();
        block.kind = TBlock::kForNames;
        block.names_at = names_at;
        block.walk = WalkHalves(at, level, names_at);
      }
    }
  }
  Remember(at, level, block);
  return block;
}

// One read for the block's entries; their names are read only when the files
// take them from more than a few offsets.
TFstWalker::TBlock TFstWalker::SummariseEntries(std::uint64_t at, std::uint32_t names_at) {
  TFstEntry entries[kBlockEntries];
  // Fewer at the container's end; a read error costs the image.
  const std::size_t got = reader_.Peek(at, entries, sizeof(entries)) / kEntrySize;
  TBlock block;
  TFstWalk all_streamed;
  for (std::size_t i = 0; i < kBlockEntries; ++i) {
    const TFstEntry& entry = entries[i];
    // i == got means the data ran out, so the walk is cut; any type other than file or folder ends
    // the table without a cut.
    if (i == got || (entry.type != kFstDirectory && entry.type != kFstFile)) {
      block.walk.ended = true;
      block.walk.cut = i == got;
      break;
    }
    ++entries_read_;
    if (entry.type == kFstDirectory) {
      ++block.walk.folders_count;
      continue;
    }
    // Too many distinct names: the summary is dropped and the block walked with its names read.
    if (!block.AddName(BytesToInt(entry.name_offset, sizeof(entry.name_offset)))) {
      block = TBlock();
      block.kind = TBlock::kForNames;
      block.names_at = names_at;
      WalkEntries(block.walk, at, kBlockEntries, names_at);
      return block;
    }
    ++block.walk.files_count;
    AddFile(block.walk, entry, false);
    // Beside the plain walk, a second one places every file as streamed, for AllStreamed.
    all_streamed.Place(BigEndianToUInt(entry.length), true);
  }
  block.all_streamed_total = all_streamed.from_first_streamed;
  return block;
}

TFstWalker::TResolved TFstWalker::Resolve(const TBlock& block, std::uint32_t names_at,
                                          TFstWalk& walk) {
  walk = block.walk;
  // A kForNames block already holds its real walk.
  if (block.kind == TBlock::kForNames) return TResolved::kYes;
  bool streamed = false;
  for (std::size_t i = 0; i < block.name_count; ++i) {
    const TName name = NameAt(names_at + block.name_offsets[i]);
    // An unreadable name means the table ends somewhere in this block, so the caller walks it in
    // halves.
    if (name == TName::kUnreadable) return TResolved::kEndsInside;
    streamed = streamed || name == TName::kStreamedAudio;
  }
  if (!streamed) return TResolved::kYes;
  // With several names, which files are streamed takes a walk of its own.
  if (block.name_count != 1) return TResolved::kForTheseNames;
  // A single offset means every file in the block has that one name, so all of them are streamed.
  walk = block.AllStreamed();
  return TResolved::kYes;
}

void TFstWalker::WalkEntries(TFstWalk& walk, std::uint64_t at, std::uint64_t count,
                             std::uint32_t names_at) {
  TFstEntry entries[kBlockEntries];
  while (count != 0 && !walk.ended) {
    // At most kBlockEntries at a time, the size of the stack buffer.
    const std::size_t batch = static_cast<std::size_t>(std::min(count, kBlockEntries));
    const std::size_t got = reader_.Peek(at, entries, batch * kEntrySize) / kEntrySize;
    for (std::size_t i = 0; i < batch; ++i) {
      const TFstEntry& entry = entries[i];
      if (i == got || (entry.type != kFstDirectory && entry.type != kFstFile)) {
        walk.ended = true;
        walk.cut = i == got;
        return;
      }
      ++entries_read_;
      if (entry.type == kFstDirectory) {
        ++walk.folders_count;
        continue;
      }
      ++walk.files_count;
      const TName name =
          NameAt(names_at + BytesToInt(entry.name_offset, sizeof(entry.name_offset)));
      // A file whose name runs past the data ends the walk as cut; its length is not added.
      if (name == TName::kUnreadable) {
        walk.ended = true;
        walk.cut = true;
        return;
      }
      AddFile(walk, entry, name == TName::kStreamedAudio);
    }
    at += batch * kEntrySize;
    count -= batch;
  }
}

// Only a name's last four bytes matter; its end is found without holding it.
TFstWalker::TName TFstWalker::NameAt(std::uint32_t position) {
  try {
    const std::uint64_t nul = reader_.FindNul(position);
    // A name shorter than four bytes cannot end in ".adp" or ".pcm".
    if (nul - position < 4) return TName::kPlain;
    char ending[4];
    reader_.ReadExact(nul - 4, ending, sizeof(ending));
    return IsStreamedAudio(ending) ? TName::kStreamedAudio : TName::kPlain;
  } catch (const EEndOfData&) {
    return TName::kUnreadable;
  }
}

// Bit 63 keeps every key nonzero, since 0 marks an empty slot; bits 1 to 5 hold the level and bit
// 0 sets name-specific blocks apart.
std::uint64_t TFstWalker::Key(std::uint64_t at, unsigned level, bool for_names) {
  // Positions stay below 2^33 and levels below 32.
  return std::uint64_t{1} << 63 | at << 6 | level << 1 | (for_names ? 1 : 0);
}

std::size_t TFstWalker::SlotsFor(std::uint64_t key, std::uint32_t names_at) const {
  // names_at is mixed in so the same block under another name table falls elsewhere.
  std::uint64_t hash = key ^ std::uint64_t{names_at} * 0x9E3779B97F4A7C15u;
  hash = (hash ^ hash >> 31) * 0xBF58476D1CE4E5B9u;
  hash ^= hash >> 29;
  // The mask clears bit 0, so with a power-of-two slot count the first slot is even and its
  // partner right after it, both in range.
  return static_cast<std::size_t>(hash & (slots_.size() - 2));
}

const TFstWalker::TBlock* TFstWalker::Find(std::uint64_t at, unsigned level, bool for_names,
                                           std::uint32_t names_at) {
  if (slots_.empty()) return nullptr;
  const std::uint64_t key = Key(at, level, for_names);
  const std::size_t first = SlotsFor(key, names_at);
  // Each key may sit in either slot of its pair.
  for (std::size_t i = first; i < first + 2; ++i) {
    if (slots_[i].key == key && slots_[i].block.names_at == names_at) return &slots_[i].block;
  }
  return nullptr;
}

// A large block saves more work than a small one: the smaller gives way.
void TFstWalker::Keep(const TSlot& kept) {
  // The level sits in bits 1 to 5 of the key, as Key puts it.
  const auto level = [](const TSlot& slot) { return slot.key >> 1 & 31; };
  TSlot* const pair = &slots_[SlotsFor(kept.key, kept.block.names_at)];
  TSlot* place = pair[0].key == 0 ? &pair[0] : &pair[1];
  if (place->key != 0) {
    // Both full: the slot with the lower level is the one to replace, and only when the new
    // block's level is at least as high.
    if (level(pair[0]) < level(pair[1])) place = &pair[0];
    if (level(*place) > level(kept)) return;
  }
  // Counts only slots that were empty, so a replacement does not raise the load.
  used_slots_ += place->key == 0;
  *place = kept;
}

void TFstWalker::Remember(std::uint64_t at, unsigned level, const TBlock& block) {
  // Growing keeps the old slots beside the new ones for a moment.
  static_assert(kMaxSlots * sizeof(TSlot) * 3 / 2 <= kMostCacheBytes);
  // Slots are allocated on first use.
  if (slots_.empty()) slots_.resize(kFirstSlots);
  // Doubles once half the slots are used, up to kMaxSlots; each old slot is placed again through
  // Keep since SlotsFor depends on the size, and a clash there can still drop the smaller block.
  if (2 * used_slots_ >= slots_.size() && slots_.size() < kMaxSlots) {
    std::vector<TSlot> old(slots_.size() * 2);
    old.swap(slots_);
    used_slots_ = 0;
    for (const TSlot& slot : old) {
      if (slot.key != 0) Keep(slot);
    }
  }
  TSlot slot;
  slot.key = Key(at, level, block.kind == TBlock::kForNames);
  slot.block = block;
  Keep(slot);
}
