// --files: each image's file system as a folder, its names made safe, written
// whole under a temporary name, and never anywhere but its own folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// Every image built here is titled "Tale". So the default layout names its folder "tale/" and the
// library layout names it "Tale [code]". Only the game code tells two such images apart, as the
// replacement test needs.
GcmImage Tale(const std::string& game_code, std::vector<FstNode> root) {
  GcmImage image;
  image.game_code = game_code;
  image.title = "Tale";
  image.root = std::move(root);
  return image;
}

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

// A name of the table as UTF-8: its bytes beyond ASCII are Windows-1252 é.
std::string Decoded(const std::string& named) {
  // Byte 0xE9 becomes the two UTF-8 bytes of é and every other byte is copied, so "\xE9.arc" reads
  // "é.arc", which is how the tool's notes print table names.
  std::string decoded;
  for (const char byte : named) decoded += byte == '\xE9' ? "\u00E9" : std::string(1, byte);
  return decoded;
}

class FilesTest : public testing::Test {
 protected:
  // Each test gets a fresh temporary root whose "out" folder starts empty, so Written() sees only
  // what one run made.
  void SetUp() override { e2e::MakeDirectory(dir_.Path("out")); }

  void WriteContainer(const GcmImage& image, const std::string& name = "dvd.gcm") {
    // The single image always sits at 0x8000, so the tool calls it GCM #1.
    Container().AddImage(0x8000, BuildGcm(image).bytes).WriteTo(dir_.Path(name));
  }
  ToolRun Extract(const std::vector<std::string>& more = {}) {
    // The tree mode and quiet output are fixed. The extra options go after them, so a test can add
    // a layout, --skip-existing or a refused option.
    std::vector<std::string> args = {"-a", "dvd.gcm", "out", "--files", "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    return RunTool(args, dir_.Root());
  }
  // Every entry below the output folder, "/" after a folder.
  std::set<std::string> Written() const {
    std::set<std::string> paths;
    // The iterator does not follow directory links, so nothing behind a link is listed.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path("out"))) {
      const std::string path = fs::relative(entry.path(), dir_.Path("out")).generic_string();
      // A link to a folder is listed without "/", so a link left in place never passes for a real
      // folder.
      paths.insert(entry.is_directory() && !entry.is_symlink() ? path + "/" : path);
    }
    return paths;
  }

  e2e::TempDir dir_;
};

TEST_F(FilesTest, NamesThatNoSystemTakesAreWrittenSafeInsideTheFolder) {
  struct TCase {
    std::string named;    // in the table
    std::string written;  // below files/
  };
  std::vector<TCase> cases = {
      {"..", "_"},
      {".", "_ (2)"},
      {"a/b", "a_b"},
      {"..\\up", ".._up"},
      {"CON", "_CON"},
      {"lpt1.txt", "_lpt1.txt"},
      {"trail. ", "trail"},
      {"q<>:\"|?*.bin", "q_______.bin"},
      {"bell\x07", "bell_"},
      {"Twin.txt", "Twin.txt"},
      {"twin.TXT", "twin (2).TXT"},
  };
  // 255 UTF-8 bytes; Windows counts UTF-16 units, which Wine's host file
  // system, counting bytes, would not hold.
  if (!e2e::TargetIsWindows()) {
    // The 200 é become 400 UTF-8 bytes. The expected name keeps 125 of them (250 bytes) plus the
    // extension.
    cases.push_back({std::string(200, '\xE9') + ".arc", Repeated("\u00E9", 125) + ".arc"});
  }
  std::vector<FstNode> root;
  for (const auto& c : cases) root.push_back(FstNode::File(c.named, 3));
  // "_" and "_ (2)" are already taken by ".." and ".", so this folder must become "_ (3)", and its
  // file must stay inside it.
  root.push_back(FstNode::Directory("..", {FstNode::File("deep", 1)}));
  WriteContainer(Tale("GTLE01", root));
  const ToolRun run = Extract();
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;

  // Each image gets one folder holding sys/ with its five system areas and files/ with its own
  // tree.
  std::set<std::string> expected = {"tale/", "tale/sys/", "tale/files/"};
  for (const char* area : {"boot.bin", "bi2.bin", "apploader.img", "main.dol", "fst.bin"}) {
    expected.insert(std::string("tale/sys/") + area);
  }
  std::string notes;
  for (const auto& c : cases) {
    expected.insert("tale/files/" + c.written);
    // Only names that changed are noted. "Twin.txt" is kept, and its case-only twin gets " (2)".
    if (c.named != c.written) {
      notes += "Note: GCM #1: \"" + Decoded(c.named) + "\" written as \"tale/files/" + c.written +
               "\".\n";
    }
  }
  expected.insert({"tale/files/_ (3)/", "tale/files/_ (3)/deep"});
  // The folder's note comes after those of the files listed before it in the root.
  notes += "Note: GCM #1: \"..\" written as \"tale/files/_ (3)\".\n";
  EXPECT_EQ(Written(), expected);
  EXPECT_EQ(e2e::WithoutCr(run.err), notes);
  // A ".." followed as it stands would have put "deep" outside the image's folder.
  EXPECT_EQ(e2e::TakeSnapshot(dir_.Root()).count("deep"), 0u);
}

