/*
 * Starts the tool, or any program, as a child process and collects its standard output, standard
 * error and exit code. ToolCommand builds the argument list, Start forks and execs it with both
 * streams redirected, and ExitCodeOf waits for the child. Capture keeps each stream in a temporary
 * file that is read back only after the child has been waited for. RunToolOnTerminal wraps the
 * tool in script(1) to give it a terminal, and RunToolBlockedOnOutput sends standard output to a
 * pipe that is left unread until the tool has filled it or ended.
 */
#include "e2e/tool_runner.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "e2e/test_files.h"

std::string ToolPath() {
  const char* exe = std::getenv("ZOLVANE_EXE");
  // An empty ZOLVANE_EXE counts as unset, so the path built into the suite is used.
  return exe != nullptr && *exe != '\0' ? exe : ZOLVANE_EXE;
}

namespace {

// The command line that starts the tool, behind the shell and the wrapper
// where there are any.
std::vector<std::string> ToolCommand(const std::vector<std::string>& args,
                                     const std::string& shell_prefix) {
  std::vector<std::string> command;
  // The shell runs the prefix, then exec "$@": "sh" becomes $0 and the tool words become $1
  // onward, so they need no quoting, and exec makes the exit code and signals the tool's own.
  if (!shell_prefix.empty()) command = {"/bin/sh", "-c", shell_prefix + " exec \"$@\"", "sh"};
  const char* wrapper = std::getenv("ZOLVANE_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') command.push_back(wrapper);
  command.push_back(ToolPath());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// Starts `command` in `cwd` with standard output and error on the given
// descriptors; the child closes `close_in_child` first.
pid_t Start(std::vector<std::string> command, const std::string& cwd, int out_fd, int err_fd,
            int close_in_child = -1) {
  pid_t child = fork();
  if (child == 0) {
    // _exit keeps the forked copy of the test process from running its exit handlers; 126 marks a
    // failed chdir and 127 a failed exec.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    if (close_in_child >= 0) close(close_in_child);
    std::vector<char*> argv;
    // execvp wants non-const char*, which is why command is taken by value.
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal reports 128 plus its number, e.g. 137 for SIGKILL (9).
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file for a captured stream, removed when the capture is read.
class Capture {
 public:
  // mkstemp rewrites the XXXXXX in path_ in place; path_ is declared before fd_, so it is filled
  // in before this initializer runs.
  Capture() : fd_(mkstemp(path_)) {
    if (fd_ < 0) throw std::runtime_error("cannot create a capture file");
  }
  int Fd() const { return fd_; }
  // Call once, after the child has been waited for: it closes the descriptor and removes the file.
  std::string Take() {
    close(fd_);
    std::string bytes = e2e::ReadFile(path_);
    unlink(path_);
    return bytes;
  }

 private:
  char path_[32] = "/tmp/zolvane-capture-XXXXXX";
  int fd_;
};

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd,
                const std::string& shell_prefix) {
  return RunProgram(ToolCommand(args, shell_prefix), cwd);
}

ToolRun RunProgram(std::vector<std::string> command, const std::string& cwd) {
  Capture out;
  Capture err;
  pid_t child = Start(std::move(command), cwd, out.Fd(), err.Fd());
  ToolRun run;
  run.exit_code = ExitCodeOf(child);
  run.out = out.Take();
  run.err = err.Take();
  return run;
}

ToolRun RunToolOnTerminal(const std::vector<std::string>& args, const std::string& cwd,
                          const std::string& environment, int columns) {
  // script(1) hands its command to a shell: every word goes in single quotes.
  auto quoted = [](const std::string& word) {
    std::string text = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen), e.g. it's becomes 'it'\''s'.
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  std::string tool_call;
  for (const std::string& word : ToolCommand(args, "")) tool_call += " " + quoted(word);
  // Words of `environment` are split on whitespace and come after -u, so NO_COLOR=1 given there
  // sets it again.
  std::vector<std::string> command = {"env", "-u", "NO_COLOR"};
  std::istringstream variables(environment);
  for (std::string variable; variables >> variable;) command.push_back(variable);
  command.insert(
      command.end(),
      {"script", "-qfec", "stty cols " + std::to_string(columns) + "; " + tool_call, "/dev/null"});
  return RunProgram(command, cwd);
}

ToolRun RunToolBlockedOnOutput(const std::vector<std::string>& args, const std::string& cwd,
                               const std::function<void()>& while_blocked) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const int capacity = fcntl(out[0], F_GETPIPE_SZ);
  Capture err;
  // The child closes the read end, leaving the parent as the only reader.
  pid_t child = Start(ToolCommand(args, ""), cwd, out[1], err.Fd(), out[0]);
  // Without this close, the read loop below would never see end of file.
  close(out[1]);
  // Until the pipe is full, or the tool has ended without filling it.
  for (int waited = 0; waited < 20000; waited += 5) {
    // The wait is at most 20000 ms in 5 ms steps; FIONREAD gives the bytes queued in the pipe.
    int queued = 0;
    ioctl(out[0], FIONREAD, &queued);
    siginfo_t ended{};
    // WNOWAIT leaves the child to be reaped by ExitCodeOf; si_pid stays 0 while it runs.
    waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (queued >= capacity || ended.si_pid != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  while_blocked();
  ToolRun run;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof(buffer))) > 0;) run.out.append(buffer, n);
  close(out[0]);
  // The wait comes after the pipe is drained, since a tool with more output than the pipe holds
  // cannot end before that.
  run.exit_code = ExitCodeOf(child);
  run.err = err.Take();
  return run;
}
