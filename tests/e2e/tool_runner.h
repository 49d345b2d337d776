// Runs the built tool as a user would and captures everything it says.
#ifndef ZOLVANE_TESTS_E2E_TOOL_RUNNER_H_
#define ZOLVANE_TESTS_E2E_TOOL_RUNNER_H_

#include <functional>
#include <string>
#include <vector>

struct ToolRun {
  std::string out;
  std::string err;
  int exit_code = -1;
};

// The tool under test: ZOLVANE_EXE, or the one this suite was built with.
std::string ToolPath();

// Runs the tool with `args` in the directory `cwd`, its standard output and
// standard error redirected to files. The tool is ZOLVANE_EXE (or the one
// this suite was built with), started through ZOLVANE_WRAPPER when set (such
// as "wine"). `shell_prefix`, when not empty, is run by /bin/sh in front of
// the tool (for limits such as "ulimit -f 100;").
ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd,
                const std::string& shell_prefix = "");

// Runs `command` (its first word looked up on PATH) in `cwd`, captured the
// same way: for the disc tools that check what the tool writes.
ToolRun RunProgram(std::vector<std::string> command, const std::string& cwd);

// Runs the tool in a pseudo terminal of `columns` columns made by script(1),
// under `environment` (such as "TERM=xterm", NO_COLOR unset unless given);
// its output is what the terminal receives, standard error included.
ToolRun RunToolOnTerminal(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& environment, int columns = 80);

// Runs the tool like RunTool, its standard output into a pipe that is read
// only after `while_blocked` ran: once the pipe is full, the tool waits in a
// write.
ToolRun RunToolBlockedOnOutput(const std::vector<std::string>& args, const std::string& cwd,
                               const std::function<void()>& while_blocked);

#endif  // ZOLVANE_TESTS_E2E_TOOL_RUNNER_H_
