// What the output directory holds already, or comes to hold while a copy is
// written: another disc, a folder, a file that the run reads, or another
// run's fresh file under an image's name stays; a disc seen twice in one run
// is written once.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "e2e/expected_output.h"
#include "e2e/output_safety.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// Runs the tool end to end against output folders where an image's name is already taken, and
// checks which holder is kept and which is replaced. A kept holder gets a warning that names the
// copy's next free name; a replaced one gets no warning. Tale builds a one-file disc whose game
// code and revision vary, and ImageBytes gives the bytes such a disc is written as. The fixture
// puts one Tale disc into dvd.gcm at 0x8000 and makes an empty coll before each test. Tests then
// seed coll and compare stderr, stdout, the CSV report and the folder's contents, and the last one
// pauses a real run part way through its copy to change the file under it.
GcmImage Tale(const std::string& game_code, std::uint8_t version = 0) {
  GcmImage image;
  image.game_code = game_code;
  image.version = version;
  image.title = "Tale";
  image.root = {FstNode::File("field.arc", 5000)};
  return image;
}

// BuildGcm yields fixture::Bytes; as a std::string the bytes compare directly with e2e::ReadFile's
// result and can be passed to e2e::WriteFile.
std::string ImageBytes(const GcmImage& image) {
  const fixture::Bytes bytes = BuildGcm(image).bytes;
  return std::string(bytes.begin(), bytes.end());
}

// dir_ is a member, so each test works in a directory of its own.
class ExistingOutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    Container().AddImage(0x8000, BuildGcm(Tale("GTLE01")).bytes).WriteTo(dir_.Path("dvd.gcm"));
    e2e::MakeDirectory(dir_.Path("coll"));
  }
  // The library layout names the disc "Tale [GTLE01].iso" inside coll. The exit code is checked
  // with EXPECT rather than ASSERT, so a failed run still hands back its stderr for the caller to
  // compare; carriage returns are dropped so warnings compare as LF text on both targets.
  std::string Extract(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"-a", "dvd.gcm", "coll", "--layout", "library", "-q"};
    args.insert(args.end(), more.begin(), more.end());
    const ToolRun run = RunTool(args, dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    return e2e::WithoutCr(run.err);
  }

  e2e::TempDir dir_;
};

