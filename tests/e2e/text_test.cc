// Titles beyond ASCII, and the JSON listing, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "utf8_path.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// One header title together with the report text and output file name the tool must give it. The
// region letter becomes the fourth character of the game code.
struct Title {
  const char* what;
  std::string bytes;  // as stored in the header
  char region;
  std::string shown;  // the report's title, UTF-8
  std::string name;   // the output file's name, UTF-8
};

// Order matters: TitlesContainer lays the images out in this order, and the tests below index
// kTitles[1] and kTitles[2] and count images after std::size(kTitles). The expected names
// lowercase ASCII and turn spaces into underscores ("PLAIN GAME" becomes "plain_game.gcm"). Device
// names gain a leading underscore ("Con" becomes "_con.gcm"), and bytes that do not decode show as
// U+FFFD and name as "_".
const Title kTitles[] = {
    {"ASCII", "PLAIN GAME", 'E', "PLAIN GAME", "plain_game.gcm"},
    {"Windows-1252 accents", "\xC9T\xC9 \xE0 PARIS", 'P', "\xC3\x89T\xC3\x89 \xC3\xA0 PARIS",
     "\xC3\x89t\xC3\x89_\xC3\xA0_paris.gcm"},
    {"Shift-JIS with trail bytes 0x5C and 0x51", "\x83\x51\x81\x5B\x83\x80\x83\x5C\x83\x74\x83\x67",
     'J', "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88",
     "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.gcm"},
    {"Shift-JIS trail bytes 0x41 to 0x5A and ASCII", "\x83\x41\x83\x5A ABC", 'J',
     "\xE3\x82\xA2\xE3\x82\xBB ABC", "\xE3\x82\xA2\xE3\x82\xBB_abc.gcm"},
    {"fullwidth letters are wide and kept", "\x82\x60\x82\x61", 'J', "\xEF\xBC\xA1\xEF\xBC\xA2",
     "\xEF\xBC\xA1\xEF\xBC\xA2.gcm"},
    {"bytes that do not decode",
     "BAD\x81\x20"
     "END\x81",
     'J', "BAD\xEF\xBF\xBD END\xEF\xBF\xBD", "bad__end_.gcm"},
    {"device names", "Con", 'E', "Con", "_con.gcm"},
    {"device names", "NUL", 'E', "NUL", "_nul.gcm"},
    {"device names", "AUX", 'E', "AUX", "_aux.gcm"},
    {"device names", "COM1", 'E', "COM1", "_com1.gcm"},
    {"device names", "LPT1.TXT", 'E', "LPT1.TXT", "_lpt1.txt.gcm"},
};

// Builds a one-file image with a.bin of file_length bytes and the game code "GZV" + region + "01".
// Region 'J', for example, gives "GZVJ01", the game_id checked in the JSON test. Callers use the
// returned data_end to cut a container short.
fixture::BuiltGcm BuiltTitled(const std::string& title, char region, std::uint8_t disc = 0,
                              std::uint32_t file_length = 1000) {
  GcmImage image;
  image.title = title;
  image.game_code = std::string("GZV") + region + "01";
  image.disc_number = disc;
  image.root = {FstNode::File("a.bin", file_length)};
  return BuildGcm(image);
}

fixture::Bytes ImageTitled(const std::string& title, char region, std::uint8_t disc = 0) {
  return BuiltTitled(title, region, disc).bytes;
}

// Image k starts at 0x8000 + k * 0x10000. The eleven titles therefore end with one at 0xA8000,
// well before the 0x200000 where the JSON test adds more images.
Container TitlesContainer() {
  Container container;
  std::uint32_t at = 0x8000;
  for (const Title& title : kTitles) {
    container.AddImage(at, ImageTitled(title.bytes, title.region));
    at += 0x10000;
  }
  return container;
}

TEST(TitlesTest, ShowDecodedAndBecomeReadableNames) {
  e2e::TempDir dir;
  TitlesContainer().WriteTo(dir.Path("titles.gcm"));
  e2e::MakeDirectory(dir.Path("out"));
  ToolRun run = RunTool({"-a", "titles.gcm", "out"}, dir.Root());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (const Title& title : kTitles) {
    SCOPED_TRACE(title.what);
    EXPECT_NE(
        run.out.find(e2e::Expected("Game Title.............: " + title.shown + "\n", dir.Root())),
        std::string::npos);
    EXPECT_NE(run.out.find("Dumping to \"" + title.name + "\" done !"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Utf8Path(dir.Path("out/" + title.name))));
  }
  // One file per title and nothing else, so no two titles may map to the same output name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("out")), {}),
            static_cast<std::ptrdiff_t>(std::size(kTitles)));
}

