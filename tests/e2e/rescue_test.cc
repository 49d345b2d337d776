// A rescue with GNU ddrescue, step by step, through the real tool: mapfiles
// that ddrescue writes in its test mode (-H rescues a file as if the areas of
// a map of bad areas were unreadable), the domain mapfile that the tool
// writes for `ddrescue -m`, and images found by their headers where the
// table is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;

constexpr std::uint32_t kStarts[] = {0x8000, 0x100000, 0x180000};
constexpr const char* kTitles[] = {"FIRST", "SECOND", "THIRD"};
constexpr std::uint32_t kFirstGapEnd = 0x20000;

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

class RescueTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v ddrescue >/dev/null") != 0) GTEST_SKIP() << "ddrescue is missing";
    fixture::GcmImage image;
    image.root = {
        FstNode::Directory("d", {FstNode::File("a.bin", 10), FstNode::File("big.bin", 300000)}),
        FstNode::File("c.bin", 5000)};
    for (std::size_t i = 0; i < std::size(kStarts); ++i) {
      // The first image leaves a gap before its file system table, which it
      // does not need.
      image.fst_offset = i == 0 ? kFirstGapEnd : 0;
      image.title = kTitles[i];
      image.game_code = std::string("GZV") + static_cast<char>('A' + i) + "01";
      built_[i] = BuildGcm(image);
      container_.AddImage(kStarts[i], built_[i].bytes);
    }
    // Room after the last image, which no image needs.
    container_.WithSize(kStarts[2] + 0x80000);
    container_.WriteTo(dir_.Path("disc.img"));
    size_ = std::filesystem::file_size(dir_.Path("disc.img"));
  }

  // Rescues disc.img into rescued.gcm and rescued.map with ddrescue, as if
  // the areas that `bad` lists (position, size) were unreadable.
  void Rescue(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& bad,
              std::vector<std::string> options = {}) {
    std::string map = "0 ?\n";
    std::uint64_t at = 0;
    for (const auto& [position, size] : bad) {
      if (position > at) map += Hex(at) + " " + Hex(position - at) + " +\n";
      map += Hex(position) + " " + Hex(size) + " -\n";
      at = position + size;
    }
    map += Hex(at) + " " + Hex(size_ - at) + " +\n";
    e2e::WriteFile(dir_.Path("bad.map"), map);
    std::vector<std::string> command = {"ddrescue", "-q"};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {"-H", "bad.map", "disc.img", "rescued.gcm", "rescued.map"});
    const ToolRun run = RunProgram(command, dir_.Root());
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }

  // Lines as these tests judge them, whatever the platform ends them with.
  ToolRun Run(const std::vector<std::string>& args) {
    ToolRun run = RunTool(args, dir_.Root());
    for (std::string* text : {&run.out, &run.err}) *text = e2e::WithoutCr(*text);
    return run;
  }
  std::string Read(const std::string& name) { return e2e::ReadFile(dir_.Path(name)); }

  e2e::TempDir dir_;
  Container container_;
  fixture::BuiltGcm built_[std::size(kStarts)];
  std::uint64_t size_ = 0;
};

TEST_F(RescueTest, TableEntriesInABadAreaAreNeverTakenForTheTablesEnd) {
  // The second entry: ddrescue reading in 4-byte sectors leaves the magic
  // and the first entry rescued.
  Rescue({{0x44, 4}}, {"-b", "4"});
  const std::string warning =
      "Warning: the image table cannot be read after 1 entries: inside a bad area of the "
      "mapfile.\n  try --scan\n";
  for (const char* command : {"-l", "-j"}) {
    SCOPED_TRACE(command);
    const ToolRun run = Run({command, "rescued.gcm", "--map", "rescued.map"});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, warning);
  }
  const ToolRun test = Run({"-t", "rescued.gcm", "--map", "rescued.map"});
  EXPECT_EQ(test.exit_code, 3);
  EXPECT_NE(test.out.find("1 image(s) tested, 1 damaged.\n"), std::string::npos) << test.out;

  // The scan finds all three, and says that the table lists fewer.
  const ToolRun scan = Run({"-l", "rescued.gcm", "--map", "rescued.map", "--scan"});
  EXPECT_EQ(scan.exit_code, 3);
  EXPECT_EQ(scan.err, "Warning: the table lists 1 image(s); the scan found 3.\n");
  EXPECT_NE(scan.out.find("This image file contains 3 GCM image(s)."), std::string::npos);
  for (const char* title : kTitles) EXPECT_NE(scan.out.find(title), std::string::npos);
}