TEST_F(ExistingOutputsTest, AnotherDiscUnderTheNameStaysWhateverItsFormat) {
  const std::string name = "Tale [GTLE01].iso";
  // The warning is split so each case adds only what differs: the disc found under the name,
  // between "(" and the shared tail that gives the copy's new name.
  const std::string warning = "Warning: GCM #1 (\"Tale\"): \"" + name + "\" holds another disc (";
  const std::string copy = "); this copy is \"Tale [GTLE01] (2).iso\".\n";
  // Another disc as RVZ, as the tool writes it.
  Container().AddImage(0x8000, BuildGcm(Tale("GTLP01")).bytes).WriteTo(dir_.Path("pal.gcm"));
  e2e::MakeDirectory(dir_.Path("rvz"));
  // The RVZ holder is made by the tool itself in the default flat layout, which names it from the
  // lower-cased title, hence rvz/tale.rvz.
  ASSERT_EQ(RunTool({"-a", "pal.gcm", "rvz", "--format", "rvz", "-q"}, dir_.Root()).exit_code, 0);
  const std::string pal_rvz = e2e::ReadFile(dir_.Path("rvz/tale.rvz"));

  // Each case gives what holds the name before the run and the exact stderr expected; an empty
  // warning means the holder is replaced without a word.
  const struct {
    const char* what;
    std::string before;  // what has the name
    std::string warning;
  } cases[] = {
      {"another region", ImageBytes(Tale("GTLP01")), warning + "GTLP01, disc 1, revision 0" + copy},
      {"another revision", ImageBytes(Tale("GTLE01", 1)),
       warning + "GTLE01, disc 1, revision 1" + copy},
      {"another disc as RVZ", pal_rvz, warning + "GTLP01, disc 1, revision 0" + copy},
      {"the same disc, cut short, replaced", ImageBytes(Tale("GTLE01")).substr(0, 0x1000), ""},
      {"no disc, replaced", "notes of a collector\n", ""},
  };
  const std::string own = ImageBytes(Tale("GTLE01"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty coll, so a "(2)" copy left by one case cannot sit in the
    // next.
    fs::remove_all(dir_.Path("coll"));
    e2e::MakeDirectory(dir_.Path("coll"));
    e2e::WriteFile(dir_.Path("coll/" + name), c.before);
    EXPECT_EQ(Extract(), c.warning);
    if (c.warning.empty()) {
      // Only the first own.size() bytes are compared, so the check holds even if the written copy
      // is longer than the built image.
      EXPECT_EQ(e2e::ReadFile(dir_.Path("coll/" + name)).substr(0, own.size()), own);
      // A replaced holder must differ from what was there before, and with no warning nothing may
      // go to the "(2)" name either.
      EXPECT_NE(e2e::ReadFile(dir_.Path("coll/" + name)), c.before);
      EXPECT_FALSE(fs::exists(dir_.Path("coll/Tale [GTLE01] (2).iso")));
    } else {
      // A kept holder stays byte for byte, and the disc goes to the next name, " (2)" before the
      // extension.
      EXPECT_EQ(e2e::ReadFile(dir_.Path("coll/" + name)), c.before);
      EXPECT_EQ(e2e::ReadFile(dir_.Path("coll/Tale [GTLE01] (2).iso")).substr(0, own.size()), own);
    }
  }
}

// A symlink under the image's name points at another disc outside coll: no warning is expected,
// the link itself gives way to a regular file, and the file it pointed at keeps its bytes.
TEST_F(ExistingOutputsTest, ALinkToAnotherDiscIsReplacedNeverRead) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "links as POSIX makes them";
  e2e::WriteFile(dir_.Path("pal.iso"), ImageBytes(Tale("GTLP01")));
  fs::create_symlink("../pal.iso", dir_.Path("coll/Tale [GTLE01].iso"));
  EXPECT_EQ(Extract(), "");
  // is_symlink does not follow the link, so this checks the name itself, not its target.
  EXPECT_FALSE(fs::is_symlink(dir_.Path("coll/Tale [GTLE01].iso")));
  EXPECT_EQ(e2e::ReadFile(dir_.Path("pal.iso")), ImageBytes(Tale("GTLP01")));
}

// The holder is another disc, so the copy would take "(2)"; with --skip-existing that existing
// name is left alone, yet the warning about the first name still shows.
TEST_F(ExistingOutputsTest, WithSkipExistingTheNextNameIsTheOneSkipped) {
  e2e::WriteFile(dir_.Path("coll/Tale [GTLE01].iso"), ImageBytes(Tale("GTLP01")));
  e2e::WriteFile(dir_.Path("coll/Tale [GTLE01] (2).iso"), "an earlier copy");
  const std::string err = Extract({"--skip-existing"});
  EXPECT_NE(err.find("holds another disc"), std::string::npos) << err;
  EXPECT_EQ(e2e::ReadFile(dir_.Path("coll/Tale [GTLE01] (2).iso")), "an earlier copy");
}