TEST(PathsTest, ContainersAndFoldersNamedBeyondAsciiOrPast259Characters) {
  e2e::TempDir dir;
  // Five folders of 60 characters: past 259 characters, relative or not.
  std::string long_folder = "long";
  // Each segment is 59 letters plus 'z', 60 characters. With its slash that makes 61, so the
  // folder is 4 + 5 * 61 = 309 characters long.
  for (int i = 0; i < 5; ++i) long_folder += "/" + std::string(59, 'a' + i) + "z";
  const struct {
    const char* what;
    std::string container;
    std::string output_dir;
    std::string shown_dir;  // after {cwd}{sep}
  } cases[] = {
      {"Japanese", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0/multi.gcm",
       "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"},
      {"Greek", "\xCE\xA9mega/multi.gcm", "\xCE\xA9mega/", "\xCE\xA9mega{sep}"},
      {"past 259 characters", long_folder + "/multi.gcm", long_folder, long_folder},
      {"past 259 characters, absolute", dir.Path(long_folder + "/multi.gcm"), dir.Path(long_folder),
       long_folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The absolute case already starts with '/' and is used as given; the other cases are placed
    // under the test directory.
    auto in_dir = [&dir](const std::string& path) {
      return path[0] == '/' ? path : dir.Path(path);
    };
    const auto folder = Utf8Path(in_dir(c.output_dir));
    std::filesystem::create_directories(folder);
    // Uses the Windows-1252 and Shift-JIS titles, so the output names are not ASCII either.
    Container()
        .AddImage(0x8000, ImageTitled(kTitles[1].bytes, kTitles[1].region))
        .AddImage(0x18000, ImageTitled(kTitles[2].bytes, kTitles[2].region))
        .WriteTo(in_dir(c.container));
    // The tool runs from dir.Root(), so relative cases reach it relative and the report shows them
    // joined to {cwd}.
    ToolRun run = RunTool({"-a", c.container, c.output_dir}, dir.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::string shown_dir = "{cwd}{sep}" + c.shown_dir;
    // Each '/' in the expected folder becomes the {sep} placeholder, like the {cwd}{sep} prefix,
    // before the text goes through e2e::Expected. The Greek case keeps its trailing separator this
    // way.
    for (std::size_t at; (at = shown_dir.find('/')) != std::string::npos;) {
      shown_dir.replace(at, 1, "{sep}");
    }
    EXPECT_NE(run.out.find(e2e::Expected(
                  "Selected file: \"" + c.container + "\".\nOutput dir: \"" + shown_dir + "\"\n",
                  dir.Root())),
              std::string::npos)
        << run.out;
    for (const Title* title : {&kTitles[1], &kTitles[2]}) {
      EXPECT_TRUE(std::filesystem::exists(folder / Utf8Path(title->name))) << title->name;
    }
    // Removes the folder and its extracted images before the next case.
    std::filesystem::remove_all(folder);
  }
}

// Wine's console shows what it is given on a pseudo terminal, as UTF-8.
class TitlesOnWindowsConsoleTest : public testing::Test {
 protected:
  // Runs only when the target is Windows and script(1) is available to give it a pseudo terminal.
  void SetUp() override {
    if (!e2e::TargetIsWindows()) GTEST_SKIP() << "the Windows console";
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is missing";
  }
};

TEST_F(TitlesOnWindowsConsoleTest, ShowThroughTheWideApi) {
  e2e::TempDir dir;
  TitlesContainer().WriteTo(dir.Path("titles.gcm"));
  std::vector<std::string> titles;
  for (const Title& title : kTitles) titles.push_back(title.shown);
  // A non-ASCII name that is never written, so both refusals must show it intact.
  const std::string missing = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.gcm";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> shown;
    int exit_code;
  } cases[] = {
      {{"-l", "titles.gcm"}, titles, 0},
      {{"-l", missing}, {"\"" + missing + "\" not found"}, 255},
      {{"-j", missing}, {"\"" + missing + "\" not found"}, 255},  // on standard error
  };
  // The -j case expects its standard-error message in run.out, so the check relies on the terminal
  // capture holding both streams.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ToolRun run = RunToolOnTerminal(c.args, dir.Root(), "TERM=xterm");
    EXPECT_EQ(run.exit_code, c.exit_code);
    for (const std::string& text : c.shown)
      EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

TEST_F(TitlesOnWindowsConsoleTest, ACharacterAcrossTwoBufferedWritesShowsWhole) {
  // One JSON document of a hundred fullwidth titles fills the output buffer
  // many times, several of them inside a character.
  std::string title;
  // Each title is 32 fullwidth letters of two header bytes each. A split character would show as
  // U+FFFD, which the last check rejects.
  for (int i = 0; i < 32; ++i) title += "\x82\x60";
  Container container;
  for (std::uint32_t i = 0; i < 100; ++i) {
    // Images are spaced 0x10000 apart, as in TitlesContainer.
    container.AddImage(0x8000 + i * 0x10000, ImageTitled(title, 'J'));
  }
  e2e::TempDir dir;
  container.WriteTo(dir.Path("wide.gcm"));
  ToolRun run = RunToolOnTerminal({"-j", "wide.gcm"}, dir.Root(), "TERM=xterm");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("\xEF\xBC\xA1"), std::string::npos);  // Ａ
  EXPECT_EQ(run.out.find("\xEF\xBF\xBD"), std::string::npos) << "a character came out split";
}

class TitlesOnTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "the Windows console is driven through its API";
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is missing";
  }
  e2e::TempDir dir_;
};

