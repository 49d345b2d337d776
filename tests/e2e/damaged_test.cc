// Damaged containers and failing discs, through the real tool: read errors
// injected where the container is read (the EIO shim), containers cut short,
// and mapfiles that GNU ddrescue writes. Every readable image comes back, and
// the damage is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "eio_shim/eio_fault.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;

// The two images' offsets in the container. Every fault range below is one of these plus an offset
// inside the image; for example, the second header's bytes 0x20 to 0x30 sit at 0x100020 to
// 0x100030 of in.gcm.
constexpr std::uint32_t kFirst = 0x8000;
constexpr std::uint32_t kSecond = 0x100000;
// The error text each injected read error is expected to produce; the warnings and test lines
// below are built from it.
const char kIoError[] = "Erreur E/S 1117";

// Every test starts from a container holding two images with the same tree, at kFirst and kSecond,
// and from an empty out folder.
class DamagedTest : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "read errors are injected on Linux";
    fixture::GcmImage image;
    image.root = {
        FstNode::Directory("d", {FstNode::File("a.bin", 10), FstNode::File("big.bin", 300000)}),
        FstNode::File("c.bin", 5000)};
    // Only the title is changed between the two builds. The titles tell the images apart in the
    // warnings and in the output names first.gcm and second.gcm.
    image.title = "FIRST";
    first_ = BuildGcm(image);
    image.title = "SECOND";
    second_ = BuildGcm(image);
    // Tests that need a different container write over in.gcm after this.
    Container().AddImage(kFirst, first_.bytes).AddImage(kSecond, second_.bytes).WriteTo(Path());
    e2e::MakeDirectory(dir_.Path("out"));
  }

  std::string Path() const { return dir_.Path("in.gcm"); }
  // Runs the tool in the test's directory. With bad_end at 0 no fault is injected; otherwise reads
  // of in.gcm between bad_start and bad_end fail, and transient makes them fail only once.
  ToolRun Run(const std::vector<std::string>& args, std::uint64_t bad_start = 0,
              std::uint64_t bad_end = 0, bool transient = false) {
    const std::string prefix =
        bad_end == 0 ? "" : eio::ShellPrefix({Path(), {{bad_start, bad_end}}, transient});
    return RunTool(args, dir_.Root(), prefix);
  }
  // Whatever the run left in the output folder.
  std::vector<std::string> Outputs() {
    // Sorted, so the result can be compared with a vector literal. Every entry is listed, so a
    // temporary file left behind would show up too.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path("out")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  e2e::TempDir dir_;
  fixture::BuiltGcm first_;
  fixture::BuiltGcm second_;
};

// A fault in image 2's header or file system table must cost only image 2, for listing, testing
// and extracting alike.
TEST_F(DamagedTest, AnUnreadableHeaderOrTableCostsThatImageOnly) {
  const struct {
    const char* where;
    std::uint64_t start;
    std::uint64_t end;
  } faults[] = {
      {"the disc header", kSecond + 0x20, kSecond + 0x30},
      {"the file system table", kSecond + second_.fst_offset + 20,
       kSecond + second_.fst_offset + 30},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.where);
    // The warning has no title, because the title sits in the header that could not be read.
    const std::string warning = std::string("Warning: GCM #2 cannot be read: ") + kIoError + ".\n";
    ToolRun list = Run({"-l", "in.gcm"}, fault.start, fault.end);
    EXPECT_EQ(list.exit_code, 3);
    EXPECT_EQ(list.err, warning);
    EXPECT_NE(list.out.find("Game Title.............: FIRST"), std::string::npos);
    EXPECT_EQ(list.out.find("SECOND"), std::string::npos);

    ToolRun test = Run({"-t", "in.gcm"}, fault.start, fault.end);
    EXPECT_EQ(test.exit_code, 3);
    EXPECT_NE(test.out.find(std::string("#2: cannot be read (") + kIoError + ")\n"),
              std::string::npos)
        << test.out;

    ToolRun all = Run({"-a", "in.gcm", "out"}, fault.start, fault.end);
    EXPECT_EQ(all.exit_code, 3);
    EXPECT_EQ(Outputs(), std::vector<std::string>{"first.gcm"});
    // Emptied again, so the next fault's run is judged on its own outputs.
    std::filesystem::remove(dir_.Path("out/first.gcm"));
  }
}