TEST_F(ExistingOutputsTest, TheSameDiscOnTwoContainersIsWrittenOnce) {
  fs::copy_file(dir_.Path("dvd.gcm"), dir_.Path("dvd2.gcm"));
  const ToolRun run = RunTool({"-a", "dvd.gcm", "dvd2.gcm", "coll", "--layout", "library", "-q",
                               "--hash", "--report", "report.csv"},
                              dir_.Root());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The notice goes to stdout and shows despite -q.
  EXPECT_NE(e2e::WithoutCr(run.out).find(
                "\"Tale [GTLE01] (2).iso\" would be the same disc as \"Tale [GTLE01].iso\": "
                "not written twice.\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(fs::exists(dir_.Path("coll/Tale [GTLE01].iso")));
  EXPECT_FALSE(fs::exists(dir_.Path("coll/Tale [GTLE01] (2).iso")));
  const std::string report = e2e::ReadFile(dir_.Path("report.csv"));
  // 32768 is the 0x8000 at which SetUp placed the disc, and the row points at the earlier copy's
  // name instead of a file of its own.
  EXPECT_NE(
      report.find("dvd2.gcm,1,32768,GTLE01,1,0,E,Tale,same_as_earlier,0,0,,,Tale [GTLE01].iso,"),
      std::string::npos)
      << report;
  // Without hashes, the CRC32 taken as the bytes are written tells them:
  // another copy of the disc whose bytes differ is written beside it.
  GcmImage changed = Tale("GTLE01");
  // field.arc one byte longer: the same game code and revision as dvd.gcm's disc, with other
  // bytes.
  changed.root = {FstNode::File("field.arc", 5001)};
  Container().AddImage(0x8000, BuildGcm(changed).bytes).WriteTo(dir_.Path("dvd3.gcm"));
  fs::remove_all(dir_.Path("coll"));
  e2e::MakeDirectory(dir_.Path("coll"));
  // No --hash and no -q this time.
  const ToolRun unhashed = RunTool(
      {"-a", "dvd.gcm", "dvd2.gcm", "dvd3.gcm", "coll", "--layout", "library"}, dir_.Root());
  EXPECT_EQ(unhashed.exit_code, 0) << unhashed.err;
  EXPECT_NE(e2e::WithoutCr(unhashed.out)
                .find("\"Tale [GTLE01] (2).iso\" would be the same disc as \"Tale "
                      "[GTLE01].iso\": not written twice.\n"),
            std::string::npos)
      << unhashed.out;
  // The "(2)" name is still never written: dvd2's copy is dropped, and dvd3's differing disc lands
  // at "(3)", checked with EXPECT_TRUE so a failure does not print both images.
  EXPECT_FALSE(fs::exists(dir_.Path("coll/Tale [GTLE01] (2).iso")));
  EXPECT_TRUE(e2e::ReadFile(dir_.Path("coll/Tale [GTLE01] (3).iso")) == ImageBytes(changed));
}

// With --skip-existing, the disc an earlier run put in coll must be found under whatever name and
// format that run gave it, whatever layout the second run asks for. A copy made with --full is not
// taken as present, and the second run writes its own. The rvz, ciso and --full cases compile only
// with ZOLVANE_DISC_FEATURES defined.
TEST_F(ExistingOutputsTest, WithSkipExistingADiscInTheLibraryUnderAnyNameIsPresent) {
  const struct {
    const char* format;
    std::vector<std::string> first;  // the options of the run that made the library
    std::string name;                // the name its copy took
    std::vector<std::string> again;
    bool present;
  } cases[] = {
      {"iso", {"--layout", "flat"}, "tale.gcm", {"--layout", "games"}, true},
      {"iso", {"--layout", "games"}, "games/Tale [GTLE01]/game.iso", {"--layout", "library"}, true},
#ifdef ZOLVANE_DISC_FEATURES
      {"rvz", {"--layout", "library"}, "Tale [GTLE01].rvz", {"--layout", "flat"}, true},
      {"ciso", {"--layout", "library"}, "Tale [GTLE01].ciso", {"--layout", "flat"}, true},
      {"iso", {"--full"}, "tale.gcm", {"--layout", "library"}, false},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.Path("coll"));
    e2e::MakeDirectory(dir_.Path("coll"));
    // Both runs share the container, the folder and --format; only the layout options differ.
    std::vector<std::string> args = {"-a", "dvd.gcm", "coll", "-q", "--format", c.format};
    std::vector<std::string> first = args;
    first.insert(first.end(), c.first.begin(), c.first.end());
    ASSERT_EQ(RunTool(first, dir_.Root()).exit_code, 0);
    // The folder as the first run left it; when the disc counts as present, the second run must
    // leave it exactly so.
    const e2e::Snapshot library = e2e::TakeSnapshot(dir_.Path("coll"));
    args.insert(args.end(), c.again.begin(), c.again.end());
    args.insert(args.end(), {"--skip-existing", "--report", "r.csv"});
    const ToolRun run = RunTool(args, dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string line = "\"" + c.name + "\" is already in the library.\n";
    EXPECT_EQ(e2e::WithoutCr(run.out).find(line) != std::string::npos, c.present) << run.out;
    EXPECT_EQ(e2e::TakeSnapshot(dir_.Path("coll")) == library, c.present);
    const std::string report = e2e::ReadFile(dir_.Path("r.csv"));
    // The report marks a present disc with a "present" status field.
    EXPECT_EQ(report.find(",present,") != std::string::npos, c.present) << report;
  }
}

TEST_F(ExistingOutputsTest, AShelfRunAgainWithANewDvdWritesEachDiscOnce) {
  // Each disc differs from Tale only by code and title, so each gets its own library name.
  const auto game = [](const char* code, const char* title) {
    GcmImage image = Tale(code);
    image.title = title;
    return BuildGcm(image).bytes;
  };
  // The second DVD holds a disc of the first too.
  Container()
      .AddImage(0x8000, game("GAAE01", "Alpha"))
      .AddImage(0x100000, game("GBBE01", "Beta"))
      .WriteTo(dir_.Path("dvd1.gcm"));
  Container()
      .AddImage(0x8000, game("GCCE01", "Gamma"))
      .AddImage(0x100000, game("GAAE01", "Alpha"))
      .WriteTo(dir_.Path("dvd2.gcm"));
  Container().AddImage(0x8000, game("GDDE01", "Delta")).WriteTo(dir_.Path("dvd3.gcm"));
  // dvds is taken by value so the lambda can wrap it with the options; the run's stdout comes back
  // without carriage returns.
  const auto shelf = [&](std::vector<std::string> dvds) {
    dvds.insert(dvds.begin(), "-a");
    dvds.insert(dvds.end(), {"coll", "--layout", "library", "--skip-existing", "-q"});
    const ToolRun run = RunTool(dvds, dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return e2e::WithoutCr(run.out);
  };
  // Only the top level of coll is listed, sorted so the order the directory yields does not
  // matter.
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path("coll"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> three = {"Alpha [GAAE01].iso", "Beta [GBBE01].iso",
                                          "Gamma [GCCE01].iso"};
  // dvd2's Alpha is the same disc as dvd1's, so the first run writes three files, not four.
  shelf({"dvd1.gcm", "dvd2.gcm"});
  EXPECT_EQ(files(), three);
  // The second run finds all three already present and adds only Delta from dvd3.
  const std::string again = shelf({"dvd1.gcm", "dvd2.gcm", "dvd3.gcm"});
  for (const std::string& name : three) {
    EXPECT_NE(again.find("\"" + name + "\" is already in the library.\n"), std::string::npos)
        << again;
  }
  EXPECT_EQ(files(), (std::vector<std::string>{"Alpha [GAAE01].iso", "Beta [GBBE01].iso",
                                               "Delta [GDDE01].iso", "Gamma [GCCE01].iso"}));
}

// Three holders must not be replaced: a folder under the name, the DAT file the run reads, and a
// hard link to a container given later on the same command line; each warning ends with the copy's
// name " (2)".
TEST_F(ExistingOutputsTest, AFolderOrAFileThatTheRunReadsKeepsTheName) {
  const std::string name = "Tale [GTLE01].iso";
  const std::string held = "coll/" + name;
  const std::string copy = "; this copy is \"Tale [GTLE01] (2).iso\".\n";
  const std::string dat =
      "<datafile><game name=\"Other\"><rom name=\"o.iso\" size=\"1\" crc=\"00000000\"/>"
      "</game></datafile>";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::function<void()> make;  // what holds the name
    std::string warning;
  } cases[] = {
      {"a folder",
       {},
       [&] { e2e::MakeDirectory(dir_.Path(held)); },
       "\"" + name + "\" is a folder" + copy},
      {"the DAT file",
       {"--dat", held},
       [&] { e2e::WriteFile(dir_.Path(held), dat); },
       "\"" + name + "\" is an input of this run" + copy},
      {"a later container, by another name",
       {"dvd2.gcm"},
       [&] {
         fs::copy_file(dir_.Path("dvd.gcm"), dir_.Path("dvd2.gcm"));
         // held and dvd2.gcm become one file under two names, and the warning must still call it
         // an input of the run.
         fs::create_hard_link(dir_.Path("dvd2.gcm"), dir_.Path(held));
       },
       "\"" + name + "\" is an input of this run" + copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.Path("coll"));
    // A dvd2.gcm left by the last case would make copy_file fail in the next; fs::remove returns
    // false without throwing when the file is absent.
    fs::remove(dir_.Path("dvd2.gcm"));
    e2e::MakeDirectory(dir_.Path("coll"));
    c.make();
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Path("coll"));
    std::vector<std::string> args = {"-a", "dvd.gcm"};
    // One extra argument is a second container and goes before the output folder; two are an
    // option and its value and go after it.
    if (c.args.size() == 1) args.push_back(c.args[0]);
    args.insert(args.end(), {"coll", "--layout", "library", "-q"});
    if (c.args.size() == 2) args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = RunTool(args, dir_.Root());
    EXPECT_NE(e2e::WithoutCr(run.err).find("Warning: GCM #1 (\"Tale\"): " + c.warning),
              std::string::npos)
        << run.err;
    // Only exit code 1 is ruled out; the test does not require 0.
    EXPECT_NE(run.exit_code, 1) << run.err;
    // What held the name is as it was.
    const e2e::Snapshot after = e2e::TakeSnapshot(dir_.Path("coll"));
    // The holder's snapshot entry must be unchanged, and the copy must be the whole disc under
    // "(2)".
    EXPECT_EQ(after.at(name), before.at(name));
    EXPECT_EQ(e2e::ReadFile(dir_.Path("coll/Tale [GTLE01] (2).iso")), ImageBytes(Tale("GTLE01")));
  }
}

// Another run that writes the name while this one copies: the copy takes the
// next name instead of replacing the other run's disc.
TEST(TwoRunsTest, AFileThatAnotherRunWritesMeanwhileStays) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "a run held in a full pipe";
  e2e::TempDir dir;
  // Far more progress than a pipe holds: the run waits part way through.
  e2e::BackupContainer(2000 * 65536, false).WriteTo(dir.Path("big.gcm"));
  // The comma operator writes rev1.gcm before its path is handed to ImageIn; the warnings describe
  // that image as revision 1.
  const std::string other_disc = e2e::ImageIn(
      (e2e::BackupContainer(0x10000, true, 1).WriteTo(dir.Path("rev1.gcm")), dir.Path("rev1.gcm")));
  const struct {
    const char* what;
    std::string before;  // empty: the name is free when the run starts
    std::string written_meanwhile;
    std::string warning;
  } cases[] = {
      {"a free name, another disc", "", other_disc,
       "holds another disc (GZVE01, disc 1, revision 1)"},
      {"a free name, no disc", "", "notes", "was written by another run meanwhile"},
      {"its own disc before, another disc after",
       e2e::ImageIn(dir.Path("big.gcm")).substr(0, 0x1000), other_disc,
       "holds another disc (GZVE01, disc 1, revision 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.Path("out"));
    e2e::MakeDirectory(dir.Path("out"));
    // The third case starts with the first 0x1000 bytes of big.gcm's own image at the name; what
    // the other run writes meanwhile then decides.
    if (!c.before.empty()) e2e::WriteFile(dir.Path("out/backup.gcm"), c.before);
    e2e::StalledRun run({"-a", "big.gcm", "out"}, dir.Root(), e2e::StalledRun::Output::kPipe);
    // ASSERT stops the case if the run is not caught mid-copy, since then nothing would happen
    // meanwhile.
    ASSERT_TRUE(run.WaitInTheMiddleOfTheCopy(dir.Path("out")));
    // Writing to a side name and renaming puts a finished file under backup.gcm in one step, as
    // another run completing its own copy would.
    e2e::WriteFile(dir.Path("out/backup.gcm.new"), c.written_meanwhile);
    fs::rename(dir.Path("out/backup.gcm.new"), dir.Path("out/backup.gcm"));
    const int status = run.Wait();
    // Wait returns a raw wait status, so the exit is read with WIFEXITED and WEXITSTATUS.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << run.Out();
    // The flat layout's next name is "backup_1.gcm"; Out holds the warning since the run was not
    // quiet.
    EXPECT_NE(e2e::WithoutCr(run.Out()).find("Warning: GCM #1 (\"BACKUP\"): \"backup.gcm\" " +
                                             c.warning + "; this copy is \"backup_1.gcm\".\n"),
              std::string::npos)
        << run.Out();
    // The other run's file stays as it was written.
    EXPECT_EQ(e2e::ReadFile(dir.Path("out/backup.gcm")), c.written_meanwhile);
    // The copy is whole, as large as the size BackupContainer was given for big.gcm: 2000 × 65536
    // = 131072000 bytes.
    EXPECT_EQ(fs::file_size(dir.Path("out/backup_1.gcm")), 2000u * 65536);
  }
}

}  // namespace