// Each title carries a control sequence that must reach the screen with every control character
// shown as "?". The truncated image also makes the run exit with 3.
TEST_F(TitlesOnTerminalTest, ControlCharactersNeverReachTheScreen) {
  const struct {
    const char* what;
    std::string title;
    std::string shown;
  } cases[] = {
      {"clipboard", "OK\x1B]52;c;cm0gLXJmIH4K\a", "OK?]52;c;cm0gLXJmIH4K?"},
      {"window title", "OK\x1B]0;pwned\a", "OK?]0;pwned?"},
      {"wiped screen and scrollback", "OK\x1B[2J\x1B[3J\x1B[H", "OK?[2J?[3J?[H"},
      {"labels overwritten", "OK\r\b\b\bFiles", "OK????Files"},
      {"colour left behind", "OK\x1B[31;5m", "OK?[31;5m"},
  };
  Container container;
  std::uint32_t at = 0x8000;
  for (const auto& c : cases) {
    container.AddImage(at, ImageTitled(c.title, 'E'));
    at += 0x10000;
  }
  // The last image is cut short, so that its title goes into a warning too.
  container.TruncatedTo(at - 0x10000 + BuiltTitled(cases[4].title, 'E').data_end - 10);
  container.WriteTo(dir_.Path("hostile.gcm"));
  // Checks both with and without colour, so sanitising cannot depend on whether colour sequences
  // are written.
  for (const char* environment : {"TERM=xterm", "TERM=xterm NO_COLOR=1"}) {
    SCOPED_TRACE(environment);
    ToolRun run = RunToolOnTerminal({"-l", "hostile.gcm"}, dir_.Root(), environment);
    EXPECT_EQ(run.exit_code, 3);
    for (const auto& c : cases) {
      // "\r\n" is the terminal's line ending, so the sanitised title must end its line.
      EXPECT_NE(run.out.find(c.shown + "\r\n"), std::string::npos) << c.what;
    }
    EXPECT_NE(run.out.find("Warning: GCM #5 (\"" + cases[4].shown + "\")"), std::string::npos);
    for (const char* sequence :
         {"\x1B]", "\a", "\b", "\x1B[2J", "\x1B[3J", "\x1B[H", "\x1B[31;5m"}) {
      EXPECT_EQ(run.out.find(sequence), std::string::npos) << "the terminal got " << sequence;
    }
  }
}

