// The copy loop against a writer that records, and declines the system's
// range copy as most formats do.
#include "gcmfile/image_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recording_writer.h"
#include "rtl/errors.h"

namespace {

struct CopyCase {
  const char* name;
  std::uint64_t container_size;
  std::uint32_t offset;
  std::uint64_t extracted_size;
  std::uint64_t written;                // bytes the writer gets through Write
  std::vector<std::uint64_t> progress;  // the counts told, each with the extracted size
};

TEST(ImageCopyTest, WritesTheImageAndTellsEveryBlock) {
  constexpr std::uint64_t kBlock = kCopyBlockSize;
  const CopyCase cases[] = {
      // The last block ends where the container does.
      {"all held",
       0x1000 + 2 * kBlock + 10,
       0x1000,
       2 * kBlock + 10,
       2 * kBlock + 10,
       {kBlock, 2 * kBlock, 2 * kBlock + 10}},
      {"whole blocks", 3 * kBlock, kBlock, 2 * kBlock, 2 * kBlock, {kBlock, 2 * kBlock}},
      // The last block is read whole where the container holds more; the count
      // stops at the image's end.
      {"more behind", 0x1000 + 4 * kBlock, 0x1000, kBlock + 1, kBlock + 1, {kBlock, kBlock + 1}},
      // What the container lacks comes as zeros from Finish; the end is told
      // once more when the container runs out.
      {"cut short",
       0x1000 + kBlock + 5,
       0x1000,
       3 * kBlock,
       kBlock + 5,
       {kBlock, kBlock + 5, kBlock + 5}},
      {"nothing held", 0x1000, 0x1000, 100, 0, {0}},
      {"empty image", 0x1000, 0x800, 0, 0, {0}},
  };
  for (const CopyCase& c : cases) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(c.container_size));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    TMemorySource container(data);
    TGcmInfo info;
    info.Offset = c.offset;
    info.ExtractedSize = c.extracted_size;
    TRecordingWriter writer;
    std::vector<std::uint64_t> told;
    CopyImage(container, c.container_size, info, writer, TCopySettings{},
              [&](std::uint64_t copied, std::uint64_t total) {
                EXPECT_EQ(total, c.extracted_size) << c.name;
                told.push_back(copied);
              });
    EXPECT_EQ(writer.bytes.size(), c.written) << c.name;
    EXPECT_TRUE(std::equal(writer.bytes.begin(), writer.bytes.end(), data.begin() + c.offset))
        << c.name;
    EXPECT_EQ(writer.finished_at, c.extracted_size) << c.name;
    EXPECT_EQ(told, c.progress) << c.name;
  }
}

TEST(ImageCopyTest, AContainerThatShrankIsAReadFailure) {
  TMemorySource container(std::vector<std::uint8_t>(100));
  TGcmInfo info;
  info.ExtractedSize = 1000;
  TRecordingWriter writer;
  // The plan was made when the container held 1000 bytes.
  EXPECT_THROW(CopyImage(container, 1000, info, writer, TCopySettings{},
                         [](std::uint64_t, std::uint64_t) {}),
               EImageReadError);
}

}  // namespace
