// DAT files as collectors get them: Redump's GameCube DAT, plain, zipped by
// the common tools, gzipped, or several in one zip; partial matches; and DAT
// names that try to drive the terminal. The DATs are generated here in
// Redump's exact form; a real one is read when ZOLVANE_REDUMP_GC_DAT names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

// One game of a generated DAT.
struct RomEntry {
  std::string game;  // as the DAT's text writes it (entities escaped)
  std::uint64_t size;
  std::string crc, md5, sha1;  // lower case, as the hash line gives them
};

// Hashes are written upper case in the DAT. Each char goes through unsigned char, since passing
// toupper a negative value other than EOF is undefined.
std::string Upper(std::string hex) {
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

// A DAT in the form of Redump's GameCube DAT (CR LF lines, tabs, upper-case
// hashes): 2,000 made-up discs, with `entries` among them after the 1,500th.
std::string RedumpDat(const std::vector<RomEntry>& entries) {
  // The fixed header of the generated DAT, with CR LF line ends and tab indentation.
  std::string dat =
      "<?xml version=\"1.0\"?>\r\n"
      "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
      "\"http://www.logiqx.com/Dats/datafile.dtd\">\r\n"
      "<datafile>\r\n"
      "\t<header>\r\n"
      "\t\t<name>Nintendo - GameCube</name>\r\n"
      "\t\t<description>Nintendo - GameCube - Discs (2001) (2024-05-01 12-00-00)</description>\r\n"
      "\t\t<version>2024-05-01 12-00-00</version>\r\n"
      "\t\t<date>2024-05-01 12-00-00</date>\r\n"
      "\t\t<author>redump.org</author>\r\n"
      "\t\t<homepage>redump.org</homepage>\r\n"
      "\t\t<url>http://redump.org/</url>\r\n"
      "\t</header>\r\n";
  // The game's name is written three times: the name attribute, the description, and the rom name
  // with .iso added.
  const auto add = [&](const RomEntry& rom) {
    dat += "\t<game name=\"" + rom.game + "\">\r\n\t\t<category>Games</category>\r\n" +
           "\t\t<description>" + rom.game + "</description>\r\n\t\t<rom name=\"" + rom.game +
           ".iso\" size=\"" + std::to_string(rom.size) + "\" crc=\"" + Upper(rom.crc) +
           "\" md5=\"" + Upper(rom.md5) + "\" sha1=\"" + Upper(rom.sha1) + "\"/>\r\n\t</game>\r\n";
  };
  // 40 hex digits and the terminating NUL.
  char hex[41];
  for (int i = 0; i < 2000; ++i) {
    // The given entries go in before the 1,500th filler game, so a match has to be found deep
    // inside a long DAT.
    if (i == 1500) {
      for (const RomEntry& rom : entries) add(rom);
    }
    // Filler hashes come from i * 7919 + 1 padded to 40 digits. For i = 1 that is 7920 = 0x1ef0,
    // so the CRC is 00001ef0 (the last 8 digits), the MD5 is the last 32 digits and the SHA-1 is
    // all 40. Each filler is different and has the same size.
    std::snprintf(hex, sizeof(hex), "%040x", i * 7919 + 1);
    const std::string digits(hex);
    add({"Made-up Disc " + std::to_string(i) + " (USA) (Rev 1)", 1459978240, digits.substr(32),
         digits.substr(8), digits});
  }
  return dat + "</datafile>\r\n";
}

// The hash line's values: CRC32, MD5, SHA-1.
std::vector<std::string> HashesIn(const std::string& line) {
  // The values are taken at fixed lengths after their labels: 8, 32 and 40 hex digits.
  return {line.substr(line.find("CRC32 ") + 6, 8), line.substr(line.find("MD5 ") + 4, 32),
          line.substr(line.find("SHA-1 ") + 6, 40)};
}

// Each test starts from the demo container and from image 1's hash line, as -t --hash prints it.
class DatTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
    const ToolRun hashed = RunTool({"-t", "demo.gcm", "--hash"}, dir_.Root());
    ASSERT_EQ(hashed.exit_code, 0) << hashed.err;
    // CRs are removed, so the search and slicing below work on \n alone.
    const std::string out = e2e::WithoutCr(hashed.out);
    // The first hash line is image 1's. It is kept from its two leading spaces up to, but not
    // including, the newline.
    const std::size_t at = out.find("  CRC32 ");
    hash_line_ = out.substr(at, out.find('\n', at) - at);
    const std::vector<std::string> hashes = HashesIn(hash_line_);
    // The name carries &amp; because the DAT's XML text must escape it; the tool prints the name
    // with a plain &.
    adventure_ = {"Zolvane Demo Adventure (USA) &amp; More", kAdventureSize, hashes[0], hashes[1],
                  hashes[2]};
  }

  // Writes zip archives with Python's zipfile (deflated) in one run: each
  // entry of `zips` is the archive's name, then its members, files of the
  // test's directory stored under the names they are given as (file=name).
  void PythonZips(const std::vector<std::vector<std::string>>& zips) {
    // Each archive argument is split on commas into the zip's name and its members. A member
    // "file=name" is stored as name, and a plain member under its own name, so no name here may
    // contain a comma or an equals sign.
    std::vector<std::string> command = {
        "python3", "-c",
        "import sys,zipfile\n"
        "for archive in sys.argv[1:]:\n"
        "  name,*members=archive.split(',')\n"
        "  with zipfile.ZipFile(name,'w',zipfile.ZIP_DEFLATED) as z:\n"
        "    [z.write(*m.split('=')) for m in members]"};
    for (const std::vector<std::string>& zip : zips) {
      std::string archive;
      // The parts are joined with commas, which the script splits again.
      for (const std::string& part : zip) archive += (archive.empty() ? "" : ",") + part;
      command.push_back(archive);
    }
    const ToolRun run = RunProgram(command, dir_.Root());
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }

  // Image 1's size in bytes, as the listing shows it.
  static constexpr std::uint64_t kAdventureSize = 169545;
  static constexpr char kAdventureLine[] = "#1 ZOLVANE DEMO ADVENTURE: OK\n";
  e2e::TempDir dir_;
  std::string hash_line_;  // image 1's
  RomEntry adventure_;
};

