// The process on Windows: its own command line, split by the run time, as
// UTF-8.
#include <string>
#include <vector>

#include "rtl/platform.h"
#include "rtl/process.h"
#include "rtl/win32.h"

namespace rtl::platform {

namespace {

std::vector<std::string> arguments;

std::string ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) return win32::Utf8(name.substr(0, length));
    name.resize(name.size() * 2);  // cut short: ask again with more room
  }
}

}  // namespace

void Init(int, char**) {
  // The C run time's own splitting of the command line follows other rules.
  // UTF-8 keeps blanks and double quotes single bytes, so the split holds.
  arguments = SplitCommandLine(win32::Utf8(GetCommandLineW()));
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = ModuleFileName();
  win32::InitConsole();
}

const std::vector<std::string>& Arguments() {
  return arguments;
}

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

}  // namespace rtl::platform
