// The tool against real GameCube disc tools: images that dolphin-tool
// composes from disc folders, wrapped in containers, must come out of the
// tool whole, so that dolphin-tool verifies them and wit extracts every file
// of the folder they were made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "interop/disc_tools.h"

namespace {

using fixture::FstNode;
using fixture::GcmImage;
using interop::WitListing;

// Nested folders, a few hundred files of sizes around the tool's 4-byte
// and the copy's 64 KiB steps, empty files and an empty folder.
std::vector<FstNode> ManyFiles() {
  const std::uint32_t sizes[] = {0, 1, 3, 4, 5, 511, 4096, 32767, 32768, 65537};
  std::vector<FstNode> root;
  for (int area = 0; area < 6; ++area) {
    std::vector<FstNode> rooms;
    for (int room = 0; room < 4; ++room) {
      std::vector<FstNode> files;
      for (int i = 0; i < 12; ++i) {
        // Odd-numbered files get half the table's size. For example, area 0, room 1, i 3 gives (0
        // + 3 + 3) % 10 = 6, so 4096 / 2 = 2048 bytes.
        const std::uint32_t size = sizes[(area + room * 3 + i) % 10] / (i % 2 + 1);
        files.push_back(FstNode::File("obj" + std::to_string(i) + ".dat", size));
      }
      rooms.push_back(FstNode::Directory("room" + std::to_string(room), files));
    }
    // One empty folder per area, so wit's folder count includes folders that hold nothing.
    rooms.push_back(FstNode::Directory("empty", {}));
    // Area 0's archive is 0 bytes, which adds one more empty file at the area level.
    rooms.push_back(FstNode::File("area.arc", 1000u * static_cast<std::uint32_t>(area)));
    root.push_back(FstNode::Directory("area" + std::to_string(area), rooms));
  }
  // opening.bnr is 6496 bytes at the top of files/, after every area folder.
  root.push_back(FstNode::File("opening.bnr", 6496));
  return root;
}

// Three discs with different header fields and DOL shapes. Only the last has a section gap and a
// title longer than the 65 bytes that Title() keeps. Make() places them in this order, and the cut
// tests depend on the last one being long_title.
std::vector<GcmImage> DiscImages() {
  GcmImage nested;
  nested.game_code = "GZNE01";
  nested.title = "ZOLVANE NESTED FOLDERS";
  nested.dol_text_sizes = {0x1000, 0x200};
  nested.dol_data_sizes = {0x300};
  nested.root = ManyFiles();

  GcmImage audio;
  audio.game_code = "GZAP8P";
  audio.title = "Zolvane Streamed Audio";
  audio.dol_text_sizes = {0x800};
  audio.root = {FstNode::File("boot.cfg", 10),
                FstNode::Directory(
                    "audio", {FstNode::File("bgm1.adp", 100000), FstNode::File("voice.str", 40001),
                              FstNode::File("se.ADP", 1234), FstNode::File("theme.pcm", 70000)}),
                FstNode::File("after.bin", 3)};

  GcmImage long_title;
  long_title.game_code = "GZLJ01";
  long_title.disc_number = 1;
  long_title.version = 2;
  long_title.title = "ZOLVANE THE LONG TITLE THAT GOES ON AND ON PAST SIXTY FIVE BYTES OF FIELD";
  // A zero-length text section sits between two real ones.
  long_title.dol_text_sizes = {0x400, 0, 0x120};
  long_title.dol_data_sizes = {0x80, 0x40};
  // A nonzero gap is what makes ListingAgreesWithWit expect the tool's DOL size to be below wit's.
  long_title.dol_section_gap = 0x300;
  long_title.root = {FstNode::File("opening.bnr", 6496), FstNode::File("movie.thp", 300000)};
  return {nested, audio, long_title};
}

// The tool's report of image `number` in a listing: each "Name....: value".
std::map<std::string, std::string> Report(const std::string& out, int number) {
  std::map<std::string, std::string> report;
  // The report starts at the image's ID line. If the image is absent, the empty map makes callers'
  // at() throw, and Make() checks count() first.
  std::size_t at = out.find("ID.....................: #" + std::to_string(number) + "\n");
  if (at == std::string::npos) return report;
  std::istringstream lines(out.substr(at));
  // Lines are read up to the first blank line, which ends the report. Each key is the text before
  // its first '.', so the dotted padding is dropped.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::size_t value = line.find(": ");
    if (value != std::string::npos) report[line.substr(0, line.find('.'))] = line.substr(value + 2);
  }
  return report;
}

