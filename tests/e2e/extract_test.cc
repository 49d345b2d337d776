// Extraction end to end: the files written, and the progress and done lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "e2e/demo_reports.h"
#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// Runs the tool on built containers and checks stdout to the byte, including the banner, image
// reports and "Dumping to" progress lines, along with the exit code and the written files compared
// against slices of the container. ExtractTest gives each test its own directory. Slice reads a
// byte range of a file there, DumpLines keeps only the progress lines, and Expected fills
// placeholders with that directory as the working directory. ImageOfSize builds images that end at
// a chosen size, so the 65536-byte blocks of the copy can be made to end exactly, fall short or
// run over.
class ExtractTest : public testing::Test {
 protected:
  std::string Slice(const std::string& file, std::uint64_t offset, std::uint64_t size) {
    std::string bytes = e2e::ReadFile(dir_.Path(file));
    // An offset past the end gives nothing, and substr stops at the file's end, so a range running
    // past it comes back short; callers pad it with zeros.
    return offset >= bytes.size() ? "" : bytes.substr(offset, size);
  }
  // The lines of a run's output that the copy wrote.
  static std::string DumpLines(const std::string& out) {
    // Each line from "Dumping to" through its line feed is kept in order. If the last has no line
    // feed, end + 1 wraps to 0, substr takes the rest of the output, and the next find from npos
    // ends the loop.
    std::string lines;
    std::size_t at = 0;
    while ((at = out.find("Dumping to", at)) != std::string::npos) {
      std::size_t end = out.find('\n', at);
      lines += out.substr(at, end + 1 - at);
      at = end;
    }
    return lines;
  }
  // "{cwd}" always stands for dir_.Root(), where most runs here are started.
  std::string Expected(const std::string& text) { return e2e::Expected(text, dir_.Root()); }

  e2e::TempDir dir_;
};

TEST_F(ExtractTest, ExtractOneWritesTheImageAndTellsWhereItGoes) {
  fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
  e2e::MakeDirectory(dir_.Path("out"));
  // -e 2 picks the second image, whose report is kDemoReports[1]; an output folder is printed as
  // an absolute path.
  ToolRun run = RunTool({"-e", "2", "demo.gcm", "out"}, dir_.Root());

  // 35768 bytes fit in one 65536-byte block, so a single progress line reads 100%.
  EXPECT_EQ(run.out, Expected(e2e::Banner() +
                              "This image file contains 4 GCM image(s).\n\n"
                              "Selected file: \"demo.gcm\".\n"
                              "Output dir: \"{cwd}{sep}out\"\n\n" +
                              e2e::kDemoReports[1] +
                              "Dumping to \"puzzle_demo__part_2_.gcm\"... [35768/35768] - 100%\n"
                              "Dumping to \"puzzle_demo__part_2_.gcm\" done !\n\n" +
                              e2e::kDoneLine));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/puzzle_demo__part_2_.gcm")),
            Slice("demo.gcm", 0x40000, 35768));
}