TEST_F(RescueTest, AHeadInABadAreaIsRefusedAndTheScanFindsTheImages) {
  Rescue({{0, 0x200}});
  const ToolRun list = Run({"-l", "rescued.gcm", "--map", "rescued.map", "--domain", "domain.map"});
  EXPECT_EQ(list.exit_code, 2);
  EXPECT_NE(list.out.find("Error: \"rescued.gcm\": the container's head lies in a bad area of "
                          "the mapfile; try --scan. Stop.\n"),
            std::string::npos)
      << list.out;
  // The domain asks for the head first.
  EXPECT_NE(Read("domain.map").find("\n0x00000000  0x00000800  +\n"), std::string::npos)
      << Read("domain.map");

  // Without a readable magic, the table is not compared: no damage.
  const ToolRun scan = Run({"-t", "rescued.gcm", "--map", "rescued.map", "--scan"});
  EXPECT_EQ(scan.exit_code, 0) << scan.out << scan.err;
  EXPECT_NE(scan.out.find("#1 FIRST: OK\n#2 SECOND: OK\n#3 THIRD: OK\n"), std::string::npos)
      << scan.out;
}

TEST_F(RescueTest, HeadersNotYetTriedAreNotCalledUnreadable) {
  // ddrescue stopped early: the rest is still to try.
  const ToolRun rescue = RunProgram(
      {"ddrescue", "-q", "-s", Hex(kStarts[1] + 0x1000), "disc.img", "rescued.gcm", "rescued.map"},
      dir_.Root());
  ASSERT_EQ(rescue.exit_code, 0) << rescue.err;
  const ToolRun test = Run({"-t", "rescued.gcm", "--map", "rescued.map"});
  EXPECT_EQ(test.exit_code, 3);
  EXPECT_NE(test.out.find("#1 FIRST: OK\n#2: cannot be read (not yet rescued (see the mapfile))\n"
                          "#3: cannot be read (not yet rescued (see the mapfile))\n"),
            std::string::npos)
      << test.out;
}

TEST_F(RescueTest, SectorsNotRescuedAreToldApartAndOnlyNeededOnesCount) {
  const std::uint64_t c_bin = kStarts[0] + built_[0].data_end - 1000;
  const std::uint64_t bad = c_bin / 2048 * 2048;
  // One sector of c.bin unreadable, one of big.bin not tried, and one in the
  // gap of the first image not scraped: that one damages nothing.
  const std::uint64_t untried = (kStarts[0] + built_[0].data_end - 100000) / 2048 * 2048;
  const std::uint64_t unused = kStarts[0] + kFirstGapEnd / 2;
  std::string map = "0 +\n0 " + Hex(unused) + " +\n" + Hex(unused) + " 0x800 /\n" +
                    Hex(unused + 0x800) + " " + Hex(untried - unused - 0x800) + " +\n" +
                    Hex(untried) + " 0x800 ?\n" + Hex(untried + 0x800) + " " +
                    Hex(bad - untried - 0x800) + " +\n" + Hex(bad) + " 0x800 -\n" +
                    Hex(bad + 0x800) + " " + Hex(size_ - bad - 0x800) + " +\n";
  e2e::WriteFile(dir_.Path("disc.map"), map);
  const ToolRun test = Run({"-t", "disc.img", "--map", "disc.map"});
  EXPECT_EQ(test.exit_code, 3);
  EXPECT_NE(test.out.find("#1 FIRST: 2 sector(s) not rescued (1 unreadable, 1 not yet finished "
                          "by ddrescue)\n  damaged: d/big.bin\n  damaged: c.bin\n"
                          "#2 SECOND: OK\n#3 THIRD: OK\n"),
            std::string::npos)
      << test.out << test.err;
  const ToolRun json = Run({"-j", "disc.img", "--map", "disc.map"});
  EXPECT_NE(json.out.find("\"unreadable_sectors\": 1,\n      \"untried_sectors\": 1,"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"unreadable_sectors\": 0,\n      \"untried_sectors\": 0"),
            std::string::npos);
}

