// Containers near the 4 GiB that the format's 32-bit offsets address: images
// that start above 2 GiB and above 3.5 GiB are listed and extracted like any
// other. The containers are sparse files, so they cost no disk and little time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

constexpr std::uint64_t kContainerSize = 0xFFFF0000u;  // 64 KiB short of 4 GiB

struct Placed {
  std::uint32_t offset;
  const char* title;
  const char* file_name;  // the flat output name of the title
  fixture::BuiltGcm built;
};

fixture::BuiltGcm Image(const char* title, std::uint32_t data_length) {
  GcmImage image;
  image.title = title;
  image.root = {FstNode::File("opening.bnr", 5000),
                FstNode::Directory("audio", {FstNode::File("theme.adp", data_length)})};
  return BuildGcm(image);
}

// An image of more than 2 GiB: its one file is a hole but for a patch of data.
constexpr std::uint32_t kHugeLength = 0x90000000u;
constexpr std::uint64_t kPatchInHuge = 0x50000000u;

fixture::BuiltGcm HugeImage() {
  // Builds the header and table without the file's bytes, so the more than 2 GiB of movie.thp stay
  // a hole in the container; its data_end still counts the full length, and the test that extracts
  // it checks that data_end exceeds 2 GiB.
  GcmImage image;
  image.title = "HUGE MOVIE DISC";
  image.with_file_data = false;
  image.root = {FstNode::File("movie.thp", kHugeLength)};
  return BuildGcm(image);
}

class LargeContainerTest : public testing::Test {
 protected:
  // Runs once for the whole suite, so the near-4 GiB container is written a single time and every
  // test reads the same large.gcm. The huge image ends a little past 0x90010000, below the second
  // start 0xA0001000, and the third start 0xE0000000 plus a few hundred KiB stays below
  // kContainerSize.
  static void SetUpTestSuite() {
    dir_ = new e2e::TempDir();
    images_ = new std::vector<Placed>{
        {0x00010000u, "HUGE MOVIE DISC", "huge_movie_disc.gcm", HugeImage()},
        {0xA0001000u, "ABOVE TWO GIB", "above_two_gib.gcm", Image("ABOVE TWO GIB", 300000)},
        {0xE0000000u, "ABOVE 3.5 GIB", "above_3.5_gib.gcm", Image("ABOVE 3.5 GIB", 200000)},
    };
    Container container;
    for (const Placed& image : *images_) container.AddImage(image.offset, image.built.bytes);
    // The only real data inside the huge image's file: 0x10000 + 0x50000000 puts 64 KiB of 0xA5 at
    // container offset 0x50010000.
    container.Fill((*images_)[0].offset + kPatchInHuge, 0x10000, 0xA5);
    container.WithSize(kContainerSize).WriteTo(dir_->Path("large.gcm"));
  }
  static void TearDownTestSuite() {
    delete images_;
    delete dir_;
  }

  static e2e::TempDir* dir_;
  static std::vector<Placed>* images_;
};

e2e::TempDir* LargeContainerTest::dir_ = nullptr;
std::vector<Placed>* LargeContainerTest::images_ = nullptr;

// Each title must sit right above its own start offset, so a listing that swapped two offsets
// fails.
TEST_F(LargeContainerTest, ListsEveryImageWithItsOffsetAndSize) {
  ToolRun run = RunTool({"-l", "large.gcm"}, dir_->Root());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  for (const Placed& image : *images_) {
    char offset[16];
    // Offsets are 32-bit, so %08X gives at most 8 digits, e.g. 0xA0001000 becomes "A0001000", and
    // the buffer never fills.
    std::snprintf(offset, sizeof(offset), "%08X", image.offset);
    const std::string report =
        e2e::Expected(std::string("Game Title.............: ") + image.title +
                          "\nStart Offset...........: 0x" + offset + "\n",
                      dir_->Root());
    EXPECT_NE(run.out.find(report), std::string::npos) << image.title;
    const std::string size = e2e::Expected(
        "Total GCM size.........: " + std::to_string(image.built.data_end) + " byte(s)\n",
        dir_->Root());
    EXPECT_NE(run.out.find(size), std::string::npos) << image.title;
  }
}

TEST_F(LargeContainerTest, ExtractsImagesAboveTwoAndThreeAndAHalfGiB) {
  // Image numbers count from 1: number 2 is (*images_)[1], the image at 0xA0001000, and each image
  // gets its own output folder.
  for (std::size_t number : {2, 3}) {
    const Placed& image = (*images_)[number - 1];
    SCOPED_TRACE(image.title);
    const std::string out_dir = "out" + std::to_string(number);
    e2e::MakeDirectory(dir_->Path(out_dir));
    ToolRun run = RunTool({"-e", std::to_string(number), "large.gcm", out_dir}, dir_->Root());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(std::string(image.file_name) + "\" done !"), std::string::npos);
    const std::string written = e2e::ReadFile(dir_->Path(out_dir + "/" + image.file_name));
    // Stops here on a length mismatch, so the two comparisons below only run on copies of the
    // right size.
    ASSERT_EQ(written.size(), image.built.data_end);
    // Comparing with the container slice and with the built bytes both catches a copy taken from
    // the wrong offset and a container written wrongly.
    EXPECT_TRUE(written ==
                e2e::ReadSlice(dir_->Path("large.gcm"), image.offset, image.built.data_end));
    EXPECT_TRUE(written == std::string(image.built.bytes.begin(), image.built.bytes.end()));
  }
}

TEST_F(LargeContainerTest, ExtractsAnImageOfMoreThanTwoGiBKeepingItsHoles) {
  // Under Wine the copy is written out in full, which takes too long here.
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "sparse copies are checked on POSIX";
  const Placed& image = (*images_)[0];
  // Guards the premise: an image whose data_end stays below 0x80000000 would not exercise sizes
  // past the signed 32-bit range.
  ASSERT_GT(image.built.data_end, 0x80000000u);
  e2e::MakeDirectory(dir_->Path("huge"));
  ToolRun run = RunTool({"-e", "1", "large.gcm", "huge"}, dir_->Root());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("huge_movie_disc.gcm\" done !"), std::string::npos);

  const std::string copy = dir_->Path("huge/huge_movie_disc.gcm");
  struct stat status {};
  ASSERT_EQ(stat(copy.c_str(), &status), 0);
  EXPECT_EQ(static_cast<std::uint64_t>(status.st_size), image.built.data_end);
  // st_blocks counts 512-byte units; under 64 MiB (64u << 20 = 67108864 bytes) allocated for a
  // file of more than 2 GiB means the holes were left as holes.
  EXPECT_LT(static_cast<std::uint64_t>(status.st_blocks) * 512, 64u << 20) << "holes written out";
  const std::string container = dir_->Path("large.gcm");
  // The header and table, the patch of data, and the end of the image.
  const std::pair<std::uint64_t, std::uint64_t> slices[] = {
      {0, 0x10000}, {kPatchInHuge - 0x800, 0x11000}, {image.built.data_end - 0x1000, 0x1000}};
  for (auto [at, length] : slices) {
    EXPECT_TRUE(e2e::ReadSlice(copy, at, length) ==
                e2e::ReadSlice(container, image.offset + at, length))
        << "at " << at;
  }
  // Equal slices alone would also pass if both were zero, so the patch's bytes are checked against
  // 0xA5 directly.
  EXPECT_EQ(e2e::ReadSlice(copy, kPatchInHuge, 16), std::string(16, '\xA5'));
}

}  // namespace
