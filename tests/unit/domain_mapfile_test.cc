#include "rescue/domain_mapfile.h"

#include <gtest/gtest.h>

#include "rescue/damage_map.h"

namespace {

// The mapfile that `areas` make, as text.
std::string Written(TDomainAreas& areas, std::uint64_t end) {
  TMemoryOutput file;
  areas.Write(file, end, "1.0");
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

TEST(DomainMapfileTest, MarksTheAreasRoundedOutToSectorsAndTheRestUntried) {
  TDomainAreas areas;
  // In any order, overlapping and touching.
  areas.Add({0x9000, 0x9010});
  areas.Add({0, 0x48});
  areas.Add({0x8000, 0x8800});
  areas.Add({0x8100, 0x8200});
  areas.Add({0x20000, 0x20000});  // empty
  const std::string text = Written(areas, 0x30000);
  EXPECT_EQ(text,
            "# Domain mapfile written by zolvane 1.0\n"
            "0x00000000     +               1\n"
            "0x00000000  0x00000800  +\n"
            "0x00000800  0x00007800  ?\n"
            "0x00008000  0x00000800  +\n"
            "0x00008800  0x00000800  ?\n"
            "0x00009000  0x00000800  +\n"
            "0x00009800  0x00026800  ?\n");
  // The tool reads it back as the mapfile it is.
  const std::optional<TDamageMap> map = TDamageMap::Parse(text);
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->MapEnd(), 0x30000u);
  // Areas past the end given reach as far as they go.
  areas.Add({0x40000, 0x40001});
  EXPECT_EQ(TDamageMap::Parse(Written(areas, 0x30000))->MapEnd(), 0x40800u);
}

TEST(DomainMapfileTest, ManySmallAreasAreJoinedAsTheyCome) {
  TDomainAreas areas;
  for (std::uint64_t i = 0; i < 100000; ++i) areas.Add({i * 100, i * 100 + 1});
  ASSERT_EQ(areas.Areas().size(), 1u);
  EXPECT_EQ(areas.Areas().front(), (TByteRange{0, 100000 * 100 / 2048 * 2048 + 2048}));
}

}  // namespace
