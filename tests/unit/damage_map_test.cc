/*
 * Tests TDamageMap, which reads a rescue mapfile into the byte ranges not yet good and answers,
 * for a span, which bytes and which sectors are damaged. Parse gives no value for text that is not
 * a mapfile, and BadRanges lists half-open ranges, the last open to UINT64_MAX past the map's end.
 * IsUnreadable and ReadErrorOf judge the bytes, while UnreadableSectors and CountSectors judge
 * whole sectors, telling bytes marked "-" from those not finished. Load must agree with Parse on a
 * file read in pieces.
 */
#include "rescue/damage_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "io_error_code.h"

namespace {

using Ranges = std::vector<TByteRange>;
// End of a bad range that runs past the map's last block: the bytes beyond it are not rescued.
constexpr std::uint64_t kEnd = UINT64_MAX;

struct MapCase {
  const char* name;
  std::string text;
  std::optional<Ranges> bad;  // none: no mapfile
};

// In the first case the blocks marked -, /, * and ? run from 0x10000 for
// 0x800+0x1000+0x800+0x2000, ending at 0x14000; the rest is good up to 0x20000 and bad beyond.
// Gaps count as bad, overlaps let bad win, empty blocks vanish, and a block must end below 2^63:
// 0x7FFFFFFFFFFFFFFE plus 1 loads, 0x7FFFFFFFFFFFFFFF plus 1 does not.
const MapCase kMapCases[] = {
    {"as ddrescue writes it",
     "# Mapfile. Created by GNU ddrescue version 1.27\n"
     "# Command line: ddrescue -d /dev/sr0 multi.gcm multi.map\n"
     "# current_pos  current_status  current_pass\n"
     "0x00010000     ?               1\n"
     "#      pos        size  status\n"
     "0x00000000  0x00010000  +\n"
     "0x00010000  0x00000800  -\n"
     "0x00010800  0x00001000  /\n"
     "0x00011800  0x00000800  *\n"
     "0x00012000  0x00002000  ?\n"
     "0x00014000  0x0000C000  +\n",
     Ranges{{0x10000, 0x14000}, {0x20000, kEnd}}},
    {"finished", "0x20000 + 1\n0x0 0x20000 +\n", Ranges{{0x20000, kEnd}}},
    {"decimal, hexadecimal and octal", "0 + 1\n0 4096 +\n4096 0X800 -\n014000 02000 +\n",
     Ranges{{4096, 6144}, {0x1C00, kEnd}}},
    {"blank lines, blanks and comments after fields",
     "\n# head\n\n  0x0\t+ 7  # the status\r\n\n0 0x800 + # good\r\n  # note\n0x800 0x800 +",
     Ranges{{0x1000, kEnd}}},
    {"a status line without its pass", "0 +\n0 0x800 +\n", Ranges{{0x800, kEnd}}},
    {"filling and generating", "0 F 2\n0 0x800 +\n", Ranges{{0x800, kEnd}}},
    {"the status line alone", "0 ? 1\n", Ranges{{0, kEnd}}},
    {"out of order", "0 + 1\n0x1000 0x800 +\n0x800 0x800 -\n0 0x800 +\n",
     Ranges{{0x800, 0x1000}, {0x1800, kEnd}}},
    {"overlapping: bad wins", "0 + 1\n0 0x2000 +\n0x800 0x100 -\n0x1F00 0x200 *\n",
     Ranges{{0x800, 0x900}, {0x1F00, kEnd}}},
    {"a gap between blocks", "0 + 1\n0 0x800 +\n0x1000 0x800 +\n",
     Ranges{{0x800, 0x1000}, {0x1800, kEnd}}},
    {"an empty block", "0 + 1\n0 0x800 +\n0x800 0 -\n0x800 0x800 +\n", Ranges{{0x1000, kEnd}}},
    {"the largest position", "0 + 1\n0x7FFFFFFFFFFFFFFE 1 +\n",
     Ranges{{0, 0x7FFFFFFFFFFFFFFE}, {0x7FFFFFFFFFFFFFFF, kEnd}}},
    {"empty", "", std::nullopt},
    {"comments alone", "# Mapfile\n# nothing else\n", std::nullopt},
    {"prose", "Dear diary,\n", std::nullopt},
    {"a container", std::string("COBRAMB1\0\0\0\0", 12), std::nullopt},
    {"a NUL in a field", std::string("0 + 1\n0 0x8\0 +\n", 15), std::nullopt},
    {"an unknown status", "0 X 1\n", std::nullopt},
    {"pass zero", "0 + 0\n", std::nullopt},
    {"a pass in hexadecimal", "0 + 0x1\n", std::nullopt},
    {"a status line of one field", "0\n", std::nullopt},
    {"a block of two fields", "0 + 1\n0 0x800\n", std::nullopt},
    {"a block of four fields", "0 + 1\n0 0x800 + 1\n", std::nullopt},
    {"a block marked filling", "0 + 1\n0 0x800 F\n", std::nullopt},
    {"a suffix", "0 + 1\n0 0x800u +\n", std::nullopt},
    {"a sign", "0 + 1\n-1 0x800 +\n", std::nullopt},
    {"a '#' inside a field", "0 + 1\n0 0x800 +#x\n", std::nullopt},
    {"hexadecimal without digits", "0 + 1\n0x 0x800 +\n", std::nullopt},
    {"an octal 8", "0 + 1\n08 0x800 +\n", std::nullopt},
    {"a position past 2^63", "0 + 1\n0x8000000000000000 1 +\n", std::nullopt},
    {"a block past 2^63", "0 + 1\n0x7FFFFFFFFFFFFFFF 1 +\n", std::nullopt},
    {"a field too long", "0 + 1\n" + std::string(65, '0') + " 1 +\n", std::nullopt},
};

// Text that Parse refuses must have no expected ranges, and text it reads must give exactly those
// ranges.
TEST(DamageMapTest, ParsesMapfiles) {
  for (const MapCase& c : kMapCases) {
    SCOPED_TRACE(c.name);
    const std::optional<TDamageMap> map = TDamageMap::Parse(c.text);
    ASSERT_EQ(map.has_value(), c.bad.has_value());
    if (map) {
      EXPECT_EQ(map->BadRanges(), *c.bad);
    }
  }
}

// Finished but for one byte at 0x1900, one at 0x3000 and one at 0x3FFF, up to
// 0x5000.
const char kThreeBadBytes[] =
    "0 - 1\n"
    "0x0 0x1900 +\n0x1900 0x1 -\n0x1901 0x16FF +\n"
    "0x3000 0x1 *\n0x3001 0xFFE +\n0x3FFF 0x1 /\n0x4000 0x1000 +\n";

TEST(DamageMapTest, TellsUnreadableBytesAndSectors) {
  const TDamageMap map = TDamageMap::Parse(kThreeBadBytes).value();
  struct Case {
    std::uint64_t position;
    std::uint64_t size;
    bool unreadable;
    Ranges sectors;
  };
  // Sectors are 0x800 bytes, and each range returned is a sector holding a bad byte, cut to the
  // span asked: 0 plus 0x1901 gives 0x1800..0x1901, and the bytes at 0x3000 and 0x3FFF join two
  // neighbouring sectors into 0x3000..0x4000. IsUnreadable looks at the bytes alone, so it gives
  // false at 0x1A00 even though that sector is listed.
  const Case cases[] = {
      {0, 0x1800, false, {}},
      {0, 0x1901, true, {{0x1800, 0x1901}}},
      {0, 0x5000, true, {{0x1800, 0x2000}, {0x3000, 0x4000}}},
      {0x1A00, 0x10, false, {{0x1A00, 0x1A10}}},  // a good byte of a bad sector
      {0x2800, 0x1000, true, {{0x3000, 0x3800}}},
      {0x4000, 0x1000, false, {}},
      {0x4F00, 0x200, true, {{0x5000, 0x5100}}},  // beyond the map's range
      {0x1900, 0, false, {}},
      {0x7000, kEnd, true, {{0x7000, kEnd}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.position << "+" << c.size);
    EXPECT_EQ(map.IsUnreadable(c.position, c.size), c.unreadable);
    EXPECT_EQ(map.UnreadableSectors(c.position, c.size), c.sectors);
  }
}

// Unreadable ("-") is told from not finished ("*", "/", "?", beyond the
// map) by the sector: one "-" byte makes its sector unreadable.
TEST(DamageMapTest, TellsUnreadableFromUnfinished) {
  const TDamageMap map = TDamageMap::Parse(kThreeBadBytes).value();
  struct Case {
    std::uint64_t position;
    std::uint64_t size;
    int read_error;
    TSectorCounts counts;  // of the sectors those bytes touch
  };
  // ReadErrorOf goes by bytes, with unreadable winning over unfinished across 0 plus 0x5000; the
  // counts go by sectors, there one unreadable at 0x1800 and two unfinished, at 0x3000 and 0x3800.
  const Case cases[] = {
      {0, 0x1800, 0, {0, 0}},
      {0x1900, 1, kErrorInsideBadArea, {1, 0}},
      {0x1A00, 0x10, 0, {1, 0}},  // a good byte of an unreadable sector
      {0x3000, 1, kErrorNotYetRescued, {0, 1}},
      {0x0, 0x5000, kErrorInsideBadArea, {1, 2}},
      {0x1800, 0x3000, kErrorInsideBadArea, {1, 2}},
      {0x4F00, 0x200, kErrorNotYetRescued, {0, 1}},  // beyond the map's range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.position << "+" << c.size);
    EXPECT_EQ(map.ReadErrorOf(c.position, c.size), c.read_error);
    const TSectorCounts counts = map.CountSectors(map.UnreadableSectors(c.position, c.size));
    EXPECT_EQ(counts.unreadable, c.counts.unreadable);
    EXPECT_EQ(counts.unfinished, c.counts.unfinished);
  }
  // Sectors that failed a real read are unreadable wherever they lie.
  const TSectorCounts read_failures = map.CountSectors({{0, 0x800}, {0x3000, 0x3800}});
  EXPECT_EQ(read_failures.unreadable, 1u);
  EXPECT_EQ(read_failures.unfinished, 1u);
  // The map ends where its last block does, at 0x4000 plus 0x1000. NextBadArea gives the first bad
  // range at or after a position, or the open range past the map's end; a map without a mapfile
  // gives an empty range at kEnd.
  EXPECT_EQ(map.MapEnd(), 0x5000u);
  EXPECT_EQ(map.NextBadArea(0x3000), (TByteRange{0x3000, 0x3001}));
  EXPECT_EQ(map.NextBadArea(0x2000), (TByteRange{0x3000, 0x3001}));
  EXPECT_EQ(map.NextBadArea(0x6000), (TByteRange{0x5000, kEnd}));
  EXPECT_EQ(TDamageMap().NextBadArea(0), (TByteRange{kEnd, kEnd}));
  // A container that ends inside a sector: the bytes it lacks are no damage,
  // but they are still not rescued.
  TDamageMap cut = map;
  // Bytes from 0x4F00 to the sector's end at 0x5000 no longer count, while the range past the
  // map's end still does.
  cut.SetDataEnd(0x4F00);
  EXPECT_TRUE(cut.UnreadableSectors(0x4000, 0xF00).empty());
  EXPECT_EQ(cut.UnreadableSectors(0x4000, 0x1800), (Ranges{{0x5000, 0x5800}}));
  EXPECT_EQ(cut.ReadErrorOf(0x5000, 1), kErrorNotYetRescued);
}

// A rescue's first pass leaves finished and untried areas only, as a domain
// mapfile holds: every state, with or without comment lines, reads as a map.
TEST(DamageMapTest, ReadsAMapfileOfAnyStates) {
  // Each text holds a status line and at least one block, and one whose every block is untried
  // still reads.
  const char* const cases[] = {
      "0 + 1\n0 0x800 +\n0x800 0x800 ?\n",
      "# Rescue Logfile. Created by GNU ddrescue\n0 ? 1\n0 0x800 ?\n",
      "0 + 1\n0 0x800 +\n0x800 0x800 -\n",
      "0 / 2\n0 0x800 +\n",
      kThreeBadBytes,
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(TDamageMap::Parse(text).has_value());
  }
}

TEST(DamageMapTest, WithoutAMapfileNothingIsUnreadable) {
  // A default-built map stands for having no mapfile.
  const TDamageMap map;
  EXPECT_FALSE(map.IsUnreadable(0, kEnd));
  EXPECT_TRUE(map.UnreadableSectors(0, kEnd).empty());
}

class DamageMapFileTest : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }
  std::string Write(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    return path_.string();
  }
  // The test's name and a random number keep the files of separate tests and runs apart.
  std::filesystem::path path_ =
      std::filesystem::temp_directory_path() /
      ("zolvane-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
       "-" + std::to_string(std::random_device()()) + ".map");
};

