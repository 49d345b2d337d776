// Read errors injected into a process under test: the settings that preload
// the EIO shim (eio_shim.cc) into it.
#ifndef ZOLVANE_TESTS_EIO_SHIM_EIO_FAULT_H_
#define ZOLVANE_TESTS_EIO_SHIM_EIO_FAULT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace eio {

struct Fault {
  // The file whose reads fail; it must exist when the process starts.
  std::string file;
  // The bad bytes, each from `start` up to, not including, `end`.
  struct Range {
    std::uint64_t start;
    std::uint64_t end;
  };
  std::vector<Range> ranges;
  // Only the first read that touches a range fails; else every one does.
  bool transient = false;
  // A read that touches a range waits until the process is ended, in place
  // of failing.
  bool stalls = false;
};

// The environment of a process with `fault`, as NAME=value words (for env).
std::vector<std::string> Variables(const Fault& fault);

// The same as a shell prefix for RunTool (tests/e2e/tool_runner.h):
// "export NAME='value' ...;".
std::string ShellPrefix(const Fault& fault);

}  // namespace eio

#endif  // ZOLVANE_TESTS_EIO_SHIM_EIO_FAULT_H_
