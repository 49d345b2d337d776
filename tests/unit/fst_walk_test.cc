// The walker shares the work of walks over the same entries, whatever entry
// each starts at and wherever its names lie; every walk must still come out
// exactly as the walk made entry by entry.
#include "gcmfile/fst_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fixture/gcm_fixture.h"
#include "io/byte_source.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Word(const Bytes& bytes, std::uint64_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

struct PlainWalk {
  std::int32_t files = 0;
  std::int32_t folders = 0;
  std::uint32_t files_size = 0;
  std::uint64_t data_end = 0;
  std::uint32_t total = 0;
};

// The walk as written down: entry by entry from the total `total`, every name
// read from its start.
PlainWalk WalkPlainly(const Bytes& bytes, std::uint32_t fst, std::uint32_t size,
                      std::uint32_t names_at, std::uint32_t total) {
  PlainWalk walk;
  walk.total = total;
  std::uint64_t at = fst;
  for (std::uint64_t walked = 0; walked < size; walked += 12, at += 12) {
    if (at + 12 > bytes.size() || bytes[at] > 1) break;
    if (bytes[at] == 1) {
      ++walk.folders;
      continue;
    }
    ++walk.files;
    const std::uint32_t name = names_at + (Word(bytes, at) & 0xFFFFFF);
    if (name >= bytes.size()) break;
    const auto nul = std::find(bytes.begin() + name, bytes.end(), 0);
    if (nul == bytes.end()) break;
    std::string ending(nul - std::min<std::ptrdiff_t>(4, nul - bytes.begin() - name), nul);
    for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::uint32_t placed = Align4(walk.total);
    if ((ending == ".ADP" || ending == ".PCM") && placed % 0x8000 != 0)
      placed = (placed / 0x8000 + 1) * 0x8000;
    const std::uint32_t length = Word(bytes, at + 8);
    walk.total = placed + length;
    walk.files_size += length;
    if (length != 0)
      walk.data_end = std::max(walk.data_end, std::uint64_t{Word(bytes, at + 4)} + length);
  }
  return walk;
}

constexpr std::uint32_t kRun = 0x1000;       // where the entries start
constexpr std::uint32_t kRunEntries = 3000;  // over several block sizes
constexpr std::uint32_t kNames = kRun + 12 * kRunEntries;

// Entries from `kRun` on, then names; the container ends in a name without
// its NUL. Files take their names from a few offsets, the same one for long
// stretches, so that blocks of every kind are met.
Bytes Container(std::uint32_t seed, bool files, bool streamed_names) {
  std::mt19937 random(seed);
  Bytes bytes(kNames, 0);
  std::uint32_t offset = 0;
  for (std::uint32_t i = 0; i < kRunEntries; ++i) {
    const std::size_t at = kRun + 12 * i;
    if (random() % 200 == 0) offset = random() % 3 * 7;
    const bool file = files && random() % 3 != 0;
    fixture::PutBigEndian(bytes, at, file ? offset : 0x01000000);
    fixture::PutBigEndian(bytes, at + 4, random() % 0x100000);
    fixture::PutBigEndian(bytes, at + 8, random() % 16 == 0 ? 0 : random() % 0x9000);
  }
  if (files) bytes[kRun + 12 * 2500] = 2;  // neither file nor folder: ends every walk there
  // The walks' first names, from kNames on: some streamed audio, some not.
  if (streamed_names) {
    for (const char* name : {"0123456.PcM", "0123456.adp"})
      bytes.insert(bytes.end(), name, name + std::char_traits<char>::length(name) + 1);
  }
  const char* const names[] = {"", "a", "x.adp", "B.PcM", "long.pcmx", ".adp", "adp"};
  for (int i = 0; i < 40; ++i) {
    const std::string name = names[streamed_names ? random() % 7 : random() % 2 * 4];
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
  }
  bytes.insert(bytes.end(), {'n', '.', 'a', 'd', 'p'});
  return bytes;
}

TEST(FstWalkerTest, EveryWalkIsTheWalkMadeEntryByEntry) {
  const std::uint32_t whole = 0xFFFFFFF0;
  const struct {
    const char* what;
    bool files;
    bool streamed_names;
  } kinds[] = {{"folders alone", false, false},
               {"files with plain names", true, false},
               {"files with streamed-audio names", true, true}};
  for (const auto& kind : kinds) {
    const Bytes bytes = Container(7, kind.files, kind.streamed_names);
    const std::uint32_t names_at[] = {kNames, kNames + 3, kNames + 6,
                                      static_cast<std::uint32_t>(bytes.size() - 3), 0xFFFFFFF8};
    // Starts on each of three entry grids, across several block boundaries,
    // walked in a shuffled order by one walker.
    struct Walk {
      std::uint32_t fst, size, names_at;
    };
    std::vector<Walk> walks;
    for (std::uint32_t fst = kRun - 24; fst < kRun + 2400; fst += 4) {
      for (std::uint32_t size : {whole, 12 * 700u, 12 * 1500u + 5})
        for (std::uint32_t names : names_at) walks.push_back({fst, size, names});
    }
    std::shuffle(walks.begin(), walks.end(), std::mt19937(1));
    TMemorySource source(bytes);
    TBlockReader reader(source);
    TFstWalker walker(reader);
    for (const Walk& w : walks) {
      const TFstWalk walk = walker.Walk(w.fst, w.size, w.names_at);
      for (std::uint32_t total : {3u, 0x7FFEu, 0xFFFFFFFDu}) {
        const PlainWalk plain = WalkPlainly(bytes, w.fst, w.size, w.names_at, total);
        ASSERT_EQ(walk.files_count, plain.files) << kind.what << " at " << w.fst;
        ASSERT_EQ(walk.folders_count, plain.folders) << kind.what << " at " << w.fst;
        ASSERT_EQ(walk.files_size, plain.files_size) << kind.what << " at " << w.fst;
        ASSERT_EQ(walk.data_end, plain.data_end) << kind.what << " at " << w.fst;
        ASSERT_EQ(walk.TotalFrom(total), plain.total)
            << kind.what << " at " << w.fst << ", size " << w.size << ", names at " << w.names_at
            << ", from " << total;
      }
    }
  }
}

TEST(FstWalkerTest, WalksFromEveryEntryOfOneRunReadItAboutOnce) {
  // Folders from kRun to the end of the container; a walk from each of its
  // entries, the last first, then from the first on.
  const std::uint32_t entries = 100000;
  Bytes bytes(kRun, 0);
  bytes.resize(kRun + 12 * entries, 1);
  TMemorySource source(bytes);
  TBlockReader reader(source);
  TFstWalker walker(reader);
  for (std::uint32_t i = entries; i-- > 0;) {
    ASSERT_EQ(walker.Walk(kRun + 12 * i, 0xFFFFFFF0, 0).folders_count, entries - i);
  }
  for (std::uint32_t i = 0; i < entries; ++i) {
    const TFstWalk walk = walker.Walk(kRun + 12 * i, 12 * (entries - i) / 2, 0);
    ASSERT_EQ(walk.folders_count, (entries - i + 1) / 2);
    ASSERT_FALSE(walk.ended);
  }
  // The run once, and for each walk at most the 63 entries before its first
  // block and the 63 after its last: not the billions of a walk each.
  EXPECT_LE(walker.entries_read(), entries + 2 * entries * 126);
}

}  // namespace