// The same DAT must match through every container: a plain file; zips where the DAT is not the
// first member, sits beside another DAT, or has a different name and extension; an Info-ZIP
// archive; and a gzip file under an unrelated name.
TEST_F(DatTest, RedumpsFormIsReadPlainZippedGzippedAndFromSeveralDatsInOneZip) {
  e2e::WriteFile(dir_.Path("gc.dat"), RedumpDat({adventure_}));
  e2e::WriteFile(dir_.Path("other.dat"), RedumpDat({}));
  e2e::WriteFile(dir_.Path("readme.txt"), "not a DAT\n");
  PythonZips({{"python.zip", "readme.txt", "gc.dat"},
              {"two.zip", "other.dat", "gc.dat"},
              {"upper.zip", "gc.dat=GC.XML"}});
  ASSERT_EQ(
      RunProgram({"zip", "-q", "info-zip.zip", "readme.txt", "gc.dat"}, dir_.Root()).exit_code, 0)
      << "zip is missing";
  // gzip keeps the name inside; the file's own name does not matter.
  ASSERT_EQ(RunProgram({"gzip", "-k", "gc.dat"}, dir_.Root()).exit_code, 0);
  // The .gz extension is dropped, so the tool must recognise gzip by content.
  ASSERT_EQ(std::rename(dir_.Path("gc.dat.gz").c_str(), dir_.Path("named-anyhow.bin").c_str()), 0);
  const char* const dats[] = {"gc.dat",    "python.zip",   "two.zip",
                              "upper.zip", "info-zip.zip", "named-anyhow.bin"};
  for (const char* dat : dats) {
    SCOPED_TRACE(dat);
    const ToolRun run = RunTool({"-t", "demo.gcm", "--dat", dat}, dir_.Root());
    const std::string out = e2e::WithoutCr(run.out);
    // Exit 3 because three of the four images find no match, as the summary line below shows.
    EXPECT_EQ(run.exit_code, 3) << run.err;
    EXPECT_NE(out.find(std::string(kAdventureLine) + hash_line_ +
                       "  matches \"Zolvane Demo Adventure (USA) & More\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n\n4 image(s) tested, 0 damaged, 3 without a DAT match.\n"),
              std::string::npos)
        << out;
    // Three images found nothing, their whole discs were looked for too.
    EXPECT_EQ(e2e::WithoutCr(run.err), "");
  }
  // A match of every image: exit 0, no note.
  e2e::MakeDirectory(dir_.Path("out"));
  // Only image 1 is extracted, and it matches. two.zip holds both DATs and the match is still
  // found, so the run exits 0 with nothing on stderr.
  const ToolRun one = RunTool({"-e", "1", "demo.gcm", "out", "--dat", "two.zip"}, dir_.Root());
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.err, "");
}