TEST_F(DamageMapFileTest, LoadsAMapfileInPieces) {
  // Longer than a piece, with blocks and comments across the pieces' seams.
  std::string text = "0x0 ? 1\n";
  // Every third block, starting with the first, is bad, so bad ranges and comments fall on both
  // sides of the piece seams.
  for (std::uint64_t i = 0; i < 5000; ++i) {
    text += "# block " + std::to_string(i) + "\n";
    std::ostringstream block;
    block << std::hex << "0x" << i * 0x1000 << " 0x1000 " << (i % 3 == 0 ? "-" : "+") << "\n";
    text += block.str();
  }
  ASSERT_GT(text.size(), 128u * 1024);
  const std::optional<TDamageMap> loaded = TDamageMap::Load(Write(text));
  ASSERT_TRUE(loaded.has_value());
  // Loading in pieces must give the same ranges as parsing the whole text at once.
  EXPECT_EQ(loaded->BadRanges(), TDamageMap::Parse(text)->BadRanges());
}

TEST_F(DamageMapFileTest, TellsAFileThatIsNoMapfile) {
  // A file that reads but is no mapfile gives no value rather than an error.
  EXPECT_FALSE(TDamageMap::Load(Write("COBRAMB1")).has_value());
}

TEST_F(DamageMapFileTest, AFileThatCannotBeReadIsAnIoError) {
  // Nothing was written to path_, so loading it fails and raises a nonzero I/O error code.
  EXPECT_NE(IoErrorCodeOf([&] { TDamageMap::Load(path_.string()); }), 0);
}

}  // namespace