TEST_F(ExtractTest, ExtractAllWritesEveryImageIntoTheWorkingDirectory) {
  fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
  ToolRun run = RunTool({"-a", "demo.gcm"}, dir_.Root());

  // Percentages are truncated: 65536 / 169545 is 38.65%, shown as 38, and 131072 / 169545 is
  // 77.3%, shown as 77. The fourth image is dumped under the same name as the second.
  EXPECT_EQ(run.out,
            Expected(e2e::Banner() +
                     "This image file contains 4 GCM image(s).\n\n"
                     "Selected file: \"demo.gcm\".\n"
                     "Output dir: \"{cwd}\"\n\n" +
                     e2e::kDemoReports[0] +
                     "Dumping to \"zolvane_demo_adventure.gcm\"... [65536/169545] - 38%\n"
                     "Dumping to \"zolvane_demo_adventure.gcm\"... [131072/169545] - 77%\n"
                     "Dumping to \"zolvane_demo_adventure.gcm\"... [169545/169545] - 100%\n"
                     "Dumping to \"zolvane_demo_adventure.gcm\" done !\n\n" +
                     e2e::kDemoReports[1] +
                     "Dumping to \"puzzle_demo__part_2_.gcm\"... [35768/35768] - 100%\n"
                     "Dumping to \"puzzle_demo__part_2_.gcm\" done !\n\n" +
                     e2e::kDemoReports[2] +
                     "Dumping to \"gzee01.gcm\"... [16908/16908] - 100%\n"
                     "Dumping to \"gzee01.gcm\" done !\n\n" +
                     e2e::kDemoReports[3] +
                     "Dumping to \"puzzle_demo__part_2_.gcm\"... [35768/35768] - 100%\n"
                     "Dumping to \"puzzle_demo__part_2_.gcm\" done !\n\n" +
                     e2e::kDoneLine));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("zolvane_demo_adventure.gcm")),
            Slice("demo.gcm", 0x8000, 169545));
  // Both dumps go to one name, and the file holds the bytes at 0x40000.
  EXPECT_EQ(e2e::ReadFile(dir_.Path("puzzle_demo__part_2_.gcm")),
            Slice("demo.gcm", 0x40000, 35768));
  EXPECT_EQ(e2e::ReadFile(dir_.Path("gzee01.gcm")), Slice("demo.gcm", 0x60000, 16908));
}

// An image of one file whose layout ends exactly at `total_size`.
fixture::Bytes ImageOfSize(std::uint32_t total_size, const std::string& title) {
  // Builds once with a zero-byte pad.bin to learn data_end, where its bytes would begin, then
  // sizes pad.bin to fill the rest: for 0x20000 with data starting at d, pad.bin gets 0x20000 - d
  // bytes. It throws when the header alone passes total_size.
  GcmImage image;
  image.title = title;
  image.root = {FstNode::File("pad.bin", 0)};
  const std::uint32_t data_start = BuildGcm(image).data_end;
  if (total_size < data_start) throw std::invalid_argument("image too small for its header");
  image.root = {FstNode::File("pad.bin", total_size - data_start)};
  return BuildGcm(image).bytes;
}

// 0x20000 is exactly two blocks (50%, then 100%). 70000 stops 4464 bytes into the second block,
// shown as 93% since 65536 / 70000 is 93.6%, and the larger container makes that last read run
// into bytes that follow. A container cut 100000 bytes into a 200000-byte image shows 32%, then
// 50% twice, and ends with code 3.
TEST_F(ExtractTest, CopiesWholeBlocksAndCutsOrLengthensTheFileToTheImageSize) {
  struct Case {
    const char* name;
    Container container;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint64_t copied;  // bytes that come from the container; zeros follow
    const char* dump_lines;
    int exit_code = 0;
  } cases[] = {
      {"whole blocks",
       Container().AddImage(0x8000, ImageOfSize(0x20000, "BLOCKS")).WithSize(0x80000), 0x8000,
       0x20000, 0x20000,
       "Dumping to \"blocks.gcm\"... [65536/131072] - 50%\n"
       "Dumping to \"blocks.gcm\"... [131072/131072] - 100%\n"
       "Dumping to \"blocks.gcm\" done !\n"},
      {"last block runs into what follows",
       Container().AddImage(0x8000, ImageOfSize(70000, "RUNS ON")).WithSize(0x80000), 0x8000, 70000,
       70000,
       "Dumping to \"runs_on.gcm\"... [65536/70000] - 93%\n"
       "Dumping to \"runs_on.gcm\"... [70000/70000] - 100%\n"
       "Dumping to \"runs_on.gcm\" done !\n"},
      {"container ends inside the image",
       Container().AddImage(0x8000, ImageOfSize(200000, "CUT SHORT")).TruncatedTo(0x8000 + 100000),
       0x8000, 200000, 100000,
       "Dumping to \"cut_short.gcm\"... [65536/200000] - 32%\n"
       "Dumping to \"cut_short.gcm\"... [100000/200000] - 50%\n"
       "Dumping to \"cut_short.gcm\"... [100000/200000] - 50%\n"
       "Dumping to \"cut_short.gcm\" done !\n",
       3},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.container.WriteTo(dir_.Path("in.gcm"));
    ToolRun run = RunTool({"-a", "in.gcm"}, dir_.Root());
    EXPECT_EQ(DumpLines(run.out), Expected(c.dump_lines));
    EXPECT_EQ(run.exit_code, c.exit_code);
    std::string written;
    // The one file besides in.gcm is the dump; it is removed after the case so the next finds only
    // its own.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Root())) {
      if (entry.path().filename() != "in.gcm") written = e2e::ReadFile(entry.path().string());
    }
    EXPECT_EQ(written.size(), c.size);
    // The first `copied` bytes match the container and the rest, if any, are zeros.
    EXPECT_EQ(written, Slice("in.gcm", c.offset, c.copied) + std::string(c.size - c.copied, '\0'));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Root())) {
      if (entry.path().filename() != "in.gcm") std::filesystem::remove(entry.path());
    }
  }
}