TEST_F(RescueTest, ARescueLimitedToTheDomainGivesBackEveryImageWhole) {
  e2e::MakeDirectory(dir_.Path("healthy"));
  e2e::MakeDirectory(dir_.Path("rescued"));
  ASSERT_EQ(Run({"-a", "disc.img", "healthy"}).exit_code, 0);
  // The head first, then rounds of the domain: each round reads more of what
  // the images need.
  ASSERT_EQ(RunProgram({"ddrescue", "-q", "-s", "2048", "disc.img", "rescued.gcm", "rescued.map"},
                       dir_.Root())
                .exit_code,
            0);
  for (int round = 0; round < 3; ++round) {
    const ToolRun test =
        Run({"-t", "--map", "rescued.map", "--domain", "domain.map", "rescued.gcm"});
    ASSERT_NE(test.exit_code, 255) << test.out;
    const ToolRun rescue =
        RunProgram({"ddrescue", "-q", "-m", "domain.map", "disc.img", "rescued.gcm", "rescued.map"},
                   dir_.Root());
    ASSERT_EQ(rescue.exit_code, 0) << rescue.err << Read("domain.map");
  }
  const ToolRun extract = Run({"-a", "--map", "rescued.map", "rescued.gcm", "rescued"});
  EXPECT_EQ(extract.exit_code, 0) << extract.err;
  for (const char* name : {"first.gcm", "second.gcm", "third.gcm"}) {
    EXPECT_TRUE(Read(std::string("rescued/") + name) == Read(std::string("healthy/") + name))
        << name;
  }
  // The room behind the last image was never read.
  EXPECT_LT(std::filesystem::file_size(dir_.Path("rescued.gcm")), size_);
  const std::string domain = Read("domain.map");
  EXPECT_EQ(domain.rfind("# Domain mapfile written by zolvane ", 0), 0u) << domain;
  EXPECT_NE(domain.find("\n0x00000000     +               1\n"), std::string::npos);
}

TEST_F(RescueTest, TheRecipeGoesFromALostHeadToWholeImages) {
  e2e::MakeDirectory(dir_.Path("healthy"));
  ASSERT_EQ(Run({"-a", "disc.img", "healthy"}).exit_code, 0);
  // The head, a sector of the second image's big.bin, and one in the first
  // image's gap, which no image needs. A cleaned disc reads all but the last.
  const std::uint64_t file = kStarts[1] + built_[1].data_end - 100000;
  const std::pair<std::uint64_t, std::uint64_t> head = {0, 0x800};
  const std::pair<std::uint64_t, std::uint64_t> data = {file / 2048 * 2048, 0x800};
  const std::pair<std::uint64_t, std::uint64_t> gap = {kStarts[0] + kFirstGapEnd / 2, 0x800};
  const auto test = [&] {
    return Run({"-t", "--scan", "--map", "rescued.map", "--domain", "domain.map", "rescued.gcm"});
  };
  // The first pass leaves the first image's header unscraped beside the
  // head; the rounds on the dirty disc then find it, and end with
  // ddrescue's last word on the bad sectors.
  Rescue({head, gap, data}, {"-b", "2048", "-n"});
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(test().exit_code, 3);
    Rescue({head, gap, data}, {"-b", "2048", "-m", "domain.map", "-r3"});
  }
  const ToolRun damaged = test();
  EXPECT_EQ(damaged.exit_code, 3);
  EXPECT_NE(damaged.out.find("#1 FIRST: OK\n#2 SECOND: 1 unreadable sector(s)\n"
                             "  damaged: d/big.bin\n#3 THIRD: OK\n"),
            std::string::npos)
      << damaged.out;
  // The disc cleaned: the retry reads what the images need.
  Rescue({gap}, {"-b", "2048", "-m", "domain.map", "-r3"});
  const ToolRun whole = test();
  EXPECT_EQ(whole.exit_code, 0) << whole.out << whole.err;
  EXPECT_NE(whole.out.find("3 image(s) tested, 0 damaged."), std::string::npos) << whole.out;
  // The gap's sector stays unreadable and costs nothing.
  EXPECT_NE(Read("rescued.map").find("  0x00000800  -\n"), std::string::npos)
      << Read("rescued.map");

  e2e::MakeDirectory(dir_.Path("rescued"));
  const ToolRun extract = Run({"-a", "--map", "rescued.map", "rescued.gcm", "rescued"});
  EXPECT_EQ(extract.exit_code, 0) << extract.out << extract.err;
  for (const char* name : {"first.gcm", "second.gcm", "third.gcm"}) {
    EXPECT_TRUE(Read(std::string("rescued/") + name) == Read(std::string("healthy/") + name))
        << name;
  }
}

