// The process on Windows: its own command line, split by the run time, as
// UTF-8.
#include <string>
#include <vector>

#include "rtl/files.h"
#include "rtl/process.h"
#include "rtl/process_platform.h"
#include "rtl/win32.h"

namespace rtl::platform {

namespace {

// Ctrl+C, Ctrl+Break or a closed console end the run wherever it is, maybe
// amid a colour or a copy: the temporary file goes (a delete-pending one goes
// with the process anyway), the console gets its normal colour back, and the
// run ends as Windows ends an interrupted program, also under Wine (whose
// default ends it with 0). Runs on a thread of its own.
BOOL WINAPI EndOnCtrl(DWORD) {
  if (const char* path = PathRemovedOnInterrupt()) RemoveFile(path);
  if (const TRenamedOnInterrupt* file = FileRenamedOnInterrupt()) RenameInterrupted(*file);
  win32::ResetConsoleColour();
  ExitProcess(STATUS_CONTROL_C_EXIT);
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
  SetConsoleCtrlHandler(EndOnCtrl, TRUE);
  // The C run time's own splitting of the command line follows other rules.
  // UTF-8 keeps blanks and double quotes single bytes, so the split holds.
  std::vector<std::string> arguments = SplitCommandLine(win32::Utf8(GetCommandLineW()));
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = ModuleFileName();
  return arguments;
}

}  // namespace rtl::platform