TEST_F(ExtractTest, ImageStartingPastTheEndGivesAFileOfZeros) {
  // Header reads wrap modulo 4 GiB to the head of the file, where the image's
  // header is placed 16 bytes early; its data would lie past the end.
  fixture::Bytes image = ImageOfSize(20000, "");
  // 0xFFFFFFF0 + 0x90 wraps to 0x80, so the image's bytes from 0x90 on are placed at 0x80, where
  // the wrapped reads find them.
  Container()
      .AddTableEntry(0xFFFFFFF0u)
      .Place(0x80, fixture::Bytes(image.begin() + 0x90, image.end()))
      .WriteTo(dir_.Path("wrapped.gcm"));
  ToolRun run = RunTool({"-e", "1", "wrapped.gcm"}, dir_.Root());
  EXPECT_NE(run.out.find(Expected("Start Offset...........: 0xFFFFFFF0\n")), std::string::npos);
  // Its title and game ID are zeros, which leave nothing to name it by.
  EXPECT_EQ(DumpLines(run.out), Expected("Dumping to \"image_1.gcm\"... [0/20000] - 0%\n"
                                         "Dumping to \"image_1.gcm\" done !\n"));
  // Nothing of the image can be read, so the progress stays at 0 of 20000, the file is all zeros
  // and the exit code is 3, as for a cut-short container.
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("image_1.gcm")), std::string(20000, '\0'));
}

TEST_F(ExtractTest, ImageWithoutFileSystemTableKeepsItsHeaderAndProgram) {
  // A total size of 0, yet the header, apploader and main program are the
  // image's own: they are extracted, up to the end of the program.
  const fixture::BuiltGcm built = BuildGcm(GcmImage());
  fixture::Bytes image = built.bytes;
  fixture::PutBigEndian(image, 0x424, 0);  // no file system table at all
  fixture::PutBigEndian(image, 0x428, 0);
  Container().AddImage(0x8000, image).WithSize(0x8000 + 70000).WriteTo(dir_.Path("empty.gcm"));
  ToolRun run = RunTool({"-e", "1", "empty.gcm"}, dir_.Root());
  // The dump runs to dol_end, the end of the main program, although the report gives a total size
  // of 0.
  const std::string size = std::to_string(built.dol_end);
  EXPECT_NE(run.out.find(Expected("Total GCM size.........: 0 byte(s)\n")), std::string::npos);
  EXPECT_EQ(DumpLines(run.out),
            Expected("Dumping to \"zolvane_test_disc.gcm\"... [" + size + "/" + size +
                     "] - 100%\n"
                     "Dumping to \"zolvane_test_disc.gcm\" done !\n"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("zolvane_test_disc.gcm")),
            Slice("empty.gcm", 0x8000, built.dol_end));
}

