// Mapfiles that GNU ddrescue writes itself: its test mode (-H) rescues a file
// as if the areas of a map of bad areas could not be read, so each rescue
// gives a real mapfile beside the image it made. The mapfile read back names
// the bad areas, and a salvaging read of the image fills exactly those
// sectors and gives every other byte as rescued.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "interop/disc_tools.h"
#include "rescue/damage_map.h"
#include "rescue/salvaging_read.h"

namespace {

using Ranges = std::vector<TByteRange>;

constexpr std::uint64_t kSize = 0x100000;
// Two bad areas: one sector, and two sectors across a 4 KiB boundary.
const char kBadAreas[] =
    "0 +\n0 0x10000 +\n0x10000 0x800 -\n0x10800 0x2F800 +\n"
    "0x40000 0x1000 -\n0x41000 0xBF000 +\n";

struct Rescue {
  const char* name;
  std::vector<std::string> options;
  Ranges bad;
};

const Rescue kRescues[] = {
    {"finished", {}, {{0x10000, 0x10800}, {0x40000, 0x41000}, {kSize, UINT64_MAX}}},
    // Without scraping, the bad areas hold non-scraped blocks among bad sectors.
    {"not scraped", {"-n"}, {{0x10000, 0x10800}, {0x40000, 0x41000}, {kSize, UINT64_MAX}}},
    // Stopped early: the rest is still to try.
    {"a part of the input", {"-s", "0x30000"}, {{0x10000, 0x10800}, {0x30000, UINT64_MAX}}},
};

TEST(DdrescueTest, MapfilesOfRealRescuesNameTheBadAreas) {
  const std::string ddrescue = interop::Ddrescue();
  if (ddrescue.empty()) GTEST_SKIP() << "GNU ddrescue is not installed (Debian: gddrescue)";
  std::string input(kSize, '\0');
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 13 + i / 509 + 1);
  for (const Rescue& rescue : kRescues) {
    SCOPED_TRACE(rescue.name);
    e2e::TempDir dir;
    e2e::WriteFile(dir.Path("bad.map"), kBadAreas);
    e2e::WriteFile(dir.Path("in.bin"), input);
    std::vector<std::string> command = {ddrescue, "-q"};
    command.insert(command.end(), rescue.options.begin(), rescue.options.end());
    command.insert(command.end(), {"-H", "bad.map", "in.bin", "out.bin", "out.map"});
    const ToolRun run = RunProgram(command, dir.Root());
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const std::optional<TDamageMap> map = TDamageMap::Load(dir.Path("out.map"));
    ASSERT_TRUE(map.has_value()) << e2e::ReadFile(dir.Path("out.map"));
    EXPECT_EQ(map->BadRanges(), rescue.bad) << e2e::ReadFile(dir.Path("out.map"));

    // The image is as long as the input only where the rescue went to its end.
    TFileSource image(dir.Path("out.bin"));
    const auto size = static_cast<std::size_t>(image.Size());
    std::vector<std::uint8_t> read(size);
    const Ranges unreadable = ReadSalvaging(image, *map, 0, read.data(), size);
    EXPECT_EQ(unreadable, map->UnreadableSectors(0, size));
    for (std::size_t i = 0; i < size; ++i) {
      const bool lost = std::any_of(unreadable.begin(), unreadable.end(),
                                    [&](const TByteRange& r) { return i >= r.start && i < r.end; });
      ASSERT_EQ(read[i], lost ? 0 : static_cast<std::uint8_t>(input[i])) << std::hex << i;
    }
  }
}

}  // namespace