TEST_F(TitlesOnTerminalTest, AWideTitleKeepsTheProgressLineInPlace) {
  // Thirty fullwidth letters take sixty columns: the progress line takes two
  // rows of 80, and each update goes back over both.
  std::string title;
  for (int i = 0; i < 30; ++i) title += "\x82\x60";
  Container()
      .AddImage(0x8000, BuiltTitled(title, 'J', 0, 200000).bytes)
      .WriteTo(dir_.Path("wide.gcm"));
  ToolRun run = RunToolOnTerminal({"-e", "1", "wide.gcm"}, dir_.Root(), "TERM=xterm");
  EXPECT_EQ(run.exit_code, 0);
  // Sixty columns of title on 80-column rows wrap to two rows, so each update moves up two lines
  // with "\x1b[2A".
  EXPECT_NE(run.out.find("%\r\n\x1b[0m\r\x1b[2ADumping to"), std::string::npos) << run.out;
}

// The report's value on each line that starts with `label`, in order.
std::vector<std::string> ReportValues(const std::string& out, const std::string& label) {
  // Returns, for each line starting with `label`, the text from character 25 on. That is where
  // values begin after a label column such as "Game Title.............: ". A trailing '\r' is
  // dropped so output from a terminal and redirected output match alike.
  std::vector<std::string> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(label, 0) == 0) values.push_back(line.substr(25));
  }
  return values;
}

