// The output formats against the real tools that read them: Dolphin gives
// back from an RVZ exactly the image written into it, junk grown from its
// seeds, and finds nothing wrong with it; wit reads a CISO as a GameCube
// disc whose blocks hold the image. A failing write raises the run time's
// I/O error.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include "e2e/output_safety.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "formats/format_readers.h"
#include "formats/junk_disc.h"
#include "formats/scratch_file.h"
#include "formats/write_through.h"
#include "interop/disc_tools.h"
#include "output/ciso_writer.h"
#include "output/rvz_writer.h"
#include "rtl/errors.h"
#include "unit/io_error_code.h"

namespace {

using fixture::FstNode;
using formats::Bytes;
using formats::WriteThrough;

// A disc with files large and small, the DOL and the apploader.
Bytes FixtureDisc() {
  fixture::GcmImage image;
  image.game_code = "GZRE01";
  image.title = "ZOLVANE FORMATS";
  image.dol_text_sizes = {0x2000, 0x400};
  image.dol_data_sizes = {0x800};
  image.root = {FstNode::File("opening.bnr", 6496),
                FstNode::Directory("movies", {FstNode::File("intro.thp", 900000),
                                              FstNode::File("credits.thp", 300001)}),
                FstNode::File("audio.adp", 250000), FstNode::File("empty.bin", 0)};
  return fixture::BuildGcm(image).bytes;
}

class FormatsTest : public testing::Test {
 protected:
  void SetUp() override { e2e::MakeDirectory(dir_.Path("user")); }

  // The RVZ file of `image` padded with zeros to `size`, as dolphin-tool
  // converts it back to a plain image; checks that it verifies.
  Bytes RvzRoundTrip(const Bytes& image, std::uint64_t size, std::uint64_t& rvz_size) {
    const std::string named = dir_.Path("disc.rvz");
    {
      formats::ScratchFile rvz(dir_.Root());
      TRvzWriter writer(rvz.File());
      WriteThrough(writer, image, size);
      rvz.CloseAs(named);
    }
    rvz_size = formats::ReadWholeFile(named).size();
    EXPECT_EQ(interop::SevereProblems(named, dir_.Path("user")), "");
    const ToolRun run = RunProgram({interop::DolphinTool(), "convert", "-u", dir_.Path("user"),
                                    "-i", named, "-o", dir_.Path("back.iso"), "-f", "iso"},
                                   dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
    return formats::ReadWholeFile(dir_.Path("back.iso"));
  }

  e2e::TempDir dir_;
};

TEST_F(FormatsTest, DolphinGivesBackTheImageOfAnRvz) {
  if (interop::DolphinTool().empty()) GTEST_SKIP() << "dolphin-tool is not installed";
  const Bytes disc = FixtureDisc();
  std::uint64_t rvz_size = 0;
  EXPECT_TRUE(RvzRoundTrip(disc, disc.size(), rvz_size) == disc);
  EXPECT_LT(rvz_size, disc.size());
}

TEST_F(FormatsTest, ZerosCostAnRvzNothing) {
  if (interop::DolphinTool().empty()) GTEST_SKIP() << "dolphin-tool is not installed";
  const Bytes disc = FixtureDisc();
  std::uint64_t alone = 0;
  RvzRoundTrip(disc, disc.size(), alone);
  // The same disc followed by zeros up to 64 MiB.
  std::uint64_t padded_size = 0;
  Bytes expected = disc;
  expected.resize(64 << 20, 0);
  EXPECT_TRUE(RvzRoundTrip(disc, expected.size(), padded_size) == expected);
  EXPECT_LT(padded_size, alone + 1000);
}

TEST_F(FormatsTest, JunkCostsAnRvzItsSeeds) {
  if (interop::DolphinTool().empty()) GTEST_SKIP() << "dolphin-tool is not installed";
  const Bytes disc = FixtureDisc();
  std::uint64_t alone = 0;
  RvzRoundTrip(disc, disc.size(), alone);
  // 64 MiB of junk behind the disc: 2,048 blocks of 32 KiB, 72 bytes each.
  const Bytes junked = formats::WithJunk(disc, 64 << 20);
  std::uint64_t with_junk = 0;
  EXPECT_TRUE(RvzRoundTrip(junked, junked.size(), with_junk) == junked);
  EXPECT_LT(with_junk, alone + 2048 * 80 + 4096);
}

TEST_F(FormatsTest, WitReadsACisoAsAGameCubeDisc) {
  if (interop::Wit().empty()) GTEST_SKIP() << "wit is not installed";
  const Bytes disc = FixtureDisc();
  const std::string named = dir_.Path("disc.ciso");
  {
    formats::ScratchFile ciso(dir_.Root());
    TCisoWriter writer(ciso.File());
    WriteThrough(writer, disc, disc.size());
    ciso.CloseAs(named);
  }

  const ToolRun dump = RunProgram({interop::Wit(), "dump", named}, dir_.Root());
  EXPECT_NE(dump.out.find("CISO/GC"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("GZRE01"), std::string::npos) << dump.out;
  // wit sees the files the plain image holds.
  e2e::WriteFile(dir_.Path("disc.iso"), std::string(disc.begin(), disc.end()));
  const interop::WitListing from_ciso = interop::ListWithWit(named);
  const interop::WitListing from_iso = interop::ListWithWit(dir_.Path("disc.iso"));
  EXPECT_EQ(from_ciso.error, "");
  EXPECT_EQ(from_ciso.sizes, from_iso.sizes);
  // The blocks hold the image, then zeros.
  std::uint32_t block_size = 0;
  const Bytes blocks = formats::ReadCiso(formats::ReadWholeFile(named), block_size);
  Bytes expected = disc;
  expected.resize(TCisoWriter::kBlockSize, 0);
  EXPECT_EQ(block_size, TCisoWriter::kBlockSize);
  EXPECT_TRUE(blocks == expected);
}

// A file system of 64 KiB: the writers' output cannot fit.
TEST_F(FormatsTest, AFullDiskRaisesAnIoError) {
  e2e::MakeDirectory(dir_.Path("small"));
  e2e::Mount small("mount -t tmpfs -o size=64k tmpfs " + dir_.Path("small"), dir_.Path("small"));
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  std::mt19937 engine(1);
  Bytes noise(1 << 20);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(engine());
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TImageSink>(TOutputFile&)> make;
  } cases[] = {
      {"rvz", [](TOutputFile& file) { return std::make_unique<TRvzWriter>(file); }},
      {"ciso", [](TOutputFile& file) { return std::make_unique<TCisoWriter>(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    formats::ScratchFile out(dir_.Path("small"));
    const std::unique_ptr<TImageSink> writer = c.make(out.File());
    EXPECT_EQ(IoErrorCodeOf([&] { WriteThrough(*writer, noise, noise.size()); }),
              rtl::kErrorDiskFull);
  }
}

}  // namespace
