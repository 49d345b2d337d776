// The walk over a file system table, and the walker that shares the work of
// walks over the same entries: overlapping images may point their tables at
// any entry of one run, and a run walked again for each of them would cost
// time in proportion to images × entries.
#ifndef ZOLVANE_GCMFILE_FST_WALK_H_
#define ZOLVANE_GCMFILE_FST_WALK_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "io/block_reader.h"

// Rounds up to a multiple of 4, wrapping to 0 at the top of the 32-bit range.
inline std::uint32_t Align4(std::uint32_t value) {
  return value % 4 == 0 ? value : (value / 4 + 1) * 4;
}

// A walk over the entries of a file system table, or over any run of them:
// what they add to the counts, and where they leave the image's size.
struct TFstWalk {
  std::int32_t files_count = 0;
  std::int32_t folders_count = 0;
  std::uint32_t files_size = 0;
  // From the 32 KiB boundary where the first streamed file starts, counted as 0.
  std::uint32_t from_first_streamed = 0;
  // The end of the furthest file data that the entries point at, from the
  // image start (a file's data offset is the disc's own).
  std::uint64_t data_end = 0;
  // Before the first streamed-audio file: the total reached from a start
  // total of 0, 1, 2 and 3.
  std::array<std::uint32_t, 4> from_residue{0, 1, 2, 3};
  bool streamed = false;  // a streamed-audio file was placed
  // The walk stopped before its size: at an entry that is neither a file nor
  // a folder, at a read that failed, or after a file whose name failed.
  bool ended = false;
  // It ended where the container ends, short of what its table holds.
  bool cut = false;

  // The image's size when the walk starts from the total `start` (the end of
  // the table, relative to the image start), all in 32-bit arithmetic.
  std::uint32_t TotalFrom(std::uint32_t start) const;
  // Goes on with `next`, a walk over the entries right after these; nothing
  // once this walk has ended.
  void Append(const TFstWalk& next);
  // Places a file of `length` bytes behind the files walked.
  void Place(std::uint32_t length, bool streamed_audio);
};

// Walks file system tables through the container's reader. Runs of entries
// that lie on a grid of aligned blocks (64 entries, then 128, 256...) are
// walked once and remembered, so that a walk costs the entries before its
// first block and after its last one, and a block or two per size between.
// What is remembered is bounded (a few MiB) whatever the container; when it
// is full, small blocks give way to large ones, which are made again from
// their halves.
class TFstWalker {
 public:
  explicit TFstWalker(TBlockReader& reader) : reader_(reader) {}

  // The walk over the table at `fst`, `size` bytes of 12-byte entries (the
  // last one may reach past them), whose names start at `names_at`. A walk
  // ends quietly at an entry that cannot be read or is neither a file nor a
  // folder, and after a file whose name cannot be read (that file counted).
  TFstWalk Walk(std::uint32_t fst, std::uint32_t size, std::uint32_t names_at);

  // Table entries read so far, however often the same: the walker's work.
  std::uint64_t entries_read() const { return entries_read_; }

  // The most memory the remembered blocks take at once.
  static constexpr std::size_t kMostCacheBytes = 9u << 20;

 private:
  static constexpr std::uint64_t kEntrySize = 12;
  static constexpr std::uint64_t kBlockEntries = 64;  // the smallest block
  static constexpr std::size_t kMaxSlots = std::size_t{1} << 16;
  static constexpr std::size_t kFirstSlots = std::size_t{1} << 10;

  // What a block of entries does to a walk. Its files' names decide only
  // which of them are streamed audio. When they take their names from a few
  // offsets, those few names decide for all, whatever table the block is
  // read for: the block holds the walk with no file streamed and, for one
  // offset, with every file streamed. Otherwise it holds the walk for one
  // place of the names.
  struct TBlock {
    static constexpr std::size_t kMostNames = 4;
    enum Kind : std::uint8_t { kAnyNames, kForNames };
    std::array<std::uint32_t, kMostNames> name_offsets{};
    // kAnyNames with one name: every file streamed audio, from the 32 KiB
    // boundary where the first one starts.
    std::uint32_t all_streamed_total = 0;
    TFstWalk walk;                // kAnyNames: no file streamed; kForNames: the walk
    std::uint32_t names_at = 0;   // kForNames: where the names start
    std::uint8_t name_count = 0;  // kAnyNames
    Kind kind = kAnyNames;

    // False when the block would need more names than it can hold.
    bool AddName(std::uint32_t offset);
    bool AddNames(const TBlock& other);
    // kAnyNames: the walk where its names make every file streamed audio.
    TFstWalk AllStreamed() const;
  };
  // 88 bytes: the cache holds at most 5.5 MiB (8.25 MiB while it grows).
  struct TSlot {
    std::uint64_t key = 0;  // 0: empty
    TBlock block;
  };
  enum class TName { kPlain, kStreamedAudio, kUnreadable };

  // The exact walk of the block of 2^level smallest blocks at `at`.
  TFstWalk WalkBlock(std::uint64_t at, unsigned level, std::uint32_t names_at);
  // The same, made from its halves (from its entries at level 0).
  TFstWalk WalkHalves(std::uint64_t at, unsigned level, std::uint32_t names_at);
  // The block's summary, from the cache or made.
  TBlock Summary(std::uint64_t at, unsigned level, std::uint32_t names_at);
  TBlock SummariseEntries(std::uint64_t at, std::uint32_t names_at);
  // The walk of a block for these names, when its summary gives it: not when
  // a name cannot be read, which ends the walk inside the block, nor when
  // only some of its files are streamed audio.
  enum class TResolved { kYes, kEndsInside, kForTheseNames };
  TResolved Resolve(const TBlock& block, std::uint32_t names_at, TFstWalk& walk);
  // Walks `count` entries at `at` one by one onto `walk`.
  void WalkEntries(TFstWalk& walk, std::uint64_t at, std::uint64_t count, std::uint32_t names_at);
  TName NameAt(std::uint32_t position);

  // A block is known by where it starts and its level, and by its names when
  // it holds the walk for them.
  static std::uint64_t Key(std::uint64_t at, unsigned level, bool for_names);
  // The first of the two slots where a block may be kept.
  std::size_t SlotsFor(std::uint64_t key, std::uint32_t names_at) const;
  void Keep(const TSlot& kept);
  const TBlock* Find(std::uint64_t at, unsigned level, bool for_names, std::uint32_t names_at);
  void Remember(std::uint64_t at, unsigned level, const TBlock& block);

  TBlockReader& reader_;
  std::uint64_t entries_read_ = 0;
  // A cache of two slots per hash, grown up to kMaxSlots while at most half
  // full; past that a block takes the place of the smaller of the two.
  std::vector<TSlot> slots_;
  std::size_t used_slots_ = 0;
};

#endif  // ZOLVANE_GCMFILE_FST_WALK_H_
