#include "verify/hashes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "counting_thread_starter.h"
#include "output/hashing_writer.h"
#include "output/null_writer.h"
#include "recording_writer.h"

namespace {

// The values of Python's zlib.crc32, hashlib.md5 and hashlib.sha1.
struct Expected {
  const char* crc32;
  const char* md5;
  const char* sha1;
};

void ExpectHashes(const THashes& hashes, std::uint64_t size, const Expected& expected) {
  EXPECT_EQ(hashes.size, size);
  EXPECT_EQ(hashes.crc32, expected.crc32);
  EXPECT_EQ(hashes.md5, expected.md5);
  EXPECT_EQ(hashes.sha1, expected.sha1);
}

// bytes((i * 7 + i // 256) % 256 for i in range(size))
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

// Hashes `bytes` given in pieces of `piece` bytes.
THashes HashInPieces(const std::vector<std::uint8_t>& bytes, std::size_t piece) {
  THasher hasher;
  for (std::size_t done = 0; done < bytes.size(); done += piece) {
    hasher.Update(bytes.data() + done, std::min(piece, bytes.size() - done));
  }
  return hasher.Finish();
}

TEST(HasherTest, KnownValues) {
  ExpectHashes(
      THasher().Finish(), 0,
      {"00000000", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"});
  const std::string abc = "abc";
  THasher hasher;
  hasher.Update(abc.data(), abc.size());
  ExpectHashes(
      hasher.Finish(), 3,
      {"352441c2", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"});
  ExpectHashes(
      HashInPieces(Pattern(1 << 20), 1 << 20), 1 << 20,
      {"a2dcf263", "85bfb9943e6f0cb09f0f52679e9eac2b", "a7ccc30ac12dc8d83d6f612100bc4fc6ed0c5a12"});
}

// More than the hasher holds at once, in pieces that straddle its buffers.
TEST(HasherTest, ManyPiecesOfAnySize) {
  const std::size_t size = 3 * (1 << 20) + 12345;
  const Expected expected = {"f7441d98", "033143d6fa7140dc958d6aca00033888",
                             "3d991aad52bd7f774d7a793dca3f8438866cfe1e"};
  const std::vector<std::uint8_t> bytes = Pattern(size);
  for (const std::size_t piece : {1000, 65536, 65537, 5 << 20}) {
    SCOPED_TRACE(piece);
    ExpectHashes(HashInPieces(bytes, piece), size, expected);
  }
  // 48 MiB: the buffers are filled again and again.
  THasher hasher;
  for (int i = 0; i < 16; ++i) hasher.Update(bytes.data(), bytes.size());
  EXPECT_EQ(hasher.Finish().size, 16 * std::uint64_t{size});
}

TEST(HasherTest, Zeros) {
  const std::uint64_t size = 5 * (1 << 20) + 3;
  THasher hasher;
  hasher.UpdateZeros(2);
  hasher.UpdateZeros(size - 2);
  ExpectHashes(
      hasher.Finish(), size,
      {"d398673f", "c5f14e7c85a8aa21a6378cc0cfe5e9b5", "b98f52ea2ef1a1ea089833c7b78820b4f872388a"});
}

TEST(HasherTest, DroppedUnfinishedItsThreadsEnd) {
  const std::vector<std::uint8_t> bytes = Pattern(20 << 20);
  TCountingStarter threads;
  {
    THasher hasher(threads.Starter());
    hasher.Update(bytes.data(), bytes.size());
  }
  EXPECT_EQ(threads.started, 3);
  EXPECT_EQ(threads.ended, 3);
}

TEST(HasherTest, AThreadThatCannotStartIsAnErrorAndTheOthersEnd) {
  TCountingStarter threads;
  threads.failing = 2;
  EXPECT_THROW(THasher(threads.Starter()), std::system_error);
  EXPECT_EQ(threads.ended, 1);
}

TEST(HashingWriterTest, HashesWhatItPassesOnAndThePaddingToTheEnd) {
  TRecordingWriter inner;
  THashingWriter writer(inner);
  const std::string path = ::testing::TempDir() + "hashing_writer_source";
  std::ofstream(path, std::ios::binary) << "abc";
  rtl::TFile source = rtl::TFile::OpenRead(path);
  EXPECT_EQ(writer.CopyFrom(source, 0, 3), 0u);  // every byte comes through Write
  writer.Write("ab", 2);
  writer.Write("c", 1);
  writer.Finish(1000);
  EXPECT_EQ(inner.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(inner.finished_at, 1000u);
  ExpectHashes(
      writer.Hashes(), 1000,
      {"f7d702dc", "bfd52f2b85d6f8487c27c1b4972f02ad", "90f4e87b2ec3e853d3ec31b13bddb1f6370500a6"});
}

TEST(HashingWriterTest, HashesWithoutWriting) {
  TNullWriter none;
  THashingWriter writer(none);
  writer.Write("abc", 3);
  writer.Finish(3);
  ExpectHashes(
      writer.Hashes(), 3,
      {"352441c2", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"});
}

}  // namespace
