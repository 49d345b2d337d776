// A collector's shelf: three containers of images that dolphin-tool
// composed, written in one run into a library that an earlier run filled, or
// one container a run, with the report read back by Python's csv module and
// every output checked by dolphin-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "interop/disc_tools.h"

namespace {

namespace fs = std::filesystem;

struct Disc {
  const char* key;
  const char* game_id;
  std::uint8_t disc;
  std::uint8_t version;
  const char* title;
};

// Two discs of one game, one game in two regions and two revisions, and one
// disc that two containers hold.
const Disc kDiscs[] = {
    {"two1", "GZTE01", 0, 0, "ZOLVANE TWO DISCS"}, {"two2", "GZTE01", 1, 0, "ZOLVANE TWO DISCS"},
    {"usa", "GZRE01", 0, 0, "ZOLVANE REGIONS"},    {"pal", "GZRP01", 0, 0, "ZOLVANE REGIONS"},
    {"rev1", "GZRE01", 0, 1, "ZOLVANE REGIONS"},   {"same", "GZSE01", 0, 0, "ZOLVANE SAME DISC"},
};

// The containers, by the keys of the discs they hold in table order.
const std::vector<std::pair<std::string, std::vector<std::string>>> kContainers = {
    {"dvdA.gcm", {"two1", "usa", "same"}},
    {"dvdB.gcm", {"two2", "pal"}},
    {"dvdC.gcm", {"rev1", "same"}},
};

fixture::GcmImage ImageOf(const Disc& disc) {
  fixture::GcmImage image;
  image.game_code = disc.game_id;
  image.disc_number = disc.disc;
  image.version = disc.version;
  image.title = disc.title;
  image.dol_text_sizes = {0x800};
  image.root = {fixture::FstNode::File("opening.bnr", 6496),
                fixture::FstNode::Directory("stage", {fixture::FstNode::File("field.arc", 70000)})};
  return image;
}

// The images composed by dolphin-tool and the containers that hold them,
// made once.
struct Shelf {
  e2e::TempDir dir;
  std::string problem;
  std::map<std::string, std::string> isos;  // by the disc's key: its bytes

  std::string User() const { return dir.Path("user"); }

  // dolphin-tool's conversion of `from` into `to` in `format`.
  ToolRun Convert(const std::string& from, const std::string& to, const std::string& format) const {
    return RunProgram({interop::DolphinTool(), "convert", "-u", User(), "-i", from, "-o", to, "-f",
                       format, "-b", "131072", "-c", "zstd", "-l", "5"},
                      dir.Root());
  }

  void Make() {
    for (const Disc& disc : kDiscs) {
      const std::string folder = dir.Path(disc.key);
      interop::WriteDiscFolder(ImageOf(disc), folder);
      problem = interop::ComposeImage(folder, folder + ".iso", User());
      if (!problem.empty()) return;
      isos[disc.key] = e2e::ReadFile(folder + ".iso");
      const ToolRun rvz = Convert(folder + ".iso", folder + ".rvz", "rvz");
      if (rvz.exit_code != 0) {
        problem = "dolphin-tool convert -f rvz: " + rvz.err + rvz.out;
        return;
      }
    }
    for (const auto& [name, keys] : kContainers) {
      fixture::Container container;
      std::uint32_t start = 0x8000;
      for (const std::string& key : keys) {
        const std::string& bytes = isos.at(key);
        container.AddImage(start, fixture::Bytes(bytes.begin(), bytes.end()));
        start += static_cast<std::uint32_t>((bytes.size() + 0x7FFF) / 0x8000 * 0x8000);
      }
      container.WriteTo(dir.Path(name));
    }
  }
};

// One row of the report as Python's csv module reads it: the fields that
// tell the images apart, joined by "|".
std::string ReportRows(const std::string& report, const std::string& cwd) {
  const ToolRun python =
      RunProgram({"python3", "-c",
                  "import csv,sys\n"
                  "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                  "head=rows[0]\n"
                  "for row in rows[1:]:\n"
                  "  r=dict(zip(head,row))\n"
                  "  assert len(row)==len(head), row\n"
                  "  print('|'.join(r[k] for k in ('container','number','game_id','disc','version',"
                  "'region','status','output')) + ('|hashed' if r['sha1'] else ''))",
                  report},
                 cwd);
  EXPECT_EQ(python.err, "");
  return python.out;
}

// The names in `folder`, its report left out.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "report.csv") names.insert(name);
  }
  return names;
}

class ShelfLibraryTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (interop::DolphinTool().empty()) return;
    shelf_ = std::make_unique<Shelf>();
    shelf_->Make();
  }
  static void TearDownTestSuite() { shelf_.reset(); }
  void SetUp() override {
    if (!shelf_) GTEST_SKIP() << "dolphin-tool is not installed";
    ASSERT_EQ(shelf_->problem, "");
  }
  static std::string Path(const std::string& name) { return shelf_->dir.Path(name); }
  static std::string Root() { return shelf_->dir.Root(); }
  // The image that dolphin-tool composed of disc `key`, in `path` (an RVZ
  // read back by dolphin-tool), which dolphin-tool verifies.
  static void ExpectDisc(const std::string& path, const std::string& key) {
    SCOPED_TRACE(path);
    std::string bytes;
    if (path.ends_with(".rvz")) {
      const std::string back = Path("back.iso");
      ASSERT_EQ(shelf_->Convert(path, back, "iso").exit_code, 0);
      bytes = e2e::ReadFile(back);
      fs::remove(back);
    } else {
      bytes = e2e::ReadFile(path);
    }
    // dolphin-tool pads its image with zeros to a whole block; the tool
    // writes the image's own length.
    const std::string& iso = shelf_->isos.at(key);
    EXPECT_GT(bytes.size() + 0x8000, iso.size());
    EXPECT_TRUE(bytes == iso.substr(0, bytes.size())) << "not the image of " << key;
    EXPECT_EQ(iso.find_first_not_of('\0', bytes.size()), std::string::npos);
    EXPECT_EQ(interop::SevereProblems(path, shelf_->User()), "");
  }

  static std::unique_ptr<Shelf> shelf_;
};

std::unique_ptr<Shelf> ShelfLibraryTest::shelf_;

// Every name as the iso format gives it, in the format `extension`.
std::string InFormat(std::string text, const std::string& extension) {
  for (std::size_t at = text.find(".iso"); at != std::string::npos; at = text.find(".iso", at + 1))
    text.replace(at + 1, 3, extension);
  return text;
}

TEST_F(ShelfLibraryTest, EveryDiscGetsItsOwnNameAndAnotherDiscAlreadyThereStays) {
  for (const std::string format : {"iso", "rvz"}) {
    SCOPED_TRACE(format);
    const auto named = [&](const std::string& text) { return InFormat(text, format); };
    const std::string coll = "coll-" + format;
    // An earlier run's library, as dolphin-tool wrote it: revision 1 under
    // the name that revision 0 takes now, a note where the second disc goes,
    // and the shared disc as it is. The shared disc on a second DVD is known
    // by its CRC32 and not written twice.
    e2e::MakeDirectory(Path(coll));
    const std::string kept = named("ZOLVANE REGIONS [GZRE01].iso");
    const std::string earlier = e2e::ReadFile(Path("rev1." + format));
    e2e::WriteFile(Path(coll + "/" + kept), earlier);
    e2e::WriteFile(Path(coll + "/" + named("ZOLVANE TWO DISCS [GZTE01] (Disc 2).iso")),
                   "a note, no disc\n");
    fs::copy_file(Path("same." + format),
                  Path(coll + "/" + named("ZOLVANE SAME DISC [GZSE01].iso")));

    const ToolRun run =
        RunTool({"-a", "dvdA.gcm", "dvdB.gcm", "dvdC.gcm", coll, "--layout", "library", "--format",
                 format, "--report", coll + "/report.csv", "--quiet"},
                Root());
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err,
              named("Warning: GCM #2 (\"ZOLVANE REGIONS\"): \"ZOLVANE REGIONS [GZRE01].iso\" "
                    "holds another disc (GZRE01, disc 1, revision 1); this copy is "
                    "\"ZOLVANE REGIONS [GZRE01] (2).iso\".\n"));
    EXPECT_NE(run.out.find("\nSummary: 7 image(s) in 3 container(s): 7 whole.\n"),
              std::string::npos)
        << run.out;

    EXPECT_TRUE(e2e::ReadFile(Path(coll + "/" + kept)) == earlier) << "the earlier disc changed";
    const std::map<std::string, std::string> written = {
        {"ZOLVANE TWO DISCS [GZTE01].iso", "two1"},
        {"ZOLVANE TWO DISCS [GZTE01] (Disc 2).iso", "two2"},
        {"ZOLVANE REGIONS [GZRE01] (2).iso", "usa"},
        {"ZOLVANE REGIONS [GZRP01].iso", "pal"},
        {"ZOLVANE REGIONS [GZRE01] (Rev 1).iso", "rev1"},
        {"ZOLVANE SAME DISC [GZSE01].iso", "same"},
    };
    std::set<std::string> names = {kept};
    for (const auto& [name, key] : written) {
      names.insert(named(name));
      ExpectDisc(Path(coll + "/" + named(name)), key);
    }
    EXPECT_EQ(Names(Path(coll)), names);

    EXPECT_EQ(ReportRows(Path(coll + "/report.csv"), Root()),
              named("dvdA.gcm|1|GZTE01|1|0|E|whole|ZOLVANE TWO DISCS [GZTE01].iso\n"
                    "dvdA.gcm|2|GZRE01|1|0|E|whole|ZOLVANE REGIONS [GZRE01] (2).iso\n"
                    "dvdA.gcm|3|GZSE01|1|0|E|whole|ZOLVANE SAME DISC [GZSE01].iso\n"
                    "dvdB.gcm|1|GZTE01|2|0|E|whole|ZOLVANE TWO DISCS [GZTE01] (Disc 2).iso\n"
                    "dvdB.gcm|2|GZRP01|1|0|P|whole|ZOLVANE REGIONS [GZRP01].iso\n"
                    "dvdC.gcm|1|GZRE01|1|1|E|whole|ZOLVANE REGIONS [GZRE01] (Rev 1).iso\n"
                    "dvdC.gcm|2|GZSE01|1|0|E|same_as_earlier|ZOLVANE SAME DISC [GZSE01].iso\n"));
  }
}