std::uint64_t Number(const std::string& value) {
  // Base 0 accepts both "0x8000" and "32768". Text that is not a number throws.
  return std::stoull(value, nullptr, 0);
}

// The files that a run wrote, in the order of its done lines.
std::vector<std::string> DoneFiles(const std::string& out) {
  std::vector<std::string> names;
  const std::string mark = "Dumping to \"";
  // Each search resumes one byte past the last mark, so every "Dumping to" line is visited once.
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
    const std::size_t end = out.find("\" done !\n", at);
    // A name is kept only when " done !" closes the same line. Dumping lines without it are
    // skipped.
    if (end != std::string::npos && out.find('\n', at) > end)
      names.push_back(out.substr(at + mark.size(), end - at - mark.size()));
  }
  return names;
}

// The exact first line of stderr that the tool writes for an image whose data runs past the end of
// its container.
std::string Warning(int number, const std::string& title, std::uint64_t missing) {
  return "Warning: GCM #" + std::to_string(number) + " (\"" + title +
         "\") is incomplete: " + std::to_string(missing) +
         " byte(s) of its data lie past the end of the container.\n";
}

// The discs' folders, their images and the containers, made once.
struct MadeDiscs {
  // Everything below is written inside this temporary folder, which is deleted with MadeDiscs.
  e2e::TempDir dir;
  // Left non-empty by Make() on the first failure. SetUp asserts it is empty, so every test then
  // fails with this message.
  std::string problem;  // what went wrong making them
  std::vector<GcmImage> discs = DiscImages();
  std::vector<std::string> folders;
  std::vector<std::string> isos;
  std::vector<WitListing> listings;
  // Offset of each image in plain.gcm, in disc order.
  std::vector<std::uint32_t> starts;
  std::vector<std::uint64_t> total_sizes;  // the tool's "Total GCM size"
  std::uint64_t cut = 0;                   // where cut.gcm ends

  // dolphin-tool's user folder, kept in the temp dir and shared by every call so that its settings
  // persist.
  std::string User() const { return dir.Path("user"); }
  // The tool reports at most 65 bytes of title, so expectations use this prefix.
  std::string Title(std::size_t i) const { return discs[i].title.substr(0, 65); }