TEST(JsonTest, CarriesEveryFieldOfTheReportAsValidUtf8) {
  e2e::TempDir dir;
  // Japanese and control-character titles, two discs of one game, a repeat
  // and an image that the container cuts short.
  Container container = TitlesContainer();
  // Adds two discs of one game, a second table entry for the first disc (the repeat), a title with
  // control characters, and an image cut 500 bytes before its data end.
  container.AddImage(0x200000, ImageTitled("TALE", 'E', 0))
      .AddImage(0x210000, ImageTitled("TALE", 'E', 1))
      .AddTableEntry(0x200000)
      .AddImage(0x220000, ImageTitled("BELL\a\x1B[2J", 'E'))
      .AddImage(0x230000, ImageTitled("CUT", 'E'))
      .TruncatedTo(0x230000 + BuiltTitled("CUT", 'E').data_end - 500);
  container.WriteTo(dir.Path("mixed.gcm"));

  ToolRun json = RunTool({"-j", "mixed.gcm"}, dir.Root());
  ToolRun list = RunTool({"-l", "mixed.gcm"}, dir.Root());
  // Exit code 3 is expected for this container and must be the same for -j and -l.
  EXPECT_EQ(json.exit_code, 3);
  EXPECT_EQ(json.exit_code, list.exit_code);
  e2e::WriteFile(dir.Path("listing.json"), json.out);
  // Validates the document with python3's json.tool as well as with nlohmann::json.
  EXPECT_EQ(RunProgram({"python3", "-m", "json.tool", "listing.json"}, dir.Root()).exit_code, 0);

  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["container"], "mixed.gcm");
  const nlohmann::json& images = document["images"];
  const std::map<std::string, std::pair<const char*, const char*>> numbers = {
      // JSON field: the report's label, and the unit after its number.
      {"main_dol_size", {"Main DOL size", " byte(s)"}},
      {"files_count", {"Files count", " file(s)"}},
      {"folders_count", {"Folders count", " folder(s)"}},
      {"files_size", {"Files size", " byte(s)"}},
      {"apploader_size", {"Apploader size", " byte(s)"}},
      {"file_system_table_size", {"File system table size", " byte(s)"}},
      {"header_total_size", {"Header total size", " byte(s)"}},
      {"total_gcm_size", {"Total GCM size", " byte(s)"}},
  };
  const std::vector<std::string> ids = ReportValues(list.out, "ID...");
  // Asserted so that values[i] below stays in range.
  ASSERT_EQ(images.size(), ids.size());
  for (const auto& [field, label] : numbers) {
    const std::vector<std::string> values = ReportValues(list.out, label.first);
    for (std::size_t i = 0; i < images.size(); ++i) {
      // Each number must match the report line together with its unit, for example a files_count
      // of 1 against "1 file(s)".
      EXPECT_EQ(std::to_string(images[i][field].get<std::int64_t>()) + label.second, values[i])
          << field << " of image " << i + 1;
    }
  }
  const std::vector<std::string> offsets = ReportValues(list.out, "Start Offset");
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_EQ("#" + std::to_string(images[i]["number"].get<int>()), ids[i]);
    std::ostringstream hex;
    // Formats the offset as the report does, so a start_offset of 0x8000 is compared with
    // "0x00008000".
    hex << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0')
        << images[i]["start_offset"].get<std::uint32_t>();
    EXPECT_EQ(hex.str(), offsets[i]);
  }
  // Redirected, the report carries the title's bytes as they are.
  // Behind the titles of kTitles: the two discs, the repeat, the bell, the cut image.
  const std::size_t n = std::size(kTitles);
  // Redirected output and JSON both keep the title's raw bytes; only a terminal gets "?" in place
  // of control characters.
  EXPECT_EQ(images[n + 3]["title"], "BELL\a\x1B[2J");
  EXPECT_NE(list.out.find(e2e::Expected("BELL\a\x1B[2J\n", dir.Root())), std::string::npos);
  EXPECT_EQ(images[2]["title"], kTitles[2].shown);
  EXPECT_EQ(images[2]["region"], "J");
  EXPECT_EQ(images[2]["game_id"], "GZVJ01");
  EXPECT_EQ(images[2]["maker_code"], "01");
  // The disc counts from 1 for people, in -j's disc, --brief and the
  // report alike; disc_number is the header's byte.
  EXPECT_EQ(images[n + 1]["disc_number"], 1);
  const ToolRun brief = RunTool({"-l", "--brief", "mixed.gcm"}, dir.Root());
  ASSERT_EQ(RunTool({"-t", "mixed.gcm", "--report", "r.csv"}, dir.Root()).exit_code, 3);
  const std::string report = e2e::ReadFile(dir.Path("r.csv"));
  // Covers the two discs of TALE. The CSV carries the start offset in decimal, so image n, at
  // 0x200000, appears as 2097152.
  for (const std::size_t i : {n, n + 1}) {
    const std::string disc = std::to_string(images[i]["disc"].get<int>());
    EXPECT_EQ(disc, i == n ? "1" : "2");
    const std::string number = std::to_string(images[i]["number"].get<int>());
    EXPECT_NE(brief.out.find("#" + number + "  GZVE01  E  disc " + disc + "  "), std::string::npos)
        << brief.out;
    EXPECT_NE(report.find("mixed.gcm," + number + "," +
                          std::to_string(images[i]["start_offset"].get<std::uint32_t>()) +
                          ",GZVE01," + disc + ",0,E,TALE,"),
              std::string::npos)
        << report;
  }
  // The second disc gets a "_disc2" suffix, and the repeat of disc 1 names as "tale.gcm".
  EXPECT_EQ(images[n + 1]["output_name"], "tale_disc2.gcm");
  EXPECT_EQ(images[n + 2]["output_name"], "tale.gcm");
  // The cut image is reported incomplete with a positive count of missing bytes.
  EXPECT_EQ(images[n + 4]["complete"], false);
  EXPECT_GT(images[n + 4]["missing_bytes"].get<std::uint64_t>(), 0u);
  EXPECT_EQ(images[0]["complete"], true);
  // For a complete image, the extracted size equals the total GCM size.
  EXPECT_EQ(images[0]["extracted_size"], images[0]["total_gcm_size"]);
}

TEST(JsonTest, WritesNothingButTheDocumentAndRefusesOnStandardError) {
  e2e::TempDir dir;
  e2e::WriteFile(dir.Path("plain.bin"), std::string(100, 'x'));
  const struct {
    std::vector<std::string> args;
    std::string err;
    int exit_code;
  } cases[] = {
      {{"-j", "missing.gcm"}, "Error: File \"missing.gcm\" not found. Stop.\n", 255},
      {{"-j", "plain.bin"}, "Error: This isn't a valid multiboot image.\n", 2},
  };
  // On refusal, standard output stays empty, so a consumer of -j output never sees anything but
  // the document. The message goes to standard error with exit code 255 or 2 depending on the
  // case.
  for (const auto& c : cases) {
    ToolRun run = RunTool(c.args, dir.Root());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, e2e::Expected(c.err, dir.Root()));
    EXPECT_EQ(run.exit_code, c.exit_code);
  }
}

}  // namespace
