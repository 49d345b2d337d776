// Every command run in process on the recording printer: what it prints, on
// which stream, its exit code and the files it leaves.
#include "app/main_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/demo_reports.h"
#include "fixture/gcm_fixture.h"
#include "recording_printer.h"
#include "rtl/errors.h"

namespace {

namespace fs = std::filesystem;

// The cases expect this banner first on standard output for every command except --version and the
// -j cases.
const std::string kBanner =
    "Zolvane - v1.0 by the Zolvane developers\n"
    "https://zolvane.example.org/\n"
    "\n";

class MainSequenceTest : public testing::Test {
 protected:
  // Each test gets its own folder under the system temp directory, holding out/ and the demo
  // container demo.gcm. The destructor removes it all, including any files the test leaves.
  MainSequenceTest() : dir_(fs::temp_directory_path() / ("zolvane-unit-" + UniqueSuffix())) {
    fs::create_directories(dir_ / "out");
    fixture::DemoContainer().WriteTo(Path("demo.gcm"));
  }
  ~MainSequenceTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the arguments, "<c>" standing for the demo container's path and
  // "<o>" for the output folder's.
  int Run(std::vector<std::string> arguments) {
    // Placeholders are expanded before the call. The sequence then runs in process with "zolvane"
    // as the program name and returns its exit code.
    for (std::string& argument : arguments) argument = Expand(argument);
    return RunMainSequence(printer_, arguments, "zolvane");
  }
  std::string Expand(std::string text) const {
    for (const auto& [mark, path] : {std::pair{"<c>", Path("demo.gcm")}, {"<o>", Path("out")}}) {
      // Replaces every occurrence of the mark, using 3 because both marks are three characters
      // long. Each search restarts from the start of the text.
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, path);
    }
    return text;
  }

  // Records standard output and standard error in out and err. Tests clear those, or assign a
  // fresh printer between runs, and set show_colors, terminal or err_terminal to change how it
  // reports.
  TRecordingPrinter printer_;

 private:
  // One random number names the folder.
  static std::string UniqueSuffix() { return std::to_string(std::random_device()()); }
  fs::path dir_;
};

// The demo container holds four images, so four is the default count.
std::string Header(int images = 4) {
  return kBanner + "This image file contains " + std::to_string(images) + " GCM image(s).\n\n";
}

TEST_F(MainSequenceTest, ListsEveryImage) {
  EXPECT_EQ(Run({"-l", "<c>"}), kExitDone);
  EXPECT_EQ(printer_.out, Expand(Header() + "Selected file: \"<c>\".\n\n" + e2e::DemoList() +
                                 "Woohoo... Everything's done !\n"));
  EXPECT_EQ(printer_.err, "");
}

TEST_F(MainSequenceTest, TestsEveryImageWithoutWriting) {
  EXPECT_EQ(Run({"-t", "<c>"}), kExitDone);
  // Image #3 has an empty title, so its line reads "#3 : OK". -t writes nothing, so it is given no
  // output folder.
  EXPECT_EQ(printer_.out, Expand(Header() + "Selected file: \"<c>\".\n\n"
                                            "#1 ZOLVANE DEMO ADVENTURE: OK\n"
                                            "#2 Puzzle Demo: Part 2?: OK\n"
                                            "#3 : OK\n"
                                            "#4 Puzzle Demo: Part 2?: OK\n"
                                            "\n"
                                            "4 image(s) tested, 0 damaged.\n"));
}

TEST_F(MainSequenceTest, ExtractsOneImageWithItsProgressLines) {
  EXPECT_EQ(Run({"-e", "1", "<c>", "<o>"}), kExitDone);
  const std::string name = "zolvane_demo_adventure.gcm";
  // Progress is shown after 65536 and 131072 bytes and at the end, with the percent truncated:
  // 65536 * 100 / 169545 is 38.65, shown as 38, and 131072 gives 77.3, shown as 77.
  EXPECT_EQ(printer_.out, Expand(Header() + "Selected file: \"<c>\".\nOutput dir: \"<o>\"\n\n" +
                                 e2e::kDemoReports[0] + "Dumping to \"" + name +
                                 "\"... [65536/169545] - 38%\n"
                                 "Dumping to \"" +
                                 name +
                                 "\"... [131072/169545] - 77%\n"
                                 "Dumping to \"" +
                                 name +
                                 "\"... [169545/169545] - 100%\n"
                                 "Dumping to \"" +
                                 name +
                                 "\" done !\n\n"
                                 "Woohoo... Everything's done !\n"));
  // The written file is exactly as long as the total the progress lines counted.
  EXPECT_EQ(fs::file_size(Path("out/" + name)), 169545u);
}

