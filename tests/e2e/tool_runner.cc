#include "e2e/tool_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ToolPath() {
  const char* exe = std::getenv("ZOLVANE_EXE");
  return exe != nullptr && *exe != '\0' ? exe : ZOLVANE_EXE;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& cwd,
                const std::string& shell_prefix) {
  std::vector<std::string> command;
  if (!shell_prefix.empty()) {
    command = {"/bin/sh", "-c", shell_prefix + " exec \"$@\"", "sh"};
  }
  const char* wrapper = std::getenv("ZOLVANE_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') command.push_back(wrapper);
  command.push_back(ToolPath());
  command.insert(command.end(), args.begin(), args.end());
  return RunProgram(std::move(command), cwd);
}

ToolRun RunProgram(std::vector<std::string> command, const std::string& cwd) {
  char out_template[] = "/tmp/zolvane-out-XXXXXX";
  char err_template[] = "/tmp/zolvane-err-XXXXXX";
  int out_fd = mkstemp(out_template);
  int err_fd = mkstemp(err_template);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot create capture files");

  pid_t child = fork();
  if (child == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    dup2(out_fd, STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out_fd);
  close(err_fd);
  int status = 0;
  waitpid(child, &status, 0);

  ToolRun run;
  run.out = ReadAll(out_template);
  run.err = ReadAll(err_template);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  unlink(out_template);
  unlink(err_template);
  return run;
}
