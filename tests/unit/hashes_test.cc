/*
 * Checks that THasher's size, CRC-32, MD5 and SHA-1 match the vectors in hash_vectors.h. Input is
 * given to it whole, in pieces of various sizes, or as runs of zeros from UpdateZeros. With
 * ZOLVANE_THREADS, the tests also count the threads it starts and ends through a counting starter.
 * THashingWriter must pass written bytes on to its inner writer and hash them, together with the
 * zeros that Finish adds up to the final size.
 */
#include "verify/hashes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "hash_vectors.h"
#include "output/hashing_writer.h"
#include "output/null_writer.h"
#include "recording_writer.h"
#ifdef ZOLVANE_THREADS
#include "counting_thread_starter.h"
#endif

namespace {

using hash_vectors::Expected;
using hash_vectors::Pattern;

// Each digest must equal the vector's lowercase hex text.
void ExpectHashes(const THashes& hashes, std::uint64_t size, const Expected& expected) {
  EXPECT_EQ(hashes.size, size);
  EXPECT_EQ(hashes.crc32, expected.crc32);
  EXPECT_EQ(hashes.md5, expected.md5);
  EXPECT_EQ(hashes.sha1, expected.sha1);
}

// Hashes `bytes` given in pieces of `piece` bytes.
THashes HashInPieces(const std::vector<std::uint8_t>& bytes, std::size_t piece) {
  THasher hasher;
  // The last piece may be shorter. For kLongSize (3158073 bytes) in pieces of 65536, that is 48
  // full pieces followed by 12345 bytes.
  for (std::size_t done = 0; done < bytes.size(); done += piece) {
    hasher.Update(bytes.data() + done, std::min(piece, bytes.size() - done));
  }
  return hasher.Finish();
}

TEST(HasherTest, KnownValues) {
  // A hasher finished without any Update gives size 0 and the digests of empty input.
  ExpectHashes(THasher().Finish(), 0, hash_vectors::kEmpty);
  const std::string abc = "abc";
  THasher hasher;
  hasher.Update(abc.data(), abc.size());
  ExpectHashes(hasher.Finish(), 3, hash_vectors::kAbc);
  ExpectHashes(HashInPieces(Pattern(1 << 20), 1 << 20), 1 << 20, hash_vectors::kPatternMiB);
}

// More than the hasher holds at once, in pieces that straddle its buffers.
TEST(HasherTest, ManyPiecesOfAnySize) {
  const std::size_t size = hash_vectors::kLongSize;
  const std::vector<std::uint8_t> bytes = Pattern(size);
  // 65537 gives odd-sized pieces. 5 << 20 is larger than the input, so all of it goes in a single
  // Update.
  for (const std::size_t piece : {1000, 65536, 65537, 5 << 20}) {
    SCOPED_TRACE(piece);
    ExpectHashes(HashInPieces(bytes, piece), size, hash_vectors::kPatternLong);
  }
  // 48 MiB: the buffers are filled again and again.
  THasher hasher;
  // 16 × 3158073 gives 50529168 bytes. No vector exists for this input, so only the size is
  // checked.
  for (int i = 0; i < 16; ++i) hasher.Update(bytes.data(), bytes.size());
  EXPECT_EQ(hasher.Finish().size, 16 * std::uint64_t{size});
}

TEST(HasherTest, Zeros) {
  const std::uint64_t size = hash_vectors::kZerosSize;
  THasher hasher;
  // Two runs of zeros, 2 bytes and then the rest, must hash the same as kZerosSize zeros taken at
  // once.
  hasher.UpdateZeros(2);
  hasher.UpdateZeros(size - 2);
  ExpectHashes(hasher.Finish(), size, hash_vectors::kZeros);
}

#ifdef ZOLVANE_THREADS
TEST(HasherTest, TheCallingThreadGivesTheSameHashesAndStartsNoThread) {
  const std::vector<std::uint8_t> bytes = Pattern(hash_vectors::kLongSize);
  TCountingStarter threads;
  THasher on_threads;
  // Both hashers get the same mixed sequence of bytes and zeros. The one built with false must
  // match the default hasher, and the counting starter must see no thread start.
  THasher on_caller(rtl::TThreading{false, threads.Starter()});
  for (THasher* hasher : {&on_threads, &on_caller}) {
    hasher->Update(bytes.data(), 65537);
    hasher->UpdateZeros(3 << 20);
    hasher->Update(bytes.data(), bytes.size());
  }
  const THashes expected = on_threads.Finish();
  const THashes hashes = on_caller.Finish();
  EXPECT_EQ(hashes.size, expected.size);
  EXPECT_EQ(hashes.crc32, expected.crc32);
  EXPECT_EQ(hashes.md5, expected.md5);
  EXPECT_EQ(hashes.sha1, expected.sha1);
  EXPECT_EQ(threads.started, 0);
}

TEST(HasherTest, DroppedUnfinishedItsThreadsEnd) {
  const std::vector<std::uint8_t> bytes = Pattern(20 << 20);
  TCountingStarter threads;
  {
    THasher hasher(rtl::TThreading{true, threads.Starter()});
    hasher.Update(bytes.data(), bytes.size());
  }
  // Destroying the hasher without calling Finish must still end all three threads it started.
  EXPECT_EQ(threads.started, 3);
  EXPECT_EQ(threads.ended, 3);
}

TEST(HasherTest, AThreadThatCannotStartIsAnErrorAndTheOthersEnd) {
  TCountingStarter threads;
  threads.failing = 2;
  // With failing set to 2, construction throws std::system_error and exactly one thread is
  // reported ended.
  EXPECT_THROW(THasher(rtl::TThreading{true, threads.Starter()}), std::system_error);
  EXPECT_EQ(threads.ended, 1);
}
#endif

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
  // The inner writer holds only the three written bytes. Finish(1000) is passed on to it, and the
  // hash also covers 997 padding zeros, which gives kAbcPadded.
  EXPECT_EQ(inner.bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(inner.finished_at, 1000u);
  ExpectHashes(writer.Hashes(), 1000, hash_vectors::kAbcPadded);
}

TEST(HashingWriterTest, HashesWithoutWriting) {
  TNullWriter none;
  // The bytes are still hashed even though the null writer drops them.
  THashingWriter writer(none);
  writer.Write("abc", 3);
  writer.Finish(3);
  ExpectHashes(writer.Hashes(), 3, hash_vectors::kAbc);
}

}  // namespace