TEST_F(MainSequenceTest, ExtractsEveryImageQuietlyAndSkipsWhatExists) {
  // --quiet is accepted after the paths. It drops the "... [" progress lines but keeps each done
  // line.
  EXPECT_EQ(Run({"-a", "<c>", "<o>", "--quiet"}), kExitDone);
  EXPECT_EQ(printer_.out.find("... ["), std::string::npos);
  EXPECT_NE(printer_.out.find("Dumping to \"gzee01.gcm\" done !\n"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("out")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Four images leave three files.
  EXPECT_EQ(names, (std::vector<std::string>{"gzee01.gcm", "puzzle_demo__part_2_.gcm",
                                             "zolvane_demo_adventure.gcm"}));

  // Its disc is found under any name; a file of its name that holds none is
  // left as it is.
  printer_.out.clear();
  // adventure.gcm keeps the disc's bytes under a new name, while gzee01.gcm now holds only the
  // text "notes".
  fs::rename(Path("out/zolvane_demo_adventure.gcm"), Path("out/adventure.gcm"));
  std::ofstream(Path("out/gzee01.gcm")) << "notes";
  EXPECT_EQ(Run({"-a", "--skip-existing", "<c>", "<o>"}), kExitDone);
  EXPECT_NE(printer_.out.find("\"adventure.gcm\" is already in the library.\n"), std::string::npos)
      << printer_.out;
  EXPECT_NE(printer_.out.find("Skipping \"gzee01.gcm\": it exists.\n"), std::string::npos);
  // One disc is matched by its content and one name is taken, and nothing is dumped at all.
  EXPECT_EQ(printer_.out.find("Dumping to"), std::string::npos);
}

TEST_F(MainSequenceTest, ListsAsJsonAloneOnStandardOutput) {
  EXPECT_EQ(Run({"-j", "<c>"}), kExitDone);
  // rfind at position 0 tests that the output starts with "{\n", so neither the banner nor the
  // header comes before the JSON.
  EXPECT_EQ(printer_.out.rfind("{\n", 0), 0u);
  EXPECT_NE(printer_.out.find("\"output_name\": \"zolvane_demo_adventure.gcm\""),
            std::string::npos);
  EXPECT_EQ(printer_.err, "");
#ifdef ZOLVANE_DISC_FEATURES
  printer_.out.clear();
  // With --format rvz and --layout library, the output name is the title followed by the game id
  // in brackets, with an .rvz extension.
  EXPECT_EQ(Run({"-j", "<c>", "--format", "rvz", "--layout", "library"}), kExitDone);
  EXPECT_NE(printer_.out.find("\"output_name\": \"ZOLVANE DEMO ADVENTURE [GZVE01].rvz\""),
            std::string::npos);

  // --hash reads each image, and the document holds what -t shows.
  printer_.out.clear();
  EXPECT_EQ(Run({"-t", "<c>", "--hash"}), kExitDone);
  // The CRC32 is the 8 characters after "  CRC32 ", and the SHA-1 is the 40 characters after the
  // next "SHA-1 ". Both are read from the -t output and then looked for in the -j output.
  const std::size_t crc = printer_.out.find("  CRC32 ");
  ASSERT_NE(crc, std::string::npos) << printer_.out;
  const std::string sha1 = printer_.out.substr(printer_.out.find("SHA-1 ", crc) + 6, 40);
  const std::string crc32 = printer_.out.substr(crc + 8, 8);
  printer_.out.clear();
  EXPECT_EQ(Run({"-j", "<c>", "--hash"}), kExitDone);
  EXPECT_NE(printer_.out.find("\"crc32\": \"" + crc32 + "\""), std::string::npos) << printer_.out;
  EXPECT_NE(printer_.out.find("\"sha1\": \"" + sha1 + "\""), std::string::npos);
#endif
}

struct ScreenCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string out;  // its start, after the banner when `banner`
  std::string err;
  int exit_code;
  // Defaults to true, so only the cases that expect no banner set it.
  bool banner = true;
};

TEST_F(MainSequenceTest, ScreensAndRefusals) {
  // Bad arguments exit with kExitRefused, while a valid call that finds no such image exits with
  // kExitNothingDone. The -j cases put their errors on standard error and leave standard output
  // empty.
  const ScreenCase cases[] = {
      {"help", {"-h"}, "A Nintendo Game Cube tool", "", kExitDone},
      {"long help", {"--help"}, "A Nintendo Game Cube tool", "", kExitDone},
      {"version", {"--version"}, "zolvane 1.0\n", "", kExitDone, false},
      {"no arguments", {}, "A Nintendo Game Cube tool", "", kExitRefused},
      {"switch",
       {"-x"},
       "Error: Invalid switch (-x). Stop.\nPlease use the -help switch",
       "",
       kExitRefused},
      {"option",
       {"-a", "<c>", "--bogus"},
       "Error: Invalid option (--bogus). Stop.\n",
       "",
       kExitRefused},
      {"option of -j",
       {"-j", "<c>", "--bogus"},
       "",
       "Error: Invalid option (--bogus). Stop.\nPlease use the -help switch to get help.\n\n",
       kExitRefused,
       false},
      {"number", {"-e", "x", "<c>"}, "Error: Invalid GCM number. (x).\n", "", kExitRefused},
      {"file",
       {"-l", "<o>/none.gcm"},
       "Error: File \"<o>/none.gcm\" not found. Stop.\n",
       "",
       kExitRefused},
      {"file of -j",
       {"-j", "<o>/none.gcm"},
       "",
       "Error: File \"<o>/none.gcm\" not found. Stop.\n",
       kExitRefused,
       false},
      {"directory",
       {"-a", "<c>", "<c>.none"},
       "Error: Directory \"<c>.none\" not found. Stop.\n",
       "",
       kExitRefused},
      {"no such image",
       {"-e", "9", "<c>", "<o>"},
       "This image file contains 4 GCM image(s).\n\nSelected file: \"<c>\".\nOutput dir: "
       "\"<o>\"\n\nError: GCM #9 doesn't exists. Stop.\n",
       "",
       kExitNothingDone},
  };
  for (const ScreenCase& c : cases) {
    printer_.out.clear();
    printer_.err.clear();
    EXPECT_EQ(Run(c.arguments), c.exit_code) << c.name;
    const std::string out = Expand((c.banner ? kBanner : "") + c.out);
    // substr cuts the output to the expected length, so only its start must match; err must match
    // in full.
    EXPECT_EQ(printer_.out.substr(0, out.size()), out) << c.name;
    EXPECT_EQ(printer_.err, Expand(c.err)) << c.name;
  }
}

TEST_F(MainSequenceTest, NotAContainer) {
  std::ofstream(Path("plain.bin")) << std::string(100, 'x');
  EXPECT_EQ(Run({"-l", Path("plain.bin")}), kExitNothingDone);
  EXPECT_EQ(printer_.out, kBanner + "Error: This isn't a valid multiboot image.\n");
  printer_.out.clear();
  EXPECT_EQ(Run({"-j", Path("plain.bin")}), kExitNothingDone);
  EXPECT_EQ(printer_.out, "");
  EXPECT_EQ(printer_.err, "Error: This isn't a valid multiboot image.\n");
}

TEST_F(MainSequenceTest, ATableCutBeforeItsFirstEntryIsDamage) {
  const std::string cut = Path("cut.gcm");
  // The container cut to 0x42 bytes lists no images, yet each command still runs, exits with
  // kExitDamaged and prints the same warning on standard error.
  fixture::Container().TruncatedTo(0x42).WriteTo(cut);
  const std::string head = kBanner + "This image file contains 0 GCM image(s).\n\n" +
                           "Selected file: \"" + cut + "\".\n";
  const std::string done = "Woohoo... Everything's done !\n";
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"-l", cut}, head + "\n" + done},
      {{"-a", cut, Path("out")}, head + "Output dir: \"" + Path("out") + "\"\n\n" + done},
      // The cut table is the one damaged.
      {{"-t", cut}, head + "\n\n0 image(s) tested, 1 damaged.\n"},
  };
  for (const auto& c : cases) {
    // A fresh printer drops the output and error text of the previous case.
    printer_ = TRecordingPrinter();
    EXPECT_EQ(Run(c.arguments), kExitDamaged) << c.arguments[0];
    EXPECT_EQ(printer_.out, c.out) << c.arguments[0];
    EXPECT_EQ(
        printer_.err,
        "Warning: the image table is cut short by the end of the container after 0 entries.\n")
        << c.arguments[0];
  }
}

