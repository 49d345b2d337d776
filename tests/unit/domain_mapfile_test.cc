#include "rescue/domain_mapfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "rescue/damage_map.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DomainMapfileTest, MarksTheAreasRoundedOutToSectorsAndTheRestUntried) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zolvane-domain-" + std::to_string(std::random_device()()) + ".map");
  TDomainAreas areas;
  // In any order, overlapping and touching.
  areas.Add({0x9000, 0x9010});
  areas.Add({0, 0x48});
  areas.Add({0x8000, 0x8800});
  areas.Add({0x8100, 0x8200});
  areas.Add({0x20000, 0x20000});  // empty
  areas.Write(path.string(), 0x30000, "1.0");
  EXPECT_EQ(ReadAll(path),
            "# Domain mapfile written by zolvane 1.0\n"
            "0x00000000     +               1\n"
            "0x00000000  0x00000800  +\n"
            "0x00000800  0x00007800  ?\n"
            "0x00008000  0x00000800  +\n"
            "0x00008800  0x00000800  ?\n"
            "0x00009000  0x00000800  +\n"
            "0x00009800  0x00026800  ?\n");
  // The tool reads it back as the mapfile it is.
  const std::optional<TDamageMap> map = TDamageMap::Load(path.string());
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->MapEnd(), 0x30000u);
  // Areas past the end given reach as far as they go.
  areas.Add({0x40000, 0x40001});
  areas.Write(path.string(), 0x30000, "1.0");
  EXPECT_EQ(TDamageMap::Load(path.string())->MapEnd(), 0x40800u);
  std::filesystem::remove(path);
}

TEST(DomainMapfileTest, ManySmallAreasAreJoinedAsTheyCome) {
  TDomainAreas areas;
  for (std::uint64_t i = 0; i < 100000; ++i) areas.Add({i * 100, i * 100 + 1});
  ASSERT_EQ(areas.Areas().size(), 1u);
  EXPECT_EQ(areas.Areas().front(), (TByteRange{0, 100000 * 100 / 2048 * 2048 + 2048}));
}

}  // namespace