TEST_F(RescueTest, TheDomainNeverReplacesAnInputOrARescuesMapfile) {
  Rescue({{kStarts[1], 0x800}});
  const ToolRun same = Run({"-l", "rescued.gcm", "--domain", "./rescued.gcm"});
  EXPECT_EQ(same.exit_code, 255);
  EXPECT_NE(same.out.find("Error: Output file \"./rescued.gcm\" is also given as the container. "
                          "Stop."),
            std::string::npos)
      << same.out;
  const std::string map = Read("rescued.map");
  const ToolRun rescue_map = Run({"-t", "rescued.gcm", "--domain", "rescued.map"});
  EXPECT_EQ(rescue_map.exit_code, 1);
  EXPECT_NE(rescue_map.out.find("Error: \"rescued.map\" is a ddrescue rescue mapfile; not "
                                "replaced. Stop."),
            std::string::npos)
      << rescue_map.out;
  EXPECT_EQ(Read("rescued.map"), map);
  // A domain mapfile of an earlier round is replaced.
  ASSERT_EQ(Run({"-t", "rescued.gcm", "--map", "rescued.map", "--domain", "d.map"}).exit_code, 3);
  EXPECT_EQ(Run({"-t", "rescued.gcm", "--map", "rescued.map", "--domain", "d.map"}).exit_code, 3);
}

TEST_F(RescueTest, TheDomainReplacesOnlyADomainMapfileThatThisToolWrote) {
  // A first pass that stops early: its mapfile holds finished and untried
  // areas only, as a domain mapfile does.
  ASSERT_EQ(RunProgram({"ddrescue", "-q", "-s", "0x9000", "disc.img", "rescued.gcm", "rescued.map"},
                       dir_.Root())
                .exit_code,
            0);
  std::istringstream map(Read("rescued.map"));
  std::string bare;  // the same map without its comment lines
  for (std::string line; std::getline(map, line);) {
    if (line[0] != '#') bare += line + "\n";
  }
  e2e::WriteFile(dir_.Path("bare.map"), bare);
  std::filesystem::copy_file(dir_.Path("disc.img"), dir_.Path("other.gcm"));
  e2e::WriteFile(dir_.Path("notes.txt"), "disc 1: rescued twice\n");
  e2e::MakeDirectory(dir_.Path("folder"));
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string error;
  } cases[] = {
      {{"-t", "--domain", "rescued.map", "rescued.gcm"},
       1,
       "\"rescued.map\" is a ddrescue rescue mapfile; not replaced."},
      {{"-l", "--domain", "bare.map", "rescued.gcm"},
       1,
       "\"bare.map\" is a ddrescue rescue mapfile; not replaced."},
      {{"-t", "--map", "rescued.map", "--domain", "./rescued.map", "rescued.gcm"},
       255,
       "Output file \"./rescued.map\" is also given as --map."},
      // The option takes the next word: a container of the shelf.
      {{"-l", "--domain", "other.gcm", "disc.img"},
       255,
       "Output file \"other.gcm\" exists and is not a domain mapfile that this tool wrote; not "
       "replaced."},
      {{"-t", "disc.img", "--domain", "notes.txt"},
       255,
       "Output file \"notes.txt\" exists and is not a domain mapfile that this tool wrote; not "
       "replaced."},
      {{"-t", "disc.img", "--domain", "folder"},
       255,
       "Output file \"folder\" exists and is not a domain mapfile that this tool wrote; not "
       "replaced."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, e2e::Banner() + "Error: " + c.error + " Stop.\n");
    EXPECT_EQ(e2e::TakeSnapshot(dir_.Root()), before);
  }
}

