#include "core/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that names are found in any letter case, including the accented É and é. A value set
// again under another case replaces the old one. Lookups still work after 20001 names in a table
// built with 4.
TEST(NameTableTest, FindsNamesWithoutRegardToCaseAndGrowsPastWhatWasExpected) {
  TNameTable<std::uint32_t> table(4);
  for (std::uint32_t i = 0; i < 20000; ++i) table.Set("Tale " + std::to_string(i) + ".iso", i);
  table.Set(
      "\xC3\x89"
      "cole.gcm",
      7);
  table.Set("TALE 5.ISO", 50);  // the same name: its value replaced
  for (std::uint32_t i = 0; i < 20000; ++i) {
    const std::uint32_t* value = table.Find("tale " + std::to_string(i) + ".iso");
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i == 5 ? 50u : i);
  }
  ASSERT_NE(table.Find("\xC3\xA9"
                       "COLE.GCM"),
            nullptr);
  EXPECT_EQ(table.Find("Tale 20000.iso"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);
}

}  // namespace
