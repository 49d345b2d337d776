// What the tests of whole outputs share: a container of one image, the built
// tool held part way through its copy to be interrupted there, and file
// systems mounted for a test.
#ifndef ZOLVANE_TESTS_E2E_OUTPUT_SAFETY_H_
#define ZOLVANE_TESTS_E2E_OUTPUT_SAFETY_H_

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/gcm_fixture.h"

namespace e2e {

// Where a container's one image starts.
constexpr std::uint32_t kImageStart = 0x8000;

// A container whose one image, titled "BACKUP", is `size` bytes long (a
// multiple of 4); without `data` its file's bytes are holes.
fixture::Container BackupContainer(std::uint32_t size, bool data = true, std::uint8_t version = 0);

// The image of a container made by BackupContainer, as extracted.
std::string ImageIn(const std::string& container);

// The tool with its standard output and error going into a pipe or a pseudo
// terminal that is read only when asked: once that is full, the tool waits in
// a write, part way through a copy.
class StalledRun {
 public:
  enum class Output { kPipe, kTerminal };

  // Starts the tool with `args` in `cwd` (through ZOLVANE_WRAPPER when set)
  // behind `launcher`, the words of a command that runs the words after it:
  // one that becomes the tool (setpriv), or one that `stays` as its parent (a
  // shell, whose exit code tells what the shell saw). On a terminal, TERM is
  // xterm and NO_COLOR unset.
  StalledRun(const std::vector<std::string>& args, const std::string& cwd, Output output,
             const std::vector<std::string>& launcher = {}, bool stays = false);
  ~StalledRun();  // kills what still runs
  StalledRun(const StalledRun&) = delete;
  StalledRun& operator=(const StalledRun&) = delete;

  // Waits until the tool holds a file of `directory` open and sleeps, as it
  // does in a write to its full output; false when it has not after 20 s.
  bool WaitInTheMiddleOfTheCopy(const std::string& directory);
  // Sends the signal to the tool itself, not to its launcher.
  void Signal(int signal_number);
  // Reads its output until the process started ends; its wait status.
  int Wait();
  const std::string& Out() const { return out_; }

 private:
  pid_t ToolPid() const;
  bool ReadAvailable(int timeout_ms);

  bool launcher_stays_;
  int output_;
  pid_t child_;
  std::string out_;
};

// The command that runs the words after it as a user without privileges,
// when the tests run as root (as CI does); empty otherwise.
std::vector<std::string> AsUnprivilegedUser();

// The names in `directory` that start with ".zolvane-".
std::vector<std::string> TemporaryFilesIn(const std::string& directory);

// A file system mounted (by a shell command) for the length of a test.
class Mount {
 public:
  Mount(const std::string& command, std::string point);
  ~Mount();
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string point_;
  bool mounted_;
};

}  // namespace e2e

#endif  // ZOLVANE_TESTS_E2E_OUTPUT_SAFETY_H_