TEST_F(MainSequenceTest, ColoursOfTheBannerAndTheError) {
  // With colours on, the printer records each colour change inline as a number in braces, so the
  // expected text shows where the banner and the error word switch colour.
  printer_.show_colors = true;
  Run({"-x"});
  EXPECT_EQ(printer_.out,
            "{12}Zolvane{15} - {14}v1.0{15} by the Zolvane developers\n"
            "https://zolvane.example.org/\n\n{7}"
            "{12}Error: {7}Invalid switch (-x). Stop.\n"
            "Please use the -help switch to get help.\n\n");
}

TEST_F(MainSequenceTest, OutsideTextIsEscapedOnATerminalAndC1ControlsInJson) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names hold no control characters";
#endif
  // The name holds an escape byte, the UTF-8 encoding of the C1 control U+009B, and a lone 0x9B
  // byte that is not valid UTF-8.
  const std::string hostile = Path("x\x1b[2J\xc2\x9b\x9b.gcm");
  fs::copy_file(Path("demo.gcm"), hostile);
  printer_.terminal = true;
  Run({"-t", hostile});
  // On a terminal each of the three becomes a single ?.
  EXPECT_NE(printer_.out.find("Selected file: \"" + Path("x?[2J??.gcm") + "\"."), std::string::npos)
      << printer_.out;

  printer_ = TRecordingPrinter();
  Run({"-t", hostile});
  // Without a terminal the name is printed byte for byte.
  EXPECT_NE(printer_.out.find("Selected file: \"" + hostile + "\"."), std::string::npos);

  printer_ = TRecordingPrinter();
  Run({"-j", hostile});
  EXPECT_NE(printer_.out.find("x\\u001b[2J\\u009b\xef\xbf\xbd.gcm"), std::string::npos)
      << printer_.out;

  // -j refuses on standard error, so that stream's terminal decides.
  const std::string map = Path("x\x1b[2J.map");
  fs::copy_file(Path("demo.gcm"), map);
  printer_ = TRecordingPrinter();
  printer_.err_terminal = true;
  // A copy of the demo container is no ddrescue mapfile, so the refusal names the file with its
  // escape byte shown as ?.
  EXPECT_EQ(Run({"-j", "<c>", "--map", map}), kExitNothingDone);
  EXPECT_EQ(printer_.err,
            "Error: \"" + Path("x?[2J.map") + "\" is not a ddrescue mapfile. Stop.\n");
}