TEST_F(ExtractTest, TitlesBecomeSafeFileNames) {
  Container container;
  container.AddImage(0x8000, ImageOfSize(0x8000, "A\\B/C:D*E?F\"G<H>I|J K"))
      .AddImage(0x10000, ImageOfSize(0x8000, "../Up"))
      .AddImage(0x18000, ImageOfSize(0x8000, "MiXeD"))
      .WriteTo(dir_.Path("names.gcm"));
  e2e::MakeDirectory(dir_.Path("out"));
  // The trailing slash on out/ is accepted.
  ToolRun run = RunTool({"-a", "names.gcm", "out/"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 0);
  for (const char* name : {"a_b_c_d_e_f_g_h_i_j_k.gcm", ".._up.gcm", "mixed.gcm"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_.Path(std::string("out/") + name))) << name;
  }
  // Exactly three entries: nothing else was written into out.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path("out")), {}), 3);
}

TEST_F(ExtractTest, ReplacesAnExistingFile) {
  fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
  // The old file is longer than the image, so the equality below shows it was cut to the image's
  // size, not written over in place.
  e2e::WriteFile(dir_.Path("puzzle_demo__part_2_.gcm"), std::string(100000, 'x'));
  ToolRun run = RunTool({"-e", "2", "demo.gcm"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("puzzle_demo__part_2_.gcm")),
            Slice("demo.gcm", 0x40000, 35768));
}

TEST_F(ExtractTest, AFailedWriteEndsTheRunWithoutDone) {
  Container().AddImage(0x8000, ImageOfSize(300000, "TOO BIG")).WriteTo(dir_.Path("big.gcm"));
  // A file-size limit of 100 KiB (in the shell's 512-byte blocks) stops the
  // second block part way. Wine leaves the limit's signal at its default, which
  // would kill it: a Windows program knows no such signal, so the shell ignores
  // it for the program. Wine then reports the refused write as
  // ERROR_GEN_FAILURE; POSIX's EFBIG has no code of its own.
  const bool windows = e2e::TargetIsWindows();
  // The limit is 200 × 512 = 102400 bytes: the first 65536-byte block fits, the second would reach
  // 131072, so only the 21% line shows and no done line follows.
  ToolRun run = RunTool({"-e", "1", "big.gcm"}, dir_.Root(),
                        std::string(windows ? "trap '' XFSZ; " : "") + "ulimit -f 200;");
  EXPECT_EQ(DumpLines(run.out), Expected("Dumping to \"too_big.gcm\"... [65536/300000] - 21%\n"));
  // The report's address varies, so it is masked before comparing; the I/O error number differs
  // between the Windows and POSIX builds.
  EXPECT_EQ(e2e::MaskCodeAddress(run.err),
            Expected(e2e::IoErrorReport("Erreur E/S " + std::string(windows ? "31" : "1117"))));
  EXPECT_EQ(run.exit_code, 1);
}