TEST_F(FilesTest, OptionsThatMakeNoSenseForATreeAreRefused) {
  WriteContainer(Tale("GTLE01", {}));
  const std::vector<std::string> cases[] = {
      {"--full"},          {"--layout", "games"}, {"--layout=redump", "--dat", "dvd.gcm"},
      {"--format", "rvz"}, {"--format=ciso"},
  };
  for (const auto& options : cases) {
    std::string word = options[0];
    // An option and its separate value are named together, as in "--layout games". A word already
    // holding "=" is named alone, so "--layout=redump" stands without "--dat".
    if (options.size() > 1 && word.find('=') == std::string::npos) word += " " + options[1];
    SCOPED_TRACE(word);
    const ToolRun run = Extract(options);
    // A refused option ends the run with 255 before anything is written.
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.out.find("Invalid option (" + word + ")"), std::string::npos) << run.out;
    EXPECT_EQ(Written(), std::set<std::string>{});
  }
}

TEST_F(FilesTest, AnExistingEntryIsReplacedOnlyWhenItHoldsTheSameDisc) {
  const GcmImage tale = Tale("GTLE01", {FstNode::File("field.arc", 5000)});
  WriteContainer(tale);
  WriteContainer(Tale("GTLP01", {FstNode::File("field.arc", 5000)}), "pal.gcm");
  const std::string name = "out/Tale [GTLE01]";
  // The tree of the same disc, plus a stray file. Replacing the entry must drop the stray file,
  // not merge into the old tree.
  const auto same_disc = [&] {
    ASSERT_EQ(Extract({"--layout", "library"}).exit_code, 0);
    e2e::WriteFile(dir_.Path(name + "/files/extra"), "left from before");
  };
  const auto other_disc = [&] {
    ASSERT_EQ(
        RunTool({"-a", "pal.gcm", "out", "--files", "--quiet", "--layout", "library"}, dir_.Root())
            .exit_code,
        0);
    // The other disc's tree is given this disc's name, so only its contents show it is another
    // disc.
    fs::rename(dir_.Path("out/Tale [GTLP01]"), dir_.Path(name));
  };
  const auto plain_folder = [&] { e2e::MakeDirectory(dir_.Path(name)); };
  const auto file = [&] { e2e::WriteFile(dir_.Path(name), "notes"); };
  // A link whose name matches is replaced by a real folder, and its target must stay empty.
  const auto link = [&] {
    e2e::MakeDirectory(dir_.Path("elsewhere"));
    fs::create_directory_symlink("../elsewhere", dir_.Path(name));
  };
  const std::string warning = "Warning: GCM #1 (\"Tale\"): \"Tale [GTLE01]\" ";
  const std::string copy = "; this copy is \"Tale [GTLE01] (2)\".\n";
  const struct {
    const char* what;
    std::function<void()> before;
    std::string warning;  // empty: the entry is replaced
  } cases[] = {
      {"the same disc", same_disc, ""},
      {"another disc", other_disc,
       warning + "holds another disc (GTLP01, disc 1, revision 0)" + copy},
      {"a folder", plain_folder, warning + "is a folder" + copy},
      {"a file", file, warning + "is a file" + copy},
      {"a link", link, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Links are left out where the target is Windows.
    if (c.what == std::string("a link") && e2e::TargetIsWindows()) continue;
    fs::remove_all(dir_.Path("out"));
    fs::remove_all(dir_.Path("elsewhere"));
    e2e::MakeDirectory(dir_.Path("out"));
    c.before();
    const ToolRun run = Extract({"--layout", "library"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(e2e::WithoutCr(run.err), c.warning);
    // When a warning is expected, the copy goes beside the entry under " (2)" and the entry itself
    // is left as it was.
    const std::string tree = c.warning.empty() ? name : name + " (2)";
    EXPECT_FALSE(fs::is_symlink(dir_.Path(tree)));
    EXPECT_EQ(e2e::ReadFile(dir_.Path(tree + "/files/field.arc")).size(), 5000u);
    EXPECT_FALSE(fs::exists(dir_.Path(tree + "/files/extra")));
    EXPECT_TRUE(!fs::exists(dir_.Path("elsewhere")) || fs::is_empty(dir_.Path("elsewhere")));
    for (const auto& entry : fs::directory_iterator(dir_.Path("out"))) {
      // Nothing named ".zolvane-…" may be left in out/ once the run is done.
      EXPECT_NE(entry.path().filename().string().rfind(".zolvane-", 0), 0u) << entry.path();
    }
  }
}

TEST_F(FilesTest, SkipExistingLeavesAnExistingTree) {
  WriteContainer(Tale("GTLE01", {FstNode::File("field.arc", 5000)}));
  // The first run's tree is then edited. With --skip-existing the edit must survive, and the tree
  // is reported as skipped.
  ASSERT_EQ(Extract().exit_code, 0);
  e2e::WriteFile(dir_.Path("out/tale/files/field.arc"), "kept");
  const ToolRun run = Extract({"--skip-existing"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Skipping \"tale\": it exists."), std::string::npos) << run.out;
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/tale/files/field.arc")), "kept");
}

TEST_F(FilesTest, FoldersDeeperThanTheSystemTakesCostThemselvesOnly) {
  FstNode deepest = FstNode::File("bottom.bin", 3);
  // Paths of 5,000 characters: past what Linux takes (4,096), within what
  // the test's own recursive fixture takes under the sanitizers.
  for (int depth = 0; depth < 2500; ++depth) {
    std::vector<FstNode> inside;
    inside.push_back(std::move(deepest));
    deepest = FstNode::Directory("d", std::move(inside));
  }
  WriteContainer(Tale("GTLE01", {deepest, FstNode::File("top.bin", 5)}));
  const ToolRun run = Extract();
  // The run still ends with 0 even though the deepest file fails, which the error report names.
  EXPECT_EQ(run.exit_code, 0) << run.err.substr(0, 1000);
  EXPECT_NE(run.err.find("\" cannot be written: "), std::string::npos) << run.err.substr(0, 1000);
  EXPECT_EQ(e2e::ReadFile(dir_.Path("out/tale/files/top.bin")).size(), 5u);
  // The shallower folders, "top.bin" and nothing outside "tale" are still written.
  EXPECT_TRUE(fs::is_directory(dir_.Path("out/tale/files/d/d/d")));
  for (const auto& entry : fs::directory_iterator(dir_.Path("out"))) {
    EXPECT_EQ(entry.path().filename(), "tale");
  }
}

}  // namespace

TEST_F(FilesTest, AFileInABadAreaOfTheMapIsLeftOutAndNamed) {
  const Container demo = fixture::DemoContainer();
  demo.WriteTo(dir_.Path("dvd.gcm"));
  // A sector of the first image's audio/theme.adp unreadable.
  char map[200];
  // A ddrescue-style map: all of the container is good except the 0x800 bytes at 0x18000. The last
  // line covers 0x18800 up to the container's size.
  std::snprintf(map, sizeof(map),
                "# Rescue Logfile\n0x00000000     +               1\n0x00000000  0x00018000  +\n"
                "0x00018000  0x00000800  -\n0x00018800  0x%08llX  +\n",
                static_cast<unsigned long long>(demo.Size() - 0x18800));
  e2e::WriteFile(dir_.Path("dvd.map"), map);
  const ToolRun run =
      RunTool({"-e", "1", "dvd.gcm", "out", "--files", "--quiet", "--map", "dvd.map"}, dir_.Root());
  // The damaged file is left out and named, the run ends with 3, and the other files are still
  // written.
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(e2e::WithoutCr(run.err).find("  damaged: audio/theme.adp\n"), std::string::npos)
      << run.err;
  const std::string files = "out/zolvane_demo_adventure/files/";
  EXPECT_FALSE(fs::exists(dir_.Path(files + "audio/theme.adp")));
  EXPECT_TRUE(fs::exists(dir_.Path(files + "audio/jingle.ADP")));
  EXPECT_TRUE(fs::exists(dir_.Path(files + "stage/field.arc")));
}