TEST_F(MainSequenceTest, GamesLayoutMakesItsFoldersButNeverThroughALink) {
  // The games layout nests the output as games/<title> [<id>]/game.iso under the output folder.
  EXPECT_EQ(Run({"-e", "1", "<c>", "<o>", "--layout", "games", "--quiet"}), kExitDone);
  EXPECT_NE(printer_.out.find("Dumping to \"games/ZOLVANE DEMO ADVENTURE [GZVE01]/game.iso\" done"),
            std::string::npos);
  EXPECT_EQ(fs::file_size(Path("out/games/ZOLVANE DEMO ADVENTURE [GZVE01]/game.iso")), 169545u);
#ifndef _WIN32
  fs::remove_all(Path("out/games"));
  fs::create_directory(Path("elsewhere"));
  fs::create_directory_symlink(Path("elsewhere"), Path("out/games"));
  // Once out/games is a symbolic link to another folder, the run throws rtl::EInOutError out of
  // Run instead of returning an exit code, and the linked folder stays empty.
  EXPECT_THROW(Run({"-e", "1", "<c>", "<o>", "--layout=games"}), rtl::EInOutError);
  EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
#endif
}

TEST_F(MainSequenceTest, TestingWithHashesShowsItsProgressOnATerminalOnly) {
#ifndef ZOLVANE_DISC_FEATURES
  GTEST_SKIP() << "built without hashes";
#endif
  printer_.terminal = true;
  // On a terminal, -t --hash prints a "Testing #n" progress line before each result.
  EXPECT_EQ(Run({"-t", "<c>", "--hash"}), kExitDone);
  EXPECT_NE(
      printer_.out.find("Testing #1... [169545/169545] - 100%\n#1 ZOLVANE DEMO ADVENTURE: OK"),
      std::string::npos)
      << printer_.out;
  printer_ = TRecordingPrinter();
  // --quiet drops that progress line.
  EXPECT_EQ(Run({"-t", "<c>", "--hash", "--quiet"}), kExitDone);
  EXPECT_EQ(printer_.out.find("Testing #"), std::string::npos);
  printer_ = TRecordingPrinter();
  // Without a terminal there is no progress line, even without --quiet.
  EXPECT_EQ(Run({"-t", "<c>", "--hash"}), kExitDone);
  EXPECT_EQ(printer_.out.find("Testing #"), std::string::npos);
}

}  // namespace
