#include "output/whole_disc_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recording_writer.h"

namespace {

// A small disc: junk between its data, and from its last data to its end.
constexpr std::uint64_t kDisc = 8 * kJunkBlockSize;
const std::vector<TDiscExtent> kJunkAreas = {{0x100, 0x8000}, {0x9000, kDisc - 0x9000}};
constexpr std::uint64_t kImageSize = 0xA000;

// The image as extracted: data outside the junk areas, junk zeroed.
std::vector<std::uint8_t> Image() {
  std::vector<std::uint8_t> image(kImageSize, 0);
  for (std::size_t i = 0; i < 0x100; ++i) image[i] = 0xAA;
  for (std::size_t i = 0x8100; i < 0x9000; ++i) image[i] = static_cast<std::uint8_t>(i);
  return image;
}

// The hashes of the whole disc that `image` is cut from, as --full writes it.
THashes WholeDisc(const std::vector<std::uint8_t>& image) {
  TNullWriter none;
  THashingWriter hashes(none);
  TWholeDiscWriter disc(hashes, kJunkAreas, "GZLE", 0);
  disc.Write(image.data(), image.size());
  disc.Finish(kDisc);
  return hashes.Hashes();
}

std::string DatOf(const std::string& crc, const std::string& md5, const std::string& sha1) {
  return "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"Disc (USA)\"><rom name=\"d.iso\" "
         "size=\"" +
         std::to_string(kDisc) + "\" crc=\"" + crc + "\" md5=\"" + md5 + "\" sha1=\"" + sha1 +
         "\"/></game>\n</datafile>\n";
}

TEST(WholeDiscCheckTest, TheDiscIsCheckedAndTheImagePassesAsItIs) {
  const THashes disc = WholeDisc(Image());
  const std::string other_md5(32, 'e'), other_sha1(40, 'f');
  using K = TDatVerdict::TKind;
  struct Case {
    const char* name;
    std::string dat;
    K kind;
    std::vector<std::string> differ;
  };
  const Case cases[] = {
      {"the whole disc", DatOf(disc.crc32, disc.md5, disc.sha1), K::kMatch, {}},
      {"its CRC32 alone", DatOf(disc.crc32, other_md5, other_sha1), K::kPartial, {"MD5", "SHA-1"}},
      // Another CRC32: the disc's other hashes are never finished.
      {"another CRC32", DatOf("01234567", disc.md5, disc.sha1), K::kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDatFile dat;
    ASSERT_EQ(dat.Parse(c.dat), TDatStatus::kLoaded);
    TRecordingWriter output;
    TWholeDiscCheck check(output, dat, kJunkAreas, "GZLE", 0, kImageSize, {}, kDisc);
    const std::vector<std::uint8_t> image = Image();
    check.Write(image.data(), 0x3000);
    check.Write(image.data() + 0x3000, image.size() - 0x3000);
    check.Finish(image.size());
    EXPECT_EQ(check.Verdict().kind, c.kind);
    EXPECT_EQ(check.Verdict().differ, c.differ);
    EXPECT_TRUE(output.bytes == image);
    EXPECT_EQ(output.finished_at, image.size());
  }
}

TEST(WholeDiscCheckTest, BytesPastTheImagesRoomAreNotTheDiscs) {
  // The next image starts inside the copy: its bytes are not this disc's.
  constexpr std::uint64_t kRoom = 0x9800;
  std::vector<std::uint8_t> image = Image();
  const THashes disc = WholeDisc(std::vector<std::uint8_t>(image.begin(), image.begin() + kRoom));
  std::fill(image.begin() + kRoom, image.end(), 0xCC);
  TDatFile dat;
  ASSERT_EQ(dat.Parse(DatOf(disc.crc32, disc.md5, disc.sha1)), TDatStatus::kLoaded);
  TNullWriter output;
  TWholeDiscCheck check(output, dat, kJunkAreas, "GZLE", 0, kRoom, {}, kDisc);
  check.Write(image.data(), image.size());
  check.Finish(image.size());
  EXPECT_EQ(check.Verdict().kind, TDatVerdict::TKind::kMatch);
}

}  // namespace
