/*
 * Checks TCisoWriter by feeding images through WriteThrough, reading the output back with ReadCiso
 * and comparing it with the image padded to whole blocks. It also checks that Finish refuses an
 * end the block map cannot hold, and an end that lies before the bytes already written.
 */
#include "output/ciso_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "failing_source.h"
#include "formats/format_readers.h"
#include "formats/write_through.h"
#include "output/format_limit.h"

namespace {

using formats::Bytes;
constexpr std::size_t kBlock = TCisoWriter::kBlockSize;

TEST(CisoWriterTest, StoresTheBlocksThatHoldData) {
  // Six blocks, the last holding 100 bytes. Blocks 0 and 2 are all zeros and are skipped, and
  // block 3 keeps one nonzero byte, so blocks 1, 3, 4 and 5 are stored: four in all.
  Bytes sparse = PatternedBytes(5 * kBlock + 100);
  std::fill(sparse.begin(), sparse.begin() + kBlock, 0);                   // block 0: zeros
  std::fill(sparse.begin() + 2 * kBlock, sparse.begin() + 4 * kBlock, 0);  // blocks 2 and 3
  sparse[3 * kBlock + 5] = 1;                                              // but for one byte
  struct Case {
    const char* name;
    Bytes image;
    std::uint64_t extra_zeros;  // passed to Finish beyond the image
    std::size_t stored_blocks;
  } cases[] = {
      {"blocks of zeros skipped, the last one partial", sparse, 0, 4},
      {"zeros to the end cost nothing", PatternedBytes(kBlock), 9 * kBlock + 3, 1},
      {"a small image", PatternedBytes(1000), 0, 1},
      {"nothing", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryOutput out;
    TCisoWriter writer(out);
    formats::WriteThrough(writer, c.image, c.image.size() + c.extra_zeros);
    const Bytes ciso = out.Bytes();
    // Only the header and the stored blocks take space; zeros passed to Finish past the image add
    // no block.
    EXPECT_EQ(ciso.size(), sizeof(ciso::THeader) + c.stored_blocks * kBlock);
    std::uint32_t block_size = 0;
    Bytes blocks;
    ASSERT_NO_THROW(blocks = formats::ReadCiso(ciso, block_size));
    EXPECT_EQ(block_size, kBlock);
    // The image, then zeros to the end of its last block.
    Bytes expected = c.image;
    expected.resize((c.image.size() + kBlock - 1) / kBlock * kBlock, 0);
    EXPECT_TRUE(blocks == expected);
  }
}

TEST(CisoWriterTest, RefusesWhatTheMapCannotHold) {
  TMemoryOutput out;
  TCisoWriter writer(out);
  try {
    // One byte past kMaxBlocks whole blocks needs one block more than the map has room for.
    writer.Finish(std::uint64_t{ciso::kMaxBlocks} * kBlock + 1);
    ADD_FAILURE() << "no error";
  } catch (const EFormatLimit& error) {
    EXPECT_STREQ(error.what(), "A CISO holds at most 32760 blocks of 2 MiB");
  }
}

TEST(CisoWriterTest, RefusesAnEndBeforeTheBytesWritten) {
  TMemoryOutput out;
  TCisoWriter writer(out);
  writer.Write("0123456789", 10);
  EXPECT_THROW(writer.Finish(9), std::invalid_argument);
}

}  // namespace