// Each of these is refused with exit 2 and an error naming the file and, for an archive, the
// member at fault.
TEST_F(DatTest, ArchivesWithoutADatOrWithABrokenOneAreRefused) {
  e2e::WriteFile(dir_.Path("readme.txt"), "not a DAT\n");
  e2e::WriteFile(dir_.Path("good.dat"), RedumpDat({adventure_}));
  e2e::WriteFile(dir_.Path("broken.dat"), "<datafile><game name=\"cut\">");
  PythonZips({{"none.zip", "readme.txt"}, {"broken.zip", "good.dat", "broken.dat"}});
  const std::pair<const char*, const char*> cases[] = {
      {"none.zip", "Error: \"none.zip\" holds no DAT file. Stop.\n"},
      {"broken.zip", "Error: \"broken.zip\" (member \"broken.dat\") is not a DAT file. Stop.\n"},
      {"readme.txt", "Error: \"readme.txt\" is not a DAT file. Stop.\n"},
  };
  for (const auto& [dat, error] : cases) {
    SCOPED_TRACE(dat);
    const ToolRun run = RunTool({"-t", "demo.gcm", "--dat", dat}, dir_.Root());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(e2e::WithoutCr(run.out).find(error), std::string::npos) << run.out;
  }
}

TEST_F(DatTest, OneHugeCommentIsRefusedWithinTheMemoryBound) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "the peak memory of a Linux process";
  // 8 MiB of comment, a few KiB once gzipped.
  std::string dat = RedumpDat({adventure_});
  e2e::WriteFile(dir_.Path("plain.dat"), dat);
  // The 8 MiB comment is placed right before <datafile>, after the DOCTYPE line.
  dat.insert(dat.find("<datafile>"), "<!--" + std::string(8 << 20, 'x') + "-->");
  e2e::WriteFile(dir_.Path("huge.dat"), dat);
  // gzip replaces huge.dat with huge.dat.gz.
  ASSERT_EQ(RunProgram({"gzip", "huge.dat"}, dir_.Root()).exit_code, 0);
  // The tool's peak resident memory, in KiB, as the last line of its output.
  const auto measured = [&](const char* dat_file) {
    // A Python wrapper runs the tool as its child and exits with the tool's code. It prints the
    // children's ru_maxrss last, which Linux reports in KiB.
    ToolRun run = RunProgram({"python3", "-c",
                              "import resource,subprocess,sys\n"
                              "code=subprocess.call(sys.argv[1:])\n"
                              "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                              "sys.exit(code)",
                              ToolPath(), "-t", "demo.gcm", "--dat", dat_file},
                             dir_.Root());
    run.out = e2e::WithoutCr(run.out);
    // The search starts before the final newline. For "...OK\n12345\n" it lands on the newline
    // before 12345, and stoul stops at the trailing \n.
    const std::size_t last = run.out.rfind('\n', run.out.size() - 2);
    return std::pair{run, std::stoul(run.out.substr(last + 1))};
  };
  const auto [plain, plain_kib] = measured("plain.dat");
  ASSERT_EQ(plain.exit_code, 3) << plain.err;
  const auto [huge, huge_kib] = measured("huge.dat.gz");
  // Even though it decompresses small, the huge comment makes the DAT be refused.
  EXPECT_EQ(huge.exit_code, 2);
  EXPECT_NE(huge.out.find("Error: \"huge.dat.gz\" is not a DAT file. Stop.\n"), std::string::npos)
      << huge.out;
  // A DAT may cost 4 MiB beyond its roms and names.
  EXPECT_LE(huge_kib, plain_kib + 4096);
}

