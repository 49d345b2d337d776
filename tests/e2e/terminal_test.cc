// The tool on a terminal: colours, and the progress line rewritten in place.
// Runs the native tool in a pseudo terminal made by script(1).
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

// True when `out` holds a colour sequence (SGR).
bool HasColour(const std::string& out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 2)) {
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == 'm') return true;
  }
  return false;
}

class TerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "the Windows console is driven through its API";
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is missing";
    fixture::DemoContainer().WriteTo(dir_.Path("demo.gcm"));
  }

  // What a terminal of `columns` receives from `zolvane -e 1 demo.gcm` under
  // `environment`.
  std::string OnTerminal(const std::string& environment, int columns = 80) {
    ToolRun run = RunToolOnTerminal({"-e", "1", "demo.gcm"}, dir_.Root(), environment, columns);
    EXPECT_EQ(run.exit_code, 0);
    return run.out;
  }

  e2e::TempDir dir_;
};

TEST_F(TerminalTest, ColoursAndRewritesTheProgressLineInPlace) {
  const std::string out = OnTerminal("TERM=xterm");
  EXPECT_EQ(
      out.rfind(
          "\x1b[0;91mZolvane\x1b[0;97m - \x1b[0;93mv1.0\x1b[0;97m by the Zolvane developers\r\n",
          0),
      0u)
      << out;
  // Each update after the first goes back to the start of the line above;
  // those that come within 20 ms of the one drawn are skipped, never the
  // last, and the done line goes below it.
  const std::string update =
      "\r\x1b[1ADumping to \"\x1b[0;92mzolvane_demo_adventure.gcm\x1b[0m\"... [";
  EXPECT_NE(out.find("\x1b[0;95m38%\r\n\x1b[0m" + update), std::string::npos) << out;
  EXPECT_NE(
      out.find(update + "\x1b[0;91m169545/169545\x1b[0m] - \x1b[0;95m100%\r\n\x1b[0mDumping to "
                        "\"\x1b[0;92mzolvane_demo_adventure.gcm\x1b[0m\" done !\r\n"),
      std::string::npos)
      << out;
}

TEST_F(TerminalTest, GoesBackOverEveryRowOfAWrappedProgressLine) {
  // 63 characters on 30 columns: three rows.
  const std::string out = OnTerminal("TERM=xterm", 30);
  EXPECT_NE(out.find("\x1b[0;95m38%\r\n\x1b[0m\r\x1b[3ADumping to"), std::string::npos) << out;
}

TEST_F(TerminalTest, NoColorTurnsOffColourAndDumbTurnsOffBoth) {
  const struct {
    const char* environment;
    bool in_place;
  } cases[] = {{"TERM=xterm NO_COLOR=1", true}, {"TERM=dumb", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    const std::string out = OnTerminal(c.environment);
    EXPECT_FALSE(HasColour(out)) << out;
    EXPECT_EQ(out.find("\x1b[") != std::string::npos, c.in_place) << out;
    EXPECT_NE(out.find(c.in_place ? "[65536/169545] - 38%\r\n\r\x1b[1ADumping to"
                                  : "[65536/169545] - 38%\r\nDumping to"),
              std::string::npos)
        << out;
  }
}

}  // namespace

// Paths and arguments reach a terminal with their control characters as "?":
// a container or folder named with escape sequences cannot set the
// clipboard, the window title or wipe the screen.
TEST_F(TerminalTest, PathsCannotDriveTheTerminal) {
  const std::string hostile_file =
      "a\x1b]52;c;cm0gLXJmIH4=\x07\x1b]0;owned\x07\xc2\x9b"
      "2J.gcm";
  const std::string hostile_dir = "out\x1b[2J\x1b[3J\x9b";
  const std::string demo = e2e::ReadFile(dir_.Path("demo.gcm"));
  e2e::WriteFile(dir_.Path(hostile_file), demo);
  // Cut short, so that the summary of a shelf names it.
  const std::string hostile_cut = "cut" + hostile_file;
  e2e::WriteFile(dir_.Path(hostile_cut), demo.substr(0, demo.size() - 4096));
  e2e::MakeDirectory(dir_.Path(hostile_dir));
  const std::vector<std::string> commands[] = {
      {"-e", "1", hostile_file, hostile_dir},
      {"-l", "--brief", hostile_cut, "demo.gcm"},
      {"-t", hostile_cut, "demo.gcm"},
      {"-l", hostile_dir + "/" + hostile_file},  // refused: not found
      {"-x\x1b]0;owned\x07"},                    // refused: no such switch
  };
  for (const auto& args : commands) {
    const std::string out = RunToolOnTerminal(args, dir_.Root(), "TERM=xterm", 200).out;
    for (const char* sequence : {"\x1b]", "\x1b[2J", "\x1b[3J", "\xc2\x9b", "\x9b"}) {
      EXPECT_EQ(out.find(sequence), std::string::npos) << args[0] << ": " << out;
    }
    EXPECT_NE(out.find("?]"), std::string::npos) << args[0] << ": " << out;
  }
}
