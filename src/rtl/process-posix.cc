// The process on POSIX: arguments as the shell split them, the standard
// descriptors, and the signals that end or stop a run.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "rtl/posix.h"
#include "rtl/process_platform.h"

namespace rtl::platform {

namespace {

// A closed standard descriptor would go to the next file opened, and the
// report meant for it into that file.
void OpenClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      // The lowest free number is this one; read-only, so writes still fail.
      if (open("/dev/null", O_RDONLY) < 0) break;
    }
  }
}

// Only a signal left at its default action: one ignored by whoever started
// the run stays ignored, and a sanitizer keeps its own.
void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  if (sigaction(signal_number, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;
  action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Every signal whose default action ends the process, but for SIGKILL, which
// no handler sees, and SIGPIPE and SIGXFSZ, which the run ignores.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#if defined(__linux__)
    SIGSTKFLT, SIGIO,   SIGPWR,  // elsewhere SIGIO is ignored by default
#endif
};

// Leaves no temporary file behind (but for a record of the run, which takes
// its name) and the terminal in its own colour, then
// ends the process by the signal, so that the shell sees 128 + its number.
void RemoveResetAndReraise(int signal_number) {
  if (const char* path = PathRemovedOnInterrupt()) unlink(path);
  if (const TRenamedOnInterrupt* file = FileRenamedOnInterrupt()) RenameInterrupted(*file);
  posix::ResetTerminalColour();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Stops with the terminal in its own colour, and sets the run's colour again
// once continued.
void ResetAndStop(int signal_number) {
  const int saved_errno = errno;
  posix::ResetTerminalColour();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
  Handle(signal_number, ResetAndStop);
  posix::RestoreTerminalColour();
  errno = saved_errno;
}

}  // namespace

std::vector<std::string> Init(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  // A closed pipe or a file-size limit shows as a failed write, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  posix::InitConsole();
  for (int signal_number : kEndingSignals) Handle(signal_number, RemoveResetAndReraise);
#if defined(SIGRTMIN)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    Handle(signal_number, RemoveResetAndReraise);
  }
#endif
  if (posix::SendsColour()) Handle(SIGTSTP, ResetAndStop);
  std::vector<std::string> arguments(argv, argv + argc);
  if (arguments.empty()) arguments.emplace_back();
  return arguments;
}

}  // namespace rtl::platform
