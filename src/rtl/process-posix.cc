// The process on POSIX: arguments as the shell split them.
#include <signal.h>

#include <cstdint>

#include "rtl/platform.h"
#include "rtl/posix.h"

// Start of the executable's image, provided by the linker.
extern "C" char __executable_start;

namespace rtl::platform {

namespace {

std::vector<std::string> arguments;

}  // namespace

void Init(int argc, char** argv) {
  arguments.assign(argv, argv + argc);
  if (arguments.empty()) arguments.emplace_back();
  // A closed pipe or a file-size limit shows as a failed write, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  posix::InitConsole();
}

const std::vector<std::string>& Arguments() {
  return arguments;
}

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(&__executable_start));
}

}  // namespace rtl::platform
