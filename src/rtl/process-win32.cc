// The process on Windows: its own command line, split by the run time, as
// UTF-8.
#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "rtl/platform.h"
#include "rtl/process.h"
#include "rtl/win32.h"

namespace rtl::platform {

namespace {

// Runs on a thread of its own; the file's handle lets it be removed while
// open, and it goes when the process ends.
BOOL WINAPI RemoveOnCtrl(DWORD) {
  if (const char* path = PathRemovedOnInterrupt()) {
    try {
      DeleteFileW(win32::WidePath(path).c_str());
    } catch (const std::bad_alloc&) {
      // Nothing more to do on the way out.
    }
  }
  return FALSE;  // on to the default handler, which ends the process
}

std::string ModuleFileName() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) return win32::Utf8(name.substr(0, length));
    name.resize(name.size() * 2);  // cut short: ask again with more room
  }
}

}  // namespace

std::vector<std::string> Init(int, char**) {
  win32::InitConsole();
  SetConsoleCtrlHandler(RemoveOnCtrl, TRUE);
  // The C run time's own splitting of the command line follows other rules.
  // UTF-8 keeps blanks and double quotes single bytes, so the split holds.
  std::vector<std::string> arguments = SplitCommandLine(win32::Utf8(GetCommandLineW()));
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = ModuleFileName();
  return arguments;
}

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

}  // namespace rtl::platform