// Five ways to reach the container as output: its own path, a run inside out with no output
// folder, a hard link given as input, a symlink in another folder, and a hard link in another
// folder; each must be refused and the container left as it was.
TEST_F(ExtractTest, RefusesToWriteOverTheContainerByAnyName) {
  // The demo's first image is named zolvane_demo_adventure.gcm.
  const std::string own_name = "zolvane_demo_adventure.gcm";
  e2e::MakeDirectory(dir_.Path("out"));
  fixture::DemoContainer().WriteTo(dir_.Path("out/" + own_name));
  const std::string original = e2e::ReadFile(dir_.Path("out/" + own_name));
  std::filesystem::create_hard_link(dir_.Path("out/" + own_name), dir_.Path("hard.gcm"));
  e2e::MakeDirectory(dir_.Path("linked"));
  std::filesystem::create_symlink(dir_.Path("out/" + own_name), dir_.Path("linked/" + own_name));
  e2e::MakeDirectory(dir_.Path("hard"));
  std::filesystem::create_hard_link(dir_.Path("out/" + own_name), dir_.Path("hard/" + own_name));

  struct Case {
    std::vector<std::string> args;
    std::string cwd;
    std::string output_path;
  } cases[] = {
      {{"-e", "1", dir_.Path("out/" + own_name), dir_.Path("out")},
       dir_.Root(),
       "{cwd}{sep}out{sep}"},
      {{"-e", "1", own_name}, dir_.Path("out"), "{cwd}{sep}out{sep}"},
      {{"-a", "hard.gcm", "out"}, dir_.Root(), "{cwd}{sep}out{sep}"},
      {{"-e", "1", "out/" + own_name, "linked"}, dir_.Root(), "{cwd}{sep}linked{sep}"},
      {{"-e", "1", "hard.gcm", "hard"}, dir_.Root(), "{cwd}{sep}hard{sep}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2]);
    ToolRun run = RunTool(c.args, c.cwd);
    // Expected always puts dir_.Root() for "{cwd}", so the second case, run inside out, writes its
    // path as "{cwd}{sep}out{sep}".
    const std::string refusal = Expected("Error: Output file \"" + c.output_path + own_name +
                                         "\" is the multiboot image itself. Stop.\n");
    // The refusal must be the last thing printed.
    EXPECT_TRUE(run.out.size() >= refusal.size() &&
                run.out.compare(run.out.size() - refusal.size(), refusal.size(), refusal) == 0)
        << run.out;
    EXPECT_EQ(run.out.find("done !"), std::string::npos);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(e2e::ReadFile(dir_.Path("out/" + own_name)), original);
  }
}

TEST_F(ExtractTest, NamesThatNoFileSystemCanHoldAreMadeSafeInEveryLayout) {
  // Windows opens "NUL .hack [GNHE01].iso" as the NUL device, trailing space
  // or not; no title and a game ID of spaces leave nothing to name by.
  GcmImage device;
  device.title = "NUL .hack";
  device.game_code = "GNHE01";
  GcmImage nameless;
  nameless.title = "";
  nameless.game_code = "      ";
  const fixture::Bytes images[] = {BuildGcm(device).bytes, BuildGcm(nameless).bytes};
  Container()
      .AddImage(0x8000, images[0])
      .AddImage(0x100000, images[1])
      .WriteTo(dir_.Path("names.gcm"));
  // Flat lowers the name and turns spaces into "_", so six spaces give "______". Library and games
  // put "_" before the device name, and fall back to "Image 2", the image's place in the
  // container, when nothing names it.
  const struct {
    const char* layout;
    const char* names[2];
  } cases[] = {
      {"flat", {"nul_.hack.gcm", "______.gcm"}},
      {"library", {"_NUL .hack [GNHE01].iso", "Image 2.iso"}},
      {"games", {"games/_NUL .hack [GNHE01]/game.iso", "games/Image 2/game.iso"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const std::string out = std::string("out-") + c.layout;
    // Each layout writes into its own folder, so no case finds the last one's files under its
    // names.
    e2e::MakeDirectory(dir_.Path(out));
    ToolRun run = RunTool({"-a", "names.gcm", out, "--layout", c.layout, "--quiet"}, dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NE(run.out.find(std::string("Dumping to \"") + c.names[i] + "\" done !"),
                std::string::npos)
          << run.out;
      const std::string copy = e2e::ReadFile(dir_.Path(out + "/" + c.names[i]));
      // The copy must be at least as long as the built image and begin with its bytes; the lambda
      // compares each unsigned byte with the char read from the file.
      EXPECT_TRUE(
          copy.size() >= images[i].size() &&
          std::equal(images[i].begin(), images[i].end(), copy.begin(),
                     [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
          << c.names[i];
    }
  }
}

}  // namespace