  // Builds each disc's folder, composes its ISO with dolphin-tool and lists it with wit. It packs
  // the images into plain.gcm, derives trailing.gcm and cut.gcm from that, then reads the tool's
  // Total GCM size for each image. It stops at the first failure.
  void Make() {
    fixture::Container whole;
    // The first image begins at 0x8000.
    std::uint32_t start = 0x8000;
    for (std::size_t i = 0; i < discs.size(); ++i) {
      folders.push_back(dir.Path("disc" + std::to_string(i + 1)));
      isos.push_back(folders.back() + ".iso");
      interop::WriteDiscFolder(discs[i], folders.back());
      problem = interop::ComposeImage(folders.back(), isos.back(), User());
      if (!problem.empty()) return;
      listings.push_back(interop::ListWithWit(isos.back()));
      const std::string bytes = e2e::ReadFile(isos.back());
      whole.AddImage(start, fixture::Bytes(bytes.begin(), bytes.end()));
      starts.push_back(start);
      // The next start is rounded up to 32 KiB. For example, a 0x12345-byte ISO gives (0x12345 +
      // 0x7FFF) / 0x8000 = 3, so start advances by 0x18000.
      start += static_cast<std::uint32_t>((bytes.size() + 0x7FFF) / 0x8000 * 0x8000);
    }
    whole.WriteTo(dir.Path("plain.gcm"));
    // trailing.gcm copies plain.gcm and adds 100000 bytes of 0xA5 at the next 32 KiB boundary
    // after the last image. The tool must not count this as an image.
    fixture::Container trailing = whole;
    trailing.Place(start, fixture::Bytes(100000, 0xA5)).WriteTo(dir.Path("trailing.gcm"));
    // In the last image's last file, its table well inside.
    cut = starts.back() + listings.back().need - 100000;
    whole.TruncatedTo(cut).WriteTo(dir.Path("cut.gcm"));

    // The sizes are taken from the tool's own listing, because ExpectWhole and ExpectCut compare
    // output lengths against them.
    const ToolRun list = RunTool({"-l", "plain.gcm"}, dir.Root());
    for (std::size_t i = 0; i < discs.size(); ++i) {
      const auto report = Report(list.out, static_cast<int>(i + 1));
      if (report.count("Total GCM size") == 0) {
        problem = "no report of image " + std::to_string(i + 1) + " in:\n" + list.out;
        return;
      }
      total_sizes.push_back(Number(report.at("Total GCM size")));
    }
  }
};

class InteropTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // With either tool absent, discs_ stays null and SetUp skips every test instead of failing.
    if (interop::DolphinTool().empty() || interop::Wit().empty()) return;
    discs_ = std::make_unique<MadeDiscs>();
    discs_->Make();
  }
  // Frees the discs and their temp folder once the suite ends.
  static void TearDownTestSuite() { discs_.reset(); }

  void SetUp() override {
    if (!discs_) GTEST_SKIP() << "dolphin-tool or wit is not installed";
    ASSERT_EQ(discs_->problem, "");
  }

  static std::string Path(const std::string& name) { return discs_->dir.Path(name); }

  // An image that the tool wrote of disc `i`: its whole length, accepted by
  // dolphin-tool, and every file of the disc's folder in it.
  static void ExpectWhole(const std::string& image, std::size_t i) {
    SCOPED_TRACE("image of disc " + std::to_string(i + 1) + ": " + image);
    const std::string bytes = e2e::ReadFile(image);
    // The expected length is the larger of the tool's total size and wit's end of referenced data.
    EXPECT_EQ(bytes.size(), std::max(discs_->total_sizes[i], discs_->listings[i].need));
    EXPECT_EQ(interop::SevereProblems(image, discs_->User()), "");
    e2e::TempDir extracted;
    ASSERT_EQ(interop::ExtractWithWit(image, extracted.Path("disc")), "");
    // Compares every file and folder under files/, bytes included, against the folder dolphin-tool
    // composed from.
    EXPECT_TRUE(interop::ReadTree(extracted.Path("disc/files")) ==
                interop::ReadTree(discs_->folders[i] + "/files"));
    // Compares three of the sys/ files byte for byte as well.
    for (const char* name : {"sys/bi2.bin", "sys/apploader.img", "sys/main.dol"}) {
      EXPECT_TRUE(e2e::ReadFile(extracted.Path("disc/") + name) ==
                  e2e::ReadFile(discs_->folders[i] + "/" + name))
          << name;
    }
  }

  // The last image, written from a container cut at discs_->cut: what the
  // container holds of it, then zeros.
  static void ExpectCut(const std::string& image) {
    const std::size_t i = discs_->discs.size() - 1;
    // The number of bytes of the last image that lie before the cut, which equals need - 100000 by
    // Make().
    const std::uint64_t held = discs_->cut - discs_->starts[i];
    const std::string bytes = e2e::ReadFile(image);
    // Whole, with zeros for what the container lacks, so disc tools open it.
    ASSERT_EQ(bytes.size(), std::max(discs_->total_sizes[i], discs_->listings[i].need));
    EXPECT_TRUE(bytes.substr(0, held) == e2e::ReadFile(discs_->isos[i]).substr(0, held));
    // Everything past the held bytes must be zero padding.
    EXPECT_EQ(bytes.find_first_not_of('\0', held), std::string::npos);
  }

  // What the cut container lacks of its last image.
  static std::uint64_t CutMissing() {
    const std::size_t i = discs_->discs.size() - 1;
    return std::max(discs_->listings[i].need, discs_->total_sizes[i]) -
           (discs_->cut - discs_->starts[i]);
  }
  // The warning, then the files of the image that lie past the cut.
  static void ExpectCutWarning(const std::string& err) {
    const std::string warning =
        Warning(static_cast<int>(discs_->discs.size()), discs_->Title(2), CutMissing());
    ASSERT_EQ(err.substr(0, warning.size()), warning);
    std::istringstream lines(err.substr(warning.size()));
    std::size_t missing = 0;
    // Every line after the warning is either a "missing:" line or an "and ..." summary line. At
    // least one is required.
    for (std::string line; std::getline(lines, line); ++missing) {
      EXPECT_TRUE(line.rfind("  missing: ", 0) == 0 || line.rfind("  and ", 0) == 0) << line;
    }
    EXPECT_GE(missing, 1u);
  }

  // Built once in SetUpTestSuite and shared read-only by every test in this suite and its
  // subclasses.
  static std::unique_ptr<MadeDiscs> discs_;
};

