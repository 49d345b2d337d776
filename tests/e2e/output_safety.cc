/*
 * Helpers for end-to-end tests that interrupt the tool part way through writing its output.
 * BackupContainer builds a container holding one image of an exact size at kImageStart. StalledRun
 * forks the tool with its standard output and error going to a pipe or pseudo terminal that the
 * test drains only when asked, so the tool blocks in a write; WaitInTheMiddleOfTheCopy polls /proc
 * until that happens, then Signal and Wait follow. Mount runs a mount command and detaches the
 * mount when it goes out of scope.
 */
#include "e2e/output_safety.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"

namespace e2e {

namespace fs = std::filesystem;

fixture::Container BackupContainer(std::uint32_t size, bool data, std::uint8_t version) {
  fixture::GcmImage image;
  image.title = "BACKUP";
  image.version = version;
  image.with_file_data = data;
  image.root = {fixture::FstNode::File("pad.bin", 0)};
  // A first build with an empty pad.bin gives the header size, and pad.bin takes the rest, so the
  // image ends exactly at `size`; `size` must be at least that first data_end.
  image.root[0].length = size - fixture::BuildGcm(image).data_end;
  return fixture::Container()
      .AddImage(kImageStart, fixture::BuildGcm(image).bytes)
      .WithSize(kImageStart + std::uint64_t{size});
}

std::string ImageIn(const std::string& container) {
  // WithSize ends the container exactly where the image ends, so everything from kImageStart on is
  // the image.
  return ReadFile(container).substr(kImageStart);
}

StalledRun::StalledRun(const std::vector<std::string>& args, const std::string& cwd, Output output,
                       const std::vector<std::string>& launcher, bool stays)
    : launcher_stays_(stays) {
  int reading = -1;
  int writing = -1;
  if (output == Output::kTerminal) {
    // The first descriptor is the terminal's master side, which the test reads; the tool gets the
    // slave side.
    if (openpty(&reading, &writing, nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("openpty");
    }
  } else {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    reading = ends[0];
    writing = ends[1];
  }
  std::vector<std::string> command = launcher;
  const char* wrapper = std::getenv("ZOLVANE_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') command.push_back(wrapper);
  command.push_back(ToolPath());
  command.insert(command.end(), args.begin(), args.end());
  child_ = fork();
  if (child_ == 0) {
    setpgid(0, 0);               // a group of its own, which a stop signal may stop
    const rlimit no_core{0, 0};  // no core file in the test's folder
    setrlimit(RLIMIT_CORE, &no_core);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // dup2 clears close-on-exec on descriptors 1 and 2, so only these copies of the write end
    // reach the tool.
    dup2(writing, STDOUT_FILENO);
    dup2(writing, STDERR_FILENO);
    if (output == Output::kTerminal) {
      setenv("TERM", "xterm", 1);
      unsetenv("NO_COLOR");
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Without closing the parent's write end, reads would never see the end of the output after the
  // child exits.
  close(writing);
  output_ = reading;
}

StalledRun::~StalledRun() {
  if (child_ > 0) {
    // The negative pid reaches the whole group made by setpgid, including a tool behind a launcher
    // that stays.
    kill(-child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  close(output_);
}

pid_t StalledRun::ToolPid() const {
  // A launcher that does not stay is replaced by the tool through exec, so the forked pid already
  // is the tool.
  if (!launcher_stays_) return child_;
  std::ifstream children("/proc/" + std::to_string(child_) + "/task/" + std::to_string(child_) +
                         "/children");
  pid_t tool = -1;
  children >> tool;
  return tool;
}

bool StalledRun::WaitInTheMiddleOfTheCopy(const std::string& directory) {
  const std::string prefix = fs::canonical(directory).string() + "/";
  // 2000 rounds of 10 ms give the 20 s limit.
  for (int waited = 0; waited < 20000; waited += 10) {
    const pid_t tool = ToolPid();
    const std::string process = "/proc/" + std::to_string(tool);
    bool holds_file = false;
    std::error_code gone;
    for (fs::directory_iterator fd(process + "/fd", gone), end; !gone && fd != end;
         fd.increment(gone)) {
      // The error code ends the walk quietly if the process exits or closes descriptors meanwhile.
      holds_file |= fs::read_symlink(fd->path(), gone).string().rfind(prefix, 0) == 0;
    }
    std::ifstream stat(process + "/stat");
    std::string pid_field, name, state;
    stat >> pid_field >> name >> state;
    // State S is an interruptible sleep, as a write blocked on a full pipe or terminal shows.
    if (tool > 0 && holds_file && state == "S") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void StalledRun::Signal(int signal_number) {
  kill(ToolPid(), signal_number);
}

bool StalledRun::ReadAvailable(int timeout_ms) {
  pollfd ready{output_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(output_, buffer, sizeof(buffer));
  if (n <= 0) return false;
  out_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

int StalledRun::Wait() {
  int status = 0;
  for (;;) {
    ReadAvailable(10);
    // Draining while polling for exit keeps the tool from blocking on a full output while the test
    // waits for it.
    if (waitpid(child_, &status, WNOHANG) == child_) break;
  }
  // Marks the child as reaped so the destructor neither signals nor waits on it again.
  child_ = -1;
  // A terminal hands on what was written with a delay of its own.
  while (ReadAvailable(100)) {
  }
  return status;
}

std::vector<std::string> AsUnprivilegedUser() {
  if (geteuid() != 0) return {};
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
}

std::vector<std::string> TemporaryFilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".zolvane-", 0) == 0) names.push_back(name);
  }
  return names;
}

Mount::Mount(const std::string& command, std::string point) : point_(std::move(point)) {
  mounted_ = std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

Mount::~Mount() {
  // MNT_DETACH unmounts even while something still holds the file system busy.
  if (mounted_) umount2(point_.c_str(), MNT_DETACH);
}

}  // namespace e2e