TEST_F(DamagedTest, ASectorThatFailsOnceIsReadAgain) {
  // Beside the header, in the same 4 KiB page: only the sector is read again.
  ToolRun list = Run({"-l", "in.gcm"}, kSecond + 0x900, kSecond + 0xA00, true);
  EXPECT_EQ(list.exit_code, 0) << list.err;
  EXPECT_NE(list.out.find("Game Title.............: SECOND"), std::string::npos);
}

TEST_F(DamagedTest, AReadErrorInAnImagesDataLosesItButNotTheRun) {
  // Ten bytes near the end of image 1's data. The salvage test treats this spot as part of c.bin
  // and expects one 2048-byte sector of damage.
  const std::uint64_t bad = kFirst + first_.data_end - 1000;
  ToolRun run = Run({"-a", "in.gcm", "out"}, bad, bad + 10);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err,
            std::string("Warning: GCM #1 (\"FIRST\") cannot be read: ") + kIoError + ".\n");
  // Image 1 is never reported done, while image 2 still is.
  EXPECT_EQ(run.out.find("first.gcm\" done !"), std::string::npos);
  EXPECT_NE(run.out.find("second.gcm\" done !"), std::string::npos);
  // No temporary file is left, and nothing takes the lost image's name.
  EXPECT_EQ(Outputs(), std::vector<std::string>{"second.gcm"});
#ifdef ZOLVANE_DISC_FEATURES
  // Read for its hashes, it is damage too, and -j exits as -t does.
  for (const char* command : {"-t", "-j"}) {
    // Reading the image for its hashes meets the same fault, so both commands exit 3.
    EXPECT_EQ(Run({command, "in.gcm", "--hash"}, bad, bad + 10).exit_code, 3) << command;
  }
#endif
}

TEST_F(DamagedTest, SalvageFillsUnreadableSectorsAndNamesTheFilesTheyHit) {
  const std::uint64_t bad = kFirst + first_.data_end - 1000;  // in c.bin, the last file
  // A good copy from before the damage is kept.
  e2e::WriteFile(dir_.Path("out/first.gcm"), "an earlier good copy");
  // With --salvage the damaged image is still written. An existing first.gcm is already in out, so
  // the copy goes under another name.
  ToolRun run = Run({"-e", "1", "in.gcm", "out", "--salvage"}, bad, bad + 10);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err,
            "Warning: GCM #1 (\"FIRST\"): 1 unreadable sector(s).\n"
            "  damaged: c.bin\n"
            "  kept the existing \"first.gcm\"; this copy is \"first.incomplete.gcm\"\n");
  EXPECT_NE(run.out.find("Dumping to \"first.incomplete.gcm\" done !"), std::string::npos);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/first.gcm")), "an earlier good copy");
  const std::string copy = e2e::ReadFile(dir_.Path("out/first.incomplete.gcm"));
  const std::string original = e2e::ReadSlice(Path(), kFirst, copy.size());
  // The bad sector's start within the image. If bad were 0x31234, then 0x31234 / 2048 * 2048 =
  // 0x31000, and minus kFirst that gives 0x29000.
  const std::uint64_t sector = bad / 2048 * 2048 - kFirst;
  EXPECT_EQ(copy.substr(0, sector), original.substr(0, sector));
  // The unreadable sector comes back as 2048 zero bytes, and everything around it matches the
  // container.
  EXPECT_EQ(copy.substr(sector, 2048), std::string(2048, '\0'));
  EXPECT_EQ(copy.substr(sector + 2048), original.substr(sector + 2048));
}