std::unique_ptr<MadeDiscs> InteropTest::discs_;

TEST_F(InteropTest, ListingAgreesWithWit) {
  const ToolRun run = RunTool({"-l", "plain.gcm"}, discs_->dir.Root());
  EXPECT_EQ(run.exit_code, 0);
  for (std::size_t i = 0; i < discs_->discs.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i + 1));
    const auto report = Report(run.out, static_cast<int>(i + 1));
    const WitListing& wit = discs_->listings[i];
    // A failed wit listing would make every comparison below meaningless, so the test stops here.
    ASSERT_EQ(wit.error, "");
    EXPECT_EQ(report.at("Game Title"), discs_->Title(i));
    EXPECT_EQ(Number(report.at("Start Offset")), discs_->starts[i]);
    EXPECT_EQ(Number(report.at("Files count")), wit.files);
    EXPECT_EQ(Number(report.at("Folders count")), wit.folders);
    EXPECT_EQ(Number(report.at("Files size")), wit.files_size);
    EXPECT_EQ(Number(report.at("File system table size")), wit.sizes.at("sys/fst.bin"));
    // apploader.img holds the apploader's 32-byte header too.
    EXPECT_EQ(Number(report.at("Apploader size")) + 0x20, wit.sizes.at("sys/apploader.img"));
    // wit counts a DOL to the end of its last section, gaps included.
    const std::uint64_t dol = Number(report.at("Main DOL size"));
    // A DOL without gaps has the same size in both tools.
    if (discs_->discs[i].dol_section_gap == 0) {
      EXPECT_EQ(dol, wit.sizes.at("sys/main.dol"));
    } else {
      EXPECT_LT(dol, wit.sizes.at("sys/main.dol"));
    }
  }
}

struct WholeCase {
  const char* name;
  const char* container;
  bool one_by_one;  // -e N for each image, else -a
};
// Lets gtest print a case by its name instead of raw bytes.
void PrintTo(const WholeCase& c, std::ostream* os) {
  *os << c.name;
}

class WholeImagesTest : public InteropTest, public testing::WithParamInterface<WholeCase> {};

