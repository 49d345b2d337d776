/*
 * Turns a Fault into the settings the EIO shim reads: NAME=value words for env, or the same values
 * as a shell export prefix for RunTool.
 */
#include "eio_shim/eio_fault.h"

#include <cstdlib>

namespace eio {

std::vector<std::string> Variables(const Fault& fault) {
  std::string ranges;
  for (const Fault::Range& range : fault.ranges) {
    if (!ranges.empty()) ranges += ",";
    // Ranges are joined in decimal, e.g. {4096, 6144} and {0x8000, 0x8001} give
    // "4096-6144,32768-32769".
    ranges += std::to_string(range.start) + "-" + std::to_string(range.end);
  }
  // A sanitized build wants its runtime loaded first, and the shim is.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asan_options = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  // When both flags are set, stalls wins over transient.
  return {"LD_PRELOAD=" ZOLVANE_EIO_SHIM, "ZOLVANE_EIO_FILE=" + fault.file,
          "ZOLVANE_EIO_RANGES=" + ranges,
          std::string("ZOLVANE_EIO_MODE=") + (fault.stalls      ? "stall"
                                              : fault.transient ? "transient"
                                                                : "permanent"),
          "ASAN_OPTIONS=" + asan_options + "verify_asan_link_order=0"};
}

std::string ShellPrefix(const Fault& fault) {
  std::string prefix = "export";
  for (const std::string& variable : Variables(fault)) {
    const std::size_t equals = variable.find('=');
    // The name and "=" stay bare and the value goes in single quotes, each quote written '\'', so
    // a path such as it's.bin holds.
    prefix += " " + variable.substr(0, equals + 1) + "'";
    for (char c : variable.substr(equals + 1))
      prefix += c == '\'' ? std::string("'\\''") : std::string(1, c);
    prefix += "'";
  }
  return prefix + ";";
}

}  // namespace eio