TEST_F(DamagedTest, ACutContainerNeverReplacesAWholeCopy) {
  ASSERT_EQ(Run({"-e", "2", "in.gcm", "out"}).exit_code, 0);
  const std::string whole = e2e::ReadFile(dir_.Path("out/second.gcm"));
  // Image 2 is cut 4000 bytes before its data ends, so c.bin loses its tail while the whole copy
  // from before stays in out.
  Container()
      .AddImage(kFirst, first_.bytes)
      .AddImage(kSecond, second_.bytes)
      .TruncatedTo(kSecond + second_.data_end - 4000)
      .WriteTo(Path());
  ToolRun run = Run({"-e", "2", "in.gcm", "out"});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("  missing: c.bin\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("  kept the existing \"second.gcm\"; this copy is "
                         "\"second.incomplete.gcm\"\n"),
            std::string::npos)
      << run.err;
  // EXPECT_TRUE keeps a failure from printing two whole images.
  EXPECT_TRUE(e2e::ReadFile(dir_.Path("out/second.gcm")) == whole);
  // The incomplete copy still has the full length; its missing part is filled.
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/second.incomplete.gcm")).size(), whole.size());
}

TEST_F(DamagedTest, AMapfileFromDdrescueJudgesARescueBeforeAnythingIsRead) {
  if (std::system("command -v ddrescue >/dev/null") != 0) GTEST_SKIP() << "ddrescue is missing";
  // ddrescue's test mode rescues the container as if a sector of c.bin in the
  // first image, and the second image's header, were unreadable.
  const std::uint64_t bad = (kFirst + first_.data_end - 1000) / 2048 * 2048;
  // A ddrescue mapfile: the first line is the current position and status, then each line gives a
  // position, a size and a status. Here + marks finished blocks and - marks bad ones. The bad
  // blocks are one sector of c.bin and image 2's first 2048 bytes.
  e2e::WriteFile(dir_.Path("bad.map"),
                 "0 ?\n0 " + std::to_string(bad) + " +\n" + std::to_string(bad) + " 2048 -\n" +
                     std::to_string(bad + 2048) + " " + std::to_string(kSecond - bad - 2048) +
                     " +\n" + std::to_string(kSecond) + " 2048 -\n" +
                     std::to_string(kSecond + 2048) + " 0x1000000 +\n");
  // -H rescues in test mode. Only the blocks the given mapfile marks as finished are read, and the
  // result is written with its own mapfile.
  ToolRun rescue = RunProgram({"ddrescue", "-H", "bad.map", "in.gcm", "rescued.gcm", "rescued.map"},
                              dir_.Root());
  ASSERT_EQ(rescue.exit_code, 0) << rescue.err;

  // The tool takes the damage from the mapfile, so image 2 is refused for a bad area and not for a
  // read error.
  ToolRun list = RunTool({"-l", "rescued.gcm", "--map", "rescued.map"}, dir_.Root());
  EXPECT_EQ(list.exit_code, 3);
  EXPECT_EQ(list.err,
            "Warning: GCM #1 (\"FIRST\"): 1 unreadable sector(s).\n"
            "  damaged: c.bin\n"
            "Warning: GCM #2 cannot be read: inside a bad area of the mapfile.\n");
  // The --map=FILE form is accepted as well as --map FILE.
  ToolRun json = RunTool({"-j", "rescued.gcm", "--map=rescued.map"}, dir_.Root());
  EXPECT_EQ(json.exit_code, 3);
  EXPECT_NE(json.out.find("\"damaged_files\": [\n        \"c.bin\"\n      ]"), std::string::npos)
      << json.out;

  // Only image 1 is written; image 2's header lies in a bad area.
  ToolRun extract = RunTool({"-a", "rescued.gcm", "out", "--map", "rescued.map"}, dir_.Root());
  EXPECT_EQ(extract.exit_code, 3);
  EXPECT_EQ(Outputs(), std::vector<std::string>{"first.gcm"});

  e2e::WriteFile(dir_.Path("notes.txt"), "not a mapfile\n");
  ToolRun refused = RunTool({"-l", "rescued.gcm", "--map", "notes.txt"}, dir_.Root());
  // A file that is not a mapfile stops the run with exit 2.
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.out.find("Error: \"notes.txt\" is not a ddrescue mapfile. Stop."),
            std::string::npos);
}

}  // namespace