TEST_F(ShelfLibraryTest, WithHashesADiscAlreadyWrittenInTheRunIsNotWrittenTwice) {
  e2e::MakeDirectory(Path("hashed"));
  const ToolRun run = RunTool({"-a", "dvdA.gcm", "dvdB.gcm", "dvdC.gcm", "hashed", "--layout",
                               "library", "--report", "hashed/report.csv", "--hash", "--quiet"},
                              Root());
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\"ZOLVANE SAME DISC [GZSE01] (2).iso\" would be the same disc as "
                         "\"ZOLVANE SAME DISC [GZSE01].iso\": not written twice.\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Names(Path("hashed")),
            (std::set<std::string>{
                "ZOLVANE TWO DISCS [GZTE01].iso", "ZOLVANE TWO DISCS [GZTE01] (Disc 2).iso",
                "ZOLVANE REGIONS [GZRE01].iso", "ZOLVANE REGIONS [GZRP01].iso",
                "ZOLVANE REGIONS [GZRE01] (Rev 1).iso", "ZOLVANE SAME DISC [GZSE01].iso"}));
  ExpectDisc(Path("hashed/ZOLVANE SAME DISC [GZSE01].iso"), "same");
  EXPECT_EQ(ReportRows(Path("hashed/report.csv"), Root()),
            "dvdA.gcm|1|GZTE01|1|0|E|whole|ZOLVANE TWO DISCS [GZTE01].iso|hashed\n"
            "dvdA.gcm|2|GZRE01|1|0|E|whole|ZOLVANE REGIONS [GZRE01].iso|hashed\n"
            "dvdA.gcm|3|GZSE01|1|0|E|whole|ZOLVANE SAME DISC [GZSE01].iso|hashed\n"
            "dvdB.gcm|1|GZTE01|2|0|E|whole|ZOLVANE TWO DISCS [GZTE01] (Disc 2).iso|hashed\n"
            "dvdB.gcm|2|GZRP01|1|0|P|whole|ZOLVANE REGIONS [GZRP01].iso|hashed\n"
            "dvdC.gcm|1|GZRE01|1|1|E|whole|ZOLVANE REGIONS [GZRE01] (Rev 1).iso|hashed\n"
            "dvdC.gcm|2|GZSE01|1|0|E|same_as_earlier|ZOLVANE SAME DISC [GZSE01].iso|hashed\n");
}

// One DVD a run, as before there were several containers in one run: the
// second DVD's disc 2 and PAL copy never replace the first DVD's disc 1 and
// USA copy that bear the same flat names.
TEST_F(ShelfLibraryTest, OneDvdARunNeverReplacesTheDiscsOfTheRunBefore) {
  e2e::MakeDirectory(Path("flat"));
  ASSERT_EQ(RunTool({"-a", "dvdA.gcm", "flat", "--quiet"}, Root()).exit_code, 0);
  const ToolRun second = RunTool({"-a", "dvdB.gcm", "flat", "--quiet"}, Root());
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.err,
            "Warning: GCM #1 (\"ZOLVANE TWO DISCS\"): \"zolvane_two_discs.gcm\" holds another disc "
            "(GZTE01, disc 1, revision 0); this copy is \"zolvane_two_discs_disc2.gcm\".\n"
            "Warning: GCM #2 (\"ZOLVANE REGIONS\"): \"zolvane_regions.gcm\" holds another disc "
            "(GZRE01, disc 1, revision 0); this copy is \"zolvane_regions_2.gcm\".\n");
  const std::map<std::string, std::string> expected = {
      {"zolvane_two_discs.gcm", "two1"}, {"zolvane_two_discs_disc2.gcm", "two2"},
      {"zolvane_regions.gcm", "usa"},    {"zolvane_regions_2.gcm", "pal"},
      {"zolvane_same_disc.gcm", "same"},
  };
  std::set<std::string> names;
  for (const auto& [name, key] : expected) {
    names.insert(name);
    ExpectDisc(Path("flat/" + name), key);
  }
  EXPECT_EQ(Names(Path("flat")), names);
}

}  // namespace