TEST_P(WholeImagesTest, EveryImageComesOutWhole) {
  const WholeCase& c = GetParam();
  std::vector<std::string> images;
  const int count = static_cast<int>(discs_->discs.size());
  // In one-by-one mode there are count runs of -e N, each into its own folder. Otherwise a single
  // -a run writes all the images.
  for (int n = 1; n <= (c.one_by_one ? count : 1); ++n) {
    const std::string out = Path(std::string(c.name) + "-" + std::to_string(n));
    e2e::MakeDirectory(out);
    std::vector<std::string> args = {"-a", c.container, out};
    if (c.one_by_one) args = {"-e", std::to_string(n), c.container, out};
    const ToolRun run = RunTool(args, discs_->dir.Root());
    EXPECT_EQ(run.exit_code, 0) << args[0];
    EXPECT_EQ(run.err, "");
    // Images are matched to discs by the order of the done lines, so they must come out in disc
    // order.
    for (const std::string& name : DoneFiles(run.out)) images.push_back(out + "/" + name);
  }
  // Exactly one image per disc, whether there were one or three runs.
  ASSERT_EQ(images.size(), discs_->discs.size());
  for (std::size_t i = 0; i < images.size(); ++i) ExpectWhole(images[i], i);
}

// Both extraction modes run against both the plain and the trailing container. The trailing cases
// check that the 0xA5 tail produces no fourth image.
INSTANTIATE_TEST_SUITE_P(Containers, WholeImagesTest,
                         testing::Values(WholeCase{"all", "plain.gcm", false},
                                         WholeCase{"each", "plain.gcm", true},
                                         WholeCase{"all_trailing", "trailing.gcm", false},
                                         WholeCase{"each_trailing", "trailing.gcm", true}),
                         [](const testing::TestParamInfo<WholeCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(InteropTest, TestSaysEveryImageIsWhole) {
  std::string lines;
  for (std::size_t i = 0; i < discs_->discs.size(); ++i)
    lines += "#" + std::to_string(i + 1) + " " + discs_->Title(i) + ": OK\n";
  // trailing.gcm is used, so the expected count of 3 also shows the tail is not counted as an
  // image.
  const ToolRun run = RunTool({"-t", "trailing.gcm"}, discs_->dir.Root());
  EXPECT_EQ(run.out, e2e::Expected(e2e::Banner() +
                                       "This image file contains 3 GCM image(s).\n\n"
                                       "Selected file: \"trailing.gcm\".\n\n" +
                                       lines + "\n3 image(s) tested, 0 damaged.\n",
                                   discs_->dir.Root()));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(InteropTest, CutContainerWarnsAndKeepsWhatItHolds) {
  const std::string out = Path("cut-all");
  e2e::MakeDirectory(out);
  const ToolRun all = RunTool({"-a", "cut.gcm", out}, discs_->dir.Root());
  // Exit code 3 marks the incomplete image. The complete images are still written.
  EXPECT_EQ(all.exit_code, 3);
  ExpectCutWarning(all.err);
  const std::vector<std::string> names = DoneFiles(all.out);
  ASSERT_EQ(names.size(), discs_->discs.size());
  // Every image before the last is checked whole. The last one is checked as cut.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) ExpectWhole(out + "/" + names[i], i);
  ExpectCut(out + "/" + names.back());

  const std::string one = Path("cut-one");
  e2e::MakeDirectory(one);
  // Extracting only image 3 gives the same warning and the same zero-filled output.
  const ToolRun last = RunTool({"-e", "3", "cut.gcm", one}, discs_->dir.Root());
  EXPECT_EQ(last.exit_code, 3);
  ExpectCutWarning(last.err);
  ASSERT_EQ(DoneFiles(last.out).size(), 1u);
  ExpectCut(one + "/" + DoneFiles(last.out)[0]);

  // Listing alone also reports the cut, with exit code 3.
  const ToolRun list = RunTool({"-l", "cut.gcm"}, discs_->dir.Root());
  EXPECT_EQ(list.exit_code, 3);
  ExpectCutWarning(list.err);

  const ToolRun test = RunTool({"-t", "cut.gcm"}, discs_->dir.Root());
  EXPECT_EQ(test.exit_code, 3);
  // The test mode reports the missing byte count in its own line format, and counts one damaged
  // image.
  EXPECT_NE(test.out.find("\n#3 " + discs_->Title(2) + ": incomplete, " +
                          std::to_string(CutMissing()) + " byte(s) missing\n"),
            std::string::npos)
      << test.out;
  EXPECT_NE(test.out.find("\n3 image(s) tested, 1 damaged.\n"), std::string::npos) << test.out;
}

// The fixture's own images in every layout it offers: disc tools open
// them where the fixture says its parts lie, and the tool extracts them whole.
struct LayoutCase {
  const char* name;
  fixture::FileLayout files;
  std::uint32_t dol_section_gap;
  std::uint32_t dol_offset;  // 0: the default places
  // The image's DOL and FST offsets. A value of 0 keeps the fixture's default place.
  std::uint32_t fst_offset;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class FixtureLayoutTest : public InteropTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(FixtureLayoutTest, DiscToolsAndTheToolFindEveryPart) {
  GcmImage image;
  image.title = "ZOLVANE LAYOUT";
  image.dol_text_sizes = {0x400, 0x44};
  image.dol_data_sizes = {0, 0x100};
  image.dol_section_gap = GetParam().dol_section_gap;
  image.files = GetParam().files;
  image.dol_offset = GetParam().dol_offset;
  image.fst_offset = GetParam().fst_offset;
  image.root = {FstNode::File("first.bin", 5), FstNode::File("empty.bin", 0),
                FstNode::Directory("audio", {FstNode::File("song.adp", 40000)}),
                FstNode::File("last.bin", 70001)};
  const fixture::BuiltGcm built = fixture::BuildGcm(image);
  const std::string iso = Path(std::string("layout-") + GetParam().name + ".iso");
  e2e::WriteFile(iso, std::string(built.bytes.begin(), built.bytes.end()));

  EXPECT_EQ(interop::SevereProblems(iso, discs_->User()), "");
  const WitListing wit = interop::ListWithWit(iso);
  ASSERT_EQ(wit.error, "");
  // 5 + 0 + 40000 + 70001 = 110006 bytes across four files. The audio folder is not counted as a
  // file.
  EXPECT_EQ(wit.files, 4u);
  EXPECT_EQ(wit.files_size, 110006u);
  EXPECT_EQ(wit.need, built.need);
  // wit measures the DOL from its offset to the end of its last section, so gaps are included.
  EXPECT_EQ(wit.sizes.at("sys/main.dol"), built.dol_end - built.dol_offset);

  const std::string name = std::string("layout-") + GetParam().name + ".gcm";
  fixture::Container container;
  // The image sits at 0x8000, with 0x9000 bytes of 0xA5 directly after its last byte and no
  // alignment.
  container.AddImage(0x8000, built.bytes)
      .Place(0x8000 + built.bytes.size(), fixture::Bytes(0x9000, 0xA5));
  container.WriteTo(Path(name));
  const std::string out = Path(std::string("layout-") + GetParam().name);
  e2e::MakeDirectory(out);
  const ToolRun run = RunTool({"-e", "1", name, out}, discs_->dir.Root());
  // The tool's total size must match the one the fixture computed.
  EXPECT_EQ(Number(Report(run.out, 1).at("Total GCM size")), built.total_size);
  ASSERT_EQ(DoneFiles(run.out).size(), 1u);
  const std::string extracted = e2e::ReadFile(out + "/" + DoneFiles(run.out)[0]);
  const std::uint64_t length = std::max(built.total_size, built.need);
  EXPECT_EQ(extracted.size(), length);
  // The written image must equal the container's bytes from the image's start for the expected
  // length.
  EXPECT_TRUE(extracted == e2e::ReadFile(Path(name)).substr(0x8000, length));
}

// Builds a FileLayout from its three fields, leaving any others at their defaults.
fixture::FileLayout Layout(std::uint32_t alignment, std::uint32_t gap, std::uint32_t first_file) {
  fixture::FileLayout layout;
  layout.alignment = alignment;
  layout.gap = gap;
  layout.first_file = first_file;
  return layout;
}

// The cases cover packed 4-byte alignment, 32 KiB alignment, gaps between files, files far past
// the table, a DOL with gapped sections, and a DOL placed after the files.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FixtureLayoutTest,
    testing::Values(LayoutCase{"one_behind_another", Layout(4, 0, 0), 0, 0, 0},
                    LayoutCase{"on_32_kib", Layout(0x8000, 0, 0), 0, 0, 0},
                    LayoutCase{"with_gaps", Layout(4, 0x1234, 0), 0, 0, 0},
                    LayoutCase{"far_behind_the_table", Layout(4, 0, 0x200000), 0, 0, 0},
                    LayoutCase{"dol_sections_apart", Layout(4, 0, 0), 0x500, 0, 0},
                    // The DOL last, so that its gaps decide the image's end.
                    LayoutCase{"dol_apart_behind_the_files", Layout(4, 0, 0), 0x500, 0x40000,
                               0x5000}),
    [](const testing::TestParamInfo<LayoutCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace

// --files writes what wit extracts of the image that -e writes, wit's own
// files aside, and dolphin-tool composes an image again from that tree whose
// files come out the same.
TEST_F(InteropTest, FilesAreTheTreeThatWitExtracts) {
  // For each disc there are four steps: extract the image, unpack it with wit, write --files, then
  // compose that tree again and extract its files.
  for (std::size_t i = 0; i < discs_->discs.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    SCOPED_TRACE("image " + number);
    const std::string out = Path("files-" + number);
    e2e::MakeDirectory(out);
    const ToolRun image = RunTool({"-e", number, "plain.gcm", out}, discs_->dir.Root());
    ASSERT_EQ(DoneFiles(image.out).size(), 1u) << image.out;
    ASSERT_EQ(interop::ExtractWithWit(out + "/" + DoneFiles(image.out)[0], Path("wit-" + number)),
              "");
    std::map<std::string, std::string> wit = interop::ReadTree(Path("wit-" + number));
    // These are files wit adds to its own extraction, not files from the disc.
    for (const char* own : {"setup.txt", "setup.sh", "setup.bat", "align-files.txt"})
      wit.erase(own);

    // --files writes into the same folder as the image. Its done line names the tree's folder.
    const ToolRun files = RunTool({"-e", number, "--files", "plain.gcm", out}, discs_->dir.Root());
    EXPECT_EQ(files.exit_code, 0) << files.err;
    ASSERT_EQ(DoneFiles(files.out).size(), 1u) << files.out;
    const std::string tree = out + "/" + DoneFiles(files.out)[0];
    EXPECT_TRUE(interop::ReadTree(tree) == wit);

    const std::string again = Path("again-" + number + ".iso");
    // dolphin-tool must accept the --files tree as a disc folder.
    ASSERT_EQ(interop::ComposeImage(tree, again, discs_->User()), "");
    const std::string bytes = e2e::ReadFile(again);
    // The recomposed ISO is placed at 0x8000 in a one-image container, so the tool can read it
    // back.
    fixture::Container()
        .AddImage(0x8000, fixture::Bytes(bytes.begin(), bytes.end()))
        .WriteTo(Path("again-" + number + ".gcm"));
    const std::string back = Path("back-" + number);
    e2e::MakeDirectory(back);
    const ToolRun read_back =
        RunTool({"-a", "--files", "again-" + number + ".gcm", back}, discs_->dir.Root());
    ASSERT_EQ(DoneFiles(read_back.out).size(), 1u) << read_back.out;
    // Only files/ is compared, so the recomposed image must keep every file's path and bytes.
    EXPECT_TRUE(interop::ReadTree(back + "/" + DoneFiles(read_back.out)[0] + "/files") ==
                interop::ReadTree(tree + "/files"));
  }
}