TEST_F(RescueTest, TheScanFindsImagesThatTheTableDoesNotList) {
  // The head zeroed over its first 32 KiB: no magic, no table.
  std::string bytes = Read("disc.img");
  std::fill(bytes.begin(), bytes.begin() + 0x8000, '\0');
  e2e::WriteFile(dir_.Path("zeroed.gcm"), bytes);
  EXPECT_EQ(Run({"-l", "zeroed.gcm"}).exit_code, 2);
  const ToolRun scan = Run({"-l", "zeroed.gcm", "--scan"});
  EXPECT_EQ(scan.exit_code, 0) << scan.err;
  EXPECT_NE(scan.out.find("This image file contains 3 GCM image(s)."), std::string::npos);
  for (const char* title : kTitles) EXPECT_NE(scan.out.find(title), std::string::npos);

  // A table that lists two of the three images.
  Container two;
  for (int i = 0; i < 2; ++i) two.AddImage(kStarts[i], built_[i].bytes);
  two.Place(kStarts[2], built_[2].bytes).WriteTo(dir_.Path("two.gcm"));
  const ToolRun found = Run({"-t", "two.gcm", "--scan"});
  EXPECT_EQ(found.exit_code, 3);
  EXPECT_EQ(found.err, "Warning: the table lists 2 image(s); the scan found 3.\n");
  EXPECT_NE(found.out.find("#3 THIRD: OK\n"), std::string::npos) << found.out;
  // The scan's numbers name the images.
  e2e::MakeDirectory(dir_.Path("out"));
  const ToolRun third = Run({"-e", "3", "two.gcm", "out", "--scan"});
  EXPECT_EQ(third.exit_code, 3);
  EXPECT_TRUE(Read("out/third.gcm") ==
              e2e::ReadSlice(dir_.Path("two.gcm"), kStarts[2], built_[2].bytes.size()));
}

TEST_F(RescueTest, TheScanFindsImagesThatStartInsideAnEarlierOne) {
  // Packed by their total size, with files on 32 KiB boundaries: each image
  // starts inside the one before.
  fixture::GcmImage image;
  image.files.alignment = 0x8000;
  image.root = {FstNode::File("a.bin", 0x6000), FstNode::File("b.bin", 100)};
  Container packed;
  std::uint32_t starts[std::size(kTitles)];
  std::uint32_t start = 0x8000;
  for (std::size_t i = 0; i < std::size(kTitles); ++i) {
    image.title = kTitles[i];
    image.game_code = std::string("GZP") + static_cast<char>('A' + i) + "01";
    const fixture::BuiltGcm built = BuildGcm(image);
    starts[i] = start;
    packed.AddImage(start, built.bytes);
    start += (built.total_size + 0x7FF) & ~0x7FFu;
  }
  packed.WriteTo(dir_.Path("packed.gcm"));
  // The head lost: the scan finds every image and cuts each as the table's
  // run does, with the same warnings.
  std::string bytes = Read("packed.gcm");
  std::fill(bytes.begin(), bytes.begin() + 0x8000, '\0');
  e2e::WriteFile(dir_.Path("lost.gcm"), bytes);
  for (const char* folder : {"table", "scan", "second"}) e2e::MakeDirectory(dir_.Path(folder));
  const ToolRun table = Run({"-a", "packed.gcm", "table"});
  const ToolRun scan = Run({"-a", "lost.gcm", "scan", "--scan"});
  EXPECT_EQ(scan.exit_code, 3);
  EXPECT_EQ(table.exit_code, 3);
  EXPECT_NE(scan.out.find("This image file contains 3 GCM image(s)."), std::string::npos);
  EXPECT_NE(scan.err.find("Warning: GCM #1 (\"FIRST\") is incomplete: "), std::string::npos);
  EXPECT_NE(scan.err.find(" byte(s) of its data lie past the start of GCM #2.\n"),
            std::string::npos)
      << scan.err;
  EXPECT_EQ(scan.err, table.err);
  EXPECT_EQ(e2e::TakeSnapshot(dir_.Path("scan")), e2e::TakeSnapshot(dir_.Path("table")));
  // The scan's numbers name the images.
  EXPECT_EQ(Run({"-e", "2", "lost.gcm", "second", "--scan"}).exit_code, 3);
  EXPECT_TRUE(Read("second/second.gcm") ==
              e2e::ReadSlice(dir_.Path("lost.gcm"), starts[1], starts[2] - starts[1]));
}

}  // namespace