// Same size and CRC, but MD5 and SHA-1 are changed, so the entry matches only in part.
TEST_F(DatTest, APartialMatchNamesTheGameAndWhatDiffers) {
  RomEntry partial = adventure_;
  partial.game = "Zolvane Demo Adventure (Europe)";
  partial.md5 = std::string(32, '0');
  partial.sha1 = std::string(40, 'a');
  e2e::WriteFile(dir_.Path("gc.dat"), RedumpDat({partial}));
  const ToolRun run = RunTool({"-t", "demo.gcm", "--dat", "gc.dat"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(
      e2e::WithoutCr(run.out).find(std::string(kAdventureLine) + hash_line_ +
                                   "  partial match \"Zolvane Demo Adventure (Europe)\" (MD5, "
                                   "SHA-1 differ)\n"),
      std::string::npos)
      << run.out;
  // A partial match still counts as without a match, so all four images are listed as such.
  EXPECT_NE(e2e::WithoutCr(run.out).find("4 image(s) tested, 0 damaged, 4 without a DAT match.\n"),
            std::string::npos);

  const ToolRun json = RunTool({"-j", "demo.gcm", "--dat", "gc.dat"}, dir_.Root());
  EXPECT_EQ(json.exit_code, 3);
  const nlohmann::json images = nlohmann::json::parse(json.out)["images"];
  // In the JSON, the partial match leaves dat_match null and fills dat_partial with the name and
  // the differing hashes.
  EXPECT_TRUE(images[0]["dat_match"].is_null());
  EXPECT_EQ(images[0]["dat_partial"],
            nlohmann::json::parse(
                R"j({"name": "Zolvane Demo Adventure (Europe)", "differ": ["MD5", "SHA-1"]})j"));
  EXPECT_TRUE(images[1]["dat_partial"].is_null());
  EXPECT_EQ(e2e::WithoutCr(json.err), "");
}

TEST_F(DatTest, WithoutFullTheDiscIsCheckedAndTheCopyStaysAsItIs) {
  // The whole disc's hashes, as --full gives them (RVZ stores its junk small).
  e2e::MakeDirectory(dir_.Path("whole"));
  // --full writes the whole disc, and its hashes are the ones the DAT lists with the disc size
  // 1459978240.
  const ToolRun full =
      RunTool({"-e", "1", "demo.gcm", "whole", "--full", "--hash", "--format", "rvz", "--quiet"},
              dir_.Root());
  ASSERT_EQ(full.exit_code, 0) << full.err;
  const std::string full_out = e2e::WithoutCr(full.out);
  const std::vector<std::string> disc = HashesIn(full_out.substr(full_out.find("  CRC32 ")));
  e2e::WriteFile(
      dir_.Path("gc.dat"),
      RedumpDat({{"Zolvane Demo Adventure (USA)", 1459978240, disc[0], disc[1], disc[2]}}));

  e2e::MakeDirectory(dir_.Path("out"));
  // Without --full, image 1 is written trimmed, and the run is matched against the whole disc's
  // hashes.
  const ToolRun run = RunTool(
      {"-e", "1", "demo.gcm", "out", "--dat", "gc.dat", "--report", "out/report.csv"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The hashes are the copy's, the match the disc's.
  EXPECT_NE(
      e2e::WithoutCr(run.out).find(hash_line_ + "  matches \"Zolvane Demo Adventure (USA)\"\n"),
      std::string::npos)
      << run.out;
  // The copy keeps image 1's own size, not the disc's.
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/zolvane_demo_adventure.gcm")).size(), kAdventureSize);
  const std::vector<std::string> copy = HashesIn(hash_line_);
  // The report row holds the copy's size and hashes, then the verdict and the DAT's game name, and
  // ends with CR LF.
  EXPECT_NE(e2e::ReadFile(dir_.Path("out/report.csv"))
                .find("," + std::to_string(kAdventureSize) + "," + copy[0] + "," + copy[1] + "," +
                      copy[2] + ",match,Zolvane Demo Adventure (USA)\r\n"),
            std::string::npos)
      << e2e::ReadFile(dir_.Path("out/report.csv"));
}

TEST_F(DatTest, AnImageWithoutAMatchIsNamedInTheSummaryOfItsRun) {
  e2e::WriteFile(dir_.Path("none.dat"), RedumpDat({}));
  e2e::MakeDirectory(dir_.Path("out"));
  // none.dat lists no demo game, so image 2 is counted as not found in the summary.
  const ToolRun run =
      RunTool({"-e", "2", "demo.gcm", "out", "--dat", "none.dat", "--quiet"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_NE(e2e::WithoutCr(run.out).find(
                "\nSummary: 1 image(s) in 1 container(s): 1 whole.\n"
                "DAT: 0 matched, 0 partial, 1 not found.\n"
                "  demo.gcm #2 GZPE01 \"Puzzle Demo: Part 2?\": whole, DAT none\n"),
            std::string::npos)
      << run.out;
}

TEST_F(DatTest, NamesThatWouldDriveTheTerminalShowTheirControlsAsQuestionMarks) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "the Windows console is driven through its API";
  if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is missing";
  // XML carries C1 controls (CSI, OSC, ST) as character references; C0
  // controls such as ESC it refuses outright.
  RomEntry hostile = adventure_;
  // C1 controls given as character references, which XML allows.
  hostile.game = "Zolvane &#x9B;2J&#x9D;0;owned&#x9C; (USA)";
  e2e::WriteFile(dir_.Path("gc.dat"), RedumpDat({hostile}));
  // Run on a terminal, where lines end in CR LF; each control is shown as a question mark.
  const ToolRun shown =
      RunToolOnTerminal({"-t", "demo.gcm", "--dat", "gc.dat"}, dir_.Root(), "TERM=xterm");
  EXPECT_NE(shown.out.find("  matches \"Zolvane ?2J?0;owned? (USA)\"\r\n"), std::string::npos)
      << shown.out;
  // The UTF-8 forms of CSI and OSC must not reach the terminal.
  EXPECT_EQ(shown.out.find("\xC2\x9B"), std::string::npos);
  EXPECT_EQ(shown.out.find("\xC2\x9D"), std::string::npos);
  // Redirected, the name is the DAT's own text.
  const ToolRun piped = RunTool({"-t", "demo.gcm", "--dat", "gc.dat"}, dir_.Root());
  // When the output is piped, the controls are written as their UTF-8 bytes, unchanged.
  EXPECT_NE(piped.out.find("  matches \"Zolvane \xC2\x9B"
                           "2J\xC2\x9D"
                           "0;owned\xC2\x9C (USA)\""),
            std::string::npos);

  // A raw ESC and BEL are not allowed in XML, so the whole DAT is refused and the name never
  // shows.
  hostile.game = "Zolvane \x1b]0;owned\x07 (USA)";
  e2e::WriteFile(dir_.Path("esc.dat"), RedumpDat({hostile}));
  const ToolRun refused =
      RunToolOnTerminal({"-t", "demo.gcm", "--dat", "esc.dat"}, dir_.Root(), "TERM=xterm");
  EXPECT_NE(refused.out.find("\"esc.dat\" is not a DAT file. Stop."), std::string::npos);
  EXPECT_EQ(refused.out.find("owned"), std::string::npos);
}

TEST_F(DatTest, TheRedumpLayoutNamesMatchedDiscsByTheirGameAndTheOthersByTheirLibraryName) {
  e2e::WriteFile(dir_.Path("gc.dat"), RedumpDat({adventure_}));
  PythonZips({{"gc.zip", "gc.dat"}});
  e2e::MakeDirectory(dir_.Path("lib"));
  const ToolRun run =
      RunTool({"-a", "demo.gcm", "lib", "--dat", "gc.zip", "--layout", "redump"}, dir_.Root());
  // Exit 3 because only image 1 is in the DAT.
  EXPECT_EQ(run.exit_code, 3) << run.err;
  const std::string out = e2e::WithoutCr(run.out);
  EXPECT_NE(out.find("Dumping to \"Zolvane Demo Adventure (USA) & More.iso\" done !\n" +
                     hash_line_ + "  matches"),
            std::string::npos)
      << out;
  // An unmatched image gets its title and game ID. From "Puzzle Demo: Part 2?" the colon becomes "
  // -" and the question mark becomes "_".
  EXPECT_NE(out.find("Dumping to \"Puzzle Demo - Part 2_ [GZPE01].iso\" done !"),
            std::string::npos);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("lib/Zolvane Demo Adventure (USA) & More.iso")).size(),
            kAdventureSize);

  const ToolRun json =
      RunTool({"-j", "demo.gcm", "--dat", "gc.zip", "--layout=redump"}, dir_.Root());
  // -j gives the same output name as an extract would.
  EXPECT_EQ(nlohmann::json::parse(json.out)["images"][0]["output_name"],
            "Zolvane Demo Adventure (USA) & More.iso");

  // Names the tool makes are cut to 255 bytes before the extension, and
  // never open a device on Windows.
  const std::pair<std::string, std::string> names[] = {
      {std::string(300, 'x'), std::string(251, 'x') + ".iso"},
      {"CON", "_CON.iso"},
  };
  for (const auto& [game, file] : names) {
    SCOPED_TRACE(game);
    RomEntry entry = adventure_;
    entry.game = game;
    e2e::WriteFile(dir_.Path("one.dat"), RedumpDat({entry}));
    const ToolRun one = RunTool(
        {"-e", "1", "demo.gcm", "lib", "--dat", "one.dat", "--layout", "redump"}, dir_.Root());
    EXPECT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(e2e::ReadFile(dir_.Path("lib/" + file)).size(), kAdventureSize);
  }

  // Both spellings of the option, given without --dat, are refused with exit 255 and a note.
  for (const char* layout : {"--layout=redump", "--layout redump"}) {
    std::vector<std::string> args = {"-a", "demo.gcm", "lib"};
    const std::string word = layout;
    // The two-word form is passed as two arguments; the joined form as one.
    if (word.find(' ') != std::string::npos) {
      args.insert(args.end(), {"--layout", "redump"});
    } else {
      args.push_back(word);
    }
    const ToolRun refused = RunTool(args, dir_.Root());
    EXPECT_EQ(refused.exit_code, 255);
    EXPECT_NE(refused.out.find(std::string("Invalid option (") + layout + ")"), std::string::npos)
        << refused.out;
    EXPECT_EQ(e2e::WithoutCr(refused.err),
              "Note: --layout redump names each image after its game in a DAT file: give one "
              "with --dat FILE.\n");
  }
}

// Redump's own GameCube DAT, where a copy exists (it is not shipped).
TEST_F(DatTest, RedumpsOwnGameCubeDatIsReadWhenGiven) {
  const char* path = std::getenv("ZOLVANE_REDUMP_GC_DAT");
  // Skipped unless the variable names a file.
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "ZOLVANE_REDUMP_GC_DAT is not set";
  const ToolRun run = RunTool({"-t", "demo.gcm", "--dat", path}, dir_.Root());
  // The made-up demo images are in no real DAT, so all four count as without a match.
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  EXPECT_NE(e2e::WithoutCr(run.out).find("4 image(s) tested, 0 damaged, 4 without a DAT match.\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
