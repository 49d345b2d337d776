/*
 * Checks TRvzWriter by writing images through it in pieces, reading the RVZ back with
 * formats::ReadRvz and comparing. Other tests bound the output size for zeros, junk and random
 * data. Finish takes the full image size, which may pass the bytes written; the gap reads back as
 * zeros. Cases vary the piece size and the settings, whose case names speak of group size and
 * thread count.
 */
#include "output/rvz_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>

#include "fixture/gcm_fixture.h"
#include "formats/format_readers.h"
#include "formats/junk_disc.h"
#include "formats/write_through.h"
#ifdef ZOLVANE_THREADS
#include "counting_thread_starter.h"
#endif

namespace {

using formats::Bytes;
constexpr std::size_t kChunk = 0x20000;

// A seeded mt19937 gives the same bytes on every run, so a failure repeats; each byte is the low 8
// bits of one draw.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 engine(seed);
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(engine());
  return bytes;
}

// The image written through the writer in pieces of `piece` bytes, ended at
// `size`; the RVZ file it gave.
Bytes WriteRvz(const Bytes& image, std::size_t piece, std::uint64_t size, TRvzSettings settings,
               const rtl::TThreading& threading = {}) {
  TMemoryOutput out;
  TRvzWriter writer(out, settings, threading);
  formats::WriteThrough(writer, image, size, piece);
  return out.Bytes();
}

// A disc image built by the fixture, with two DOL text sections and three files in a two-level
// tree.
Bytes FixtureDisc() {
  fixture::GcmImage image;
  image.dol_text_sizes = {0x1000, 0x400};
  image.root = {fixture::FstNode::File("movie.thp", 300000),
                fixture::FstNode::Directory("data", {fixture::FstNode::File("a.bin", 70000),
                                                     fixture::FstNode::File("b.bin", 5)})};
  return fixture::BuildGcm(image).bytes;
}

TEST(RvzWriterTest, GivesBackTheImageFollowedByZeros) {
  // Two and a half kChunk of random bytes: the first kChunk all zero, the second zero after its
  // first 10 bytes.
  Bytes holes = RandomBytes(kChunk * 5 / 2, 3);
  std::fill(holes.begin(), holes.begin() + kChunk, 0);                    // a first group of zeros
  std::fill(holes.begin() + kChunk + 10, holes.begin() + 2 * kChunk, 0);  // zeros but for a few
  struct Case {
    const char* name;
    Bytes image;
    std::size_t piece;
    std::uint64_t extra_zeros;  // passed to Finish beyond the image
    TRvzSettings settings;
  } cases[] = {
      {"a fixture disc", FixtureDisc(), 65536, 0, {}},
      {"random bytes in odd pieces", RandomBytes(3 * kChunk + 5, 1), 7777, 0, {5, kChunk, 3}},
      {"whole groups, one thread", RandomBytes(4 * kChunk, 2), 65536, 0, {5, kChunk, 1}},
      {"groups of zeros, and zeros to the end", holes, 65536, 3 * kChunk + 17, {}},
      {"zeros from a group's start", RandomBytes(2 * kChunk, 4), kChunk, 1, {}},
      {"small groups", RandomBytes(200000, 5), 1000, 0, {1, 0x8000, 2}},
      {"junk in small groups",
       formats::WithJunk(FixtureDisc(), (4 << 20) + 5),
       5000,
       0,
       {5, 0x8000, 2}},
      {"one byte past the disc head", RandomBytes(0x81, 6), 1, 0, {}},
      {"within the disc head", RandomBytes(0x40, 7), 3, 0x20, {}},
      {"nothing", {}, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Finish gets the image size plus extra_zeros, and the expected image is padded with that many
    // zeros, for the holes case 3 * kChunk + 17 more.
    const std::uint64_t size = c.image.size() + c.extra_zeros;
    const Bytes rvz = WriteRvz(c.image, c.piece, size, c.settings);
    Bytes expected = c.image;
    expected.resize(size, 0);
    Bytes iso;
    // ASSERT ends this case if reading fails, so a file that cannot be read is not also compared.
    ASSERT_NO_THROW(iso = formats::ReadRvz(rvz));
    EXPECT_TRUE(iso == expected);
  }
}

#ifdef ZOLVANE_THREADS
// With threading off and a counting starter given, the file must match the default run byte for
// byte while the starter counts no thread.
TEST(RvzWriterTest, TheCallingThreadWritesTheSameBytesAndStartsNoThread) {
  const Bytes disc = formats::WithJunk(FixtureDisc(), (4 << 20) + 5);
  const std::uint64_t size = disc.size() + 3 * kChunk + 17;
  const TRvzSettings settings{5, 0x8000, 3};
  TCountingStarter threads;
  const Bytes expected = WriteRvz(disc, 5000, size, settings);
  const Bytes rvz = WriteRvz(disc, 5000, size, settings, rtl::TThreading{false, threads.Starter()});
  EXPECT_TRUE(rvz == expected);
  EXPECT_EQ(threads.started, 0);
}
#endif

TEST(RvzWriterTest, StoresGroupsOfZerosAsNothing) {
  // 64 MiB of zeros written, then a few bytes, then zeros up to a whole
  // disc's size: only the group table grows, and it compresses well.
  TMemoryOutput out;
  TRvzWriter writer(out);
  const Bytes zeros(1 << 20, 0);
  for (int i = 0; i < 64; ++i) writer.Write(zeros.data(), zeros.size());
  writer.Write("DATA", 4);
  writer.Finish(1459978240);
  // Under 2000 bytes for a size over 1.4 GB shows that groups of zeros cost no data.
  EXPECT_LT(out.Bytes().size(), 2000u);
}

TEST(RvzWriterTest, StoresJunkAsSeeds) {
  const Bytes disc = FixtureDisc();
  // The disc alone is the baseline; the bound allows 80 bytes per junk block against the 72
  // expected, plus 4096 of slack.
  const std::size_t disc_alone = WriteRvz(disc, 65536, disc.size(), {}).size();
  // 8 MiB of junk behind it: 256 blocks of 32 KiB, 72 bytes each as seeds.
  const Bytes junked = formats::WithJunk(disc, (8 << 20) + 1000);
  const Bytes rvz = WriteRvz(junked, 65536, junked.size(), {});
  EXPECT_TRUE(formats::ReadRvz(rvz) == junked);
  EXPECT_LT(rvz.size(), disc_alone + 256 * 80 + 4096);
}

TEST(RvzWriterTest, StoresWhatDoesNotCompressAsItIs) {
  const Bytes image = RandomBytes(10 * kChunk, 9);
  const Bytes rvz = WriteRvz(image, 65536, image.size(), {});
  // Random bytes do not compress, so the file may exceed the image by under 1000 bytes.
  EXPECT_LT(rvz.size(), image.size() + 1000);
}

TEST(RvzWriterTest, RefusesAnEndBeforeTheBytesWritten) {
  TMemoryOutput out;
  TRvzWriter writer(out);
  writer.Write("0123456789", 10);
  // An end at 9 after 10 bytes written throws invalid_argument rather than cutting the data.
  EXPECT_THROW(writer.Finish(9), std::invalid_argument);
}

}  // namespace
