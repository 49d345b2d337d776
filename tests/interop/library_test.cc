// Straight into the library, through the tool and checked by the real disc
// tools: whole discs whose junk Dolphin recognises, hashes that agree with
// dolphin-tool and Python's hashlib, DAT files in Redump's form, and RVZ and
// CISO outputs in the folders that Dolphin and Nintendont read.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "interop/disc_tools.h"

namespace {

class LibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (interop::DolphinTool().empty()) GTEST_SKIP() << "dolphin-tool is missing";
    fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
  }
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  ToolRun Dolphin(std::vector<std::string> args) {
    args.insert(args.begin(), interop::DolphinTool());
    args.insert(args.end(), {"-u", Path("user")});
    return RunProgram(args, dir_.Root());
  }

  e2e::TempDir dir_;
};

// The hash line's values, as written after the done line.
std::string HashLineOf(const std::string& out) {
  const std::size_t at = out.find("  CRC32 ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST_F(LibraryTest, AWholeDiscIsHashedAsTheDiscToolsHashItAndItsJunkIsRecognised) {
  ToolRun run = RunTool({"-e", "1", "demo.gcm", ".", "--full", "--hash", "--quiet"}, dir_.Root());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string disc = Path("zolvane_demo_adventure.gcm");
  EXPECT_EQ(std::filesystem::file_size(disc), 1459978240u);
  const std::string line = HashLineOf(run.out);

  ToolRun python = RunProgram(
      {"python3", "-c",
       "import hashlib,zlib,sys\n"
       "c,m,s=0,hashlib.md5(),hashlib.sha1()\n"
       "f=open(sys.argv[1],'rb')\n"
       "for b in iter(lambda:f.read(1<<24),b''): c=zlib.crc32(b,c); m.update(b); s.update(b)\n"
       "print('  CRC32 %08x  MD5 %s  SHA-1 %s'%(c,m.hexdigest(),s.hexdigest()))",
       disc},
      dir_.Root());
  EXPECT_EQ(line + "\n", python.out);
  ToolRun verify = Dolphin({"verify", "-i", disc});
  EXPECT_NE(verify.out.find("CRC32: " + line.substr(8, 8)), std::string::npos) << verify.out;
  EXPECT_NE(verify.out.find("SHA1: " + line.substr(line.find("SHA-1 ") + 6)), std::string::npos);

  // Dolphin stores junk it recognises as seeds: a few MB, not 1.4 GB.
  ToolRun rvz = Dolphin({"convert", "-i", disc, "-o", Path("d.rvz"), "-f", "rvz", "-b", "131072",
                         "-c", "zstd", "-l", "5"});
  ASSERT_EQ(rvz.exit_code, 0) << rvz.err;
  EXPECT_LT(std::filesystem::file_size(Path("d.rvz")), 8u << 20);

  // The test command reads and hashes the same disc without writing it: in a
  // container of its own, so that it reads one disc.
  const std::string image = e2e::ReadSlice(Path("demo.gcm"), 0x8000, 169545);
  fixture::Container()
      .AddImage(0x8000, fixture::Bytes(image.begin(), image.end()))
      .WriteTo(Path("one.gcm"));
  ToolRun test = RunTool({"-t", "one.gcm", "--full", "--hash"}, dir_.Root());
  EXPECT_NE(test.out.find("#1 ZOLVANE DEMO ADVENTURE: OK\n" + line + "\n"), std::string::npos)
      << test.out;

  // A DAT in Redump's form that names it, and one that does not.
  const std::string crc = line.substr(8, 8);
  const std::string md5 = line.substr(line.find("MD5 ") + 4, 32);
  const std::string sha1 = line.substr(line.find("SHA-1 ") + 6, 40);
  e2e::WriteFile(Path("good.dat"),
                 "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Nintendo - GameCube</name>"
                 "</header>\n<game name=\"Zolvane &amp; Friends (USA)\">\n<rom name=\"z.iso\" "
                 "size=\"1459978240\" crc=\"" +
                     crc + "\" md5=\"" + md5 + "\" sha1=\"" + sha1 +
                     "\"/>\n</game>\n</datafile>\n");
  ToolRun matched = RunTool({"-t", "one.gcm", "--full", "--dat", "good.dat"}, dir_.Root());
  EXPECT_NE(matched.out.find(line + "  matches \"Zolvane & Friends (USA)\"\n"), std::string::npos)
      << matched.out;
  ToolRun unmatched = RunTool({"-e", "3", "demo.gcm", ".", "--dat", "good.dat"}, dir_.Root());
  EXPECT_EQ(unmatched.exit_code, 3);
  EXPECT_NE(unmatched.out.find("  no match in the DAT\n"), std::string::npos);
  EXPECT_EQ(matched.err, "");
  // Its whole disc was looked for too: no note on --full.
  EXPECT_EQ(unmatched.err.find("Note: DAT files list whole discs"), std::string::npos);
}

TEST_F(LibraryTest, RvzAndCisoOutputsInTheGamesLayoutHoldTheExactImages) {
  e2e::MakeDirectory(Path("iso"));
  e2e::MakeDirectory(Path("lib"));
  ASSERT_EQ(RunTool({"-a", "demo.gcm", "iso", "--quiet"}, dir_.Root()).exit_code, 0);
  ToolRun rvz =
      RunTool({"-a", "demo.gcm", "lib", "--format", "rvz", "--layout", "games"}, dir_.Root());
  ASSERT_EQ(rvz.exit_code, 0) << rvz.err;
  EXPECT_NE(rvz.out.find("Dumping to \"games/ZOLVANE DEMO ADVENTURE [GZVE01]/game.rvz\" done !"),
            std::string::npos);
  const std::pair<const char*, const char*> games[] = {
      {"ZOLVANE DEMO ADVENTURE [GZVE01]", "zolvane_demo_adventure.gcm"},
      {"Puzzle Demo - Part 2_ [GZPE01]", "puzzle_demo__part_2_.gcm"},
  };
  for (const auto& [folder, iso] : games) {
    SCOPED_TRACE(folder);
    const std::string game = Path(std::string("lib/games/") + folder + "/game.rvz");
    EXPECT_EQ(interop::SevereProblems(game, Path("user")), "");
    ASSERT_EQ(Dolphin({"convert", "-i", game, "-o", Path("back.iso"), "-f", "iso"}).exit_code, 0);
    const std::string original = e2e::ReadFile(Path(std::string("iso/") + iso));
    EXPECT_TRUE(e2e::ReadFile(Path("back.iso")).substr(0, original.size()) == original);
  }

  if (interop::Wit().empty()) GTEST_SKIP() << "wit is missing";
  ASSERT_EQ(RunTool({"-e", "1", "demo.gcm", "lib", "--format", "ciso"}, dir_.Root()).exit_code, 0);
  ToolRun dump =
      RunProgram({interop::Wit(), "dump", "lib/zolvane_demo_adventure.ciso"}, dir_.Root());
  EXPECT_NE(dump.out.find("CISO"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("GZVE01"), std::string::npos) << dump.out;
}

TEST_F(LibraryTest, AnRvzOfAnotherLevelAndChunkSizeHoldsTheExactImage) {
  e2e::MakeDirectory(Path("out"));
  ASSERT_EQ(RunTool({"-e", "1", "demo.gcm", "out", "--quiet"}, dir_.Root()).exit_code, 0);
  ToolRun rvz = RunTool({"-e", "1", "demo.gcm", "out", "--format", "rvz", "--level", "19",
                         "--chunk", "2M", "--quiet"},
                        dir_.Root());
  ASSERT_EQ(rvz.exit_code, 0) << rvz.err;
  const std::string game = Path("out/zolvane_demo_adventure.rvz");
  // The chunk size, then the level ("header" takes no user folder).
  EXPECT_EQ(RunProgram({interop::DolphinTool(), "header", "-i", game, "-b", "-l"}, dir_.Root()).out,
            "2097152\n19\n");
  EXPECT_EQ(interop::SevereProblems(game, Path("user")), "");
  ASSERT_EQ(Dolphin({"convert", "-i", game, "-o", Path("back.iso"), "-f", "iso"}).exit_code, 0);
  const std::string original = e2e::ReadFile(Path("out/zolvane_demo_adventure.gcm"));
  EXPECT_TRUE(e2e::ReadFile(Path("back.iso")).substr(0, original.size()) == original);
}

}  // namespace
