#include "gcmfile/image_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

TEST(ImageIndexTest, NextStartAboveAnyWithItsFirstEntry) {
  TImageIndex index;
  const std::pair<std::uint32_t, std::int32_t> entries[] = {
      {0x30000, 1}, {0x8000, 2}, {0x30000, 3}, {0xFFFFFFFF, 4}, {0x8000, 5}};
  for (auto [start, number] : entries) index.Add(start, number);
  index.Finish();
  EXPECT_EQ(index.size(), 3u);
  const struct {
    std::uint32_t above;
    std::uint64_t start;  // 0: none
    std::int32_t number;
  } cases[] = {{0, 0x8000, 2},
               {0x8000, 0x30000, 1},
               {0x8001, 0x30000, 1},
               {0x30000, 0xFFFFFFFF, 4},
               {0xFFFFFFFF, 0, 0}};
  for (const auto& c : cases) {
    const auto next = index.NextAfter(c.above);
    ASSERT_EQ(next.has_value(), c.start != 0) << c.above;
    if (!next) continue;
    EXPECT_EQ(next->start, c.start) << c.above;
    EXPECT_EQ(next->number, c.number) << c.above;
  }
}

TEST(ImageIndexTest, ManyBatchesKeepEachStartOnceWithItsFirstEntry) {
  // Starts from a range small enough that they repeat across the batches
  // merged, and large enough that the recent starts forget them; the
  // second entry names the first one's start again at once. Small batches
  // merge hundreds of times, and grow with the index.
  for (const std::uint32_t range : {1000u, 10000u, 40000u, 100000u}) {
    TImageIndex index(64);
    std::map<std::uint32_t, std::int32_t> first;
    std::map<std::uint32_t, int> entries;
    std::mt19937 random(range);
    std::uint32_t start = 0;
    for (std::int32_t number = 1; number <= 40000; ++number) {
      if (number != 2) start = 1 + random() % range;
      index.Add(start, number);
      first.emplace(start, number);
      ++entries[start];
    }
    index.Finish();
    ASSERT_EQ(index.size(), first.size()) << range;
    for (const auto& [kept_start, number] : first) {
      const TImageIndex::TEntries kept = index.EntriesOf(kept_start);
      ASSERT_EQ(kept.first, number) << kept_start;
      ASSERT_EQ(kept.named_again, entries[kept_start] > 1) << kept_start;
    }
    EXPECT_EQ(index.EntriesOf(range + 1).first, 0);
    for (std::uint32_t above = 0; above <= range; above += 1 + range / 5000) {
      const auto expected = first.upper_bound(above);
      const auto next = index.NextAfter(above);
      ASSERT_EQ(next.has_value(), expected != first.end()) << above;
      if (!next) continue;
      ASSERT_EQ(next->start, expected->first) << above;
      ASSERT_EQ(next->number, expected->second) << above;
    }
  }
}

}  // namespace
