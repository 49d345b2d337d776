// The run-time layer on Windows.
#include <windows.h>

#include <string>
#include <vector>

#include "rtl/rtl.h"
#include "rtl/rtl_platform.h"

namespace rtl {

const char kPathDelim = '\\';
const char kPathSeparators[] = "\\:";
const char kLineEnd[] = "\r\n";

namespace {

// The longest path the tool binds a file to or expands to; longer ones are
// refused with ERROR_FILENAME_EXCED_RANGE.
constexpr std::size_t kMaxPath = MAX_PATH - 1;
constexpr int kErrorFilenameTooLong = ERROR_FILENAME_EXCED_RANGE;  // 206

// Reads and writes go in pieces that a DWORD count holds.
constexpr std::size_t kMaxTransfer = 1u << 30;

std::vector<std::string> arguments;
bool std_out_is_console = false;

[[noreturn]] __attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(static_cast<int>(GetLastError()));
}

HANDLE Handle(std::intptr_t handle) {
  if (handle == -1) RaiseInOutError(kErrorFileNotOpen);
  return reinterpret_cast<HANDLE>(handle);
}

void RefuseLongPath(const std::string& path) {
  if (path.size() > kMaxPath) RaiseInOutError(kErrorFilenameTooLong);
}

std::string ModuleFileName() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) return std::string(name.data(), length);
    name.resize(name.size() * 2);  // cut short: ask again with more room
  }
}

// Standard output as a console handle, or null when it is none.
HANDLE ConsoleOut() {
  if (!std_out_is_console) return nullptr;
  // Each piece of text shows in the colour that was set for it.
  WriteOutStdOut();
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

// Writes all bytes to `handle`; false with GetLastError set when it fails.
bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size != 0) {
    DWORD written = 0;
    DWORD piece = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
    if (!WriteFile(handle, data, piece, &written, nullptr)) return false;
    if (written == 0) {
      // Accepted yet stored nothing: asking again would never end.
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
  RefuseLongPath(path);
  HANDLE handle = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  return handle;
}

}  // namespace

// ------------------------------------------------------------- platform

namespace platform {

void Init(int, char**) {
  // The C run time's own splitting of the command line follows other rules.
  arguments = SplitCommandLine(GetCommandLineA());
  if (arguments.empty()) arguments.emplace_back();
  arguments[0] = ModuleFileName();

  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std_out_is_console =
      out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) == FILE_TYPE_CHAR;
}

std::string ParamStr(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(index)];
}

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

bool StdOutIsConsole() {
  return std_out_is_console;
}

void WriteStdOut(const char* data, std::size_t size) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) RaiseInOutError(kErrorNotOpenForOutput);
  if (!WriteAll(out, data, size)) {
    // A standard handle that names nothing (Wine's for a closed descriptor)
    // is a standard output that cannot be used, as a missing one is.
    if (GetLastError() == ERROR_INVALID_HANDLE) RaiseInOutError(kErrorNotOpenForOutput);
    RaiseLastError();
  }
}

std::string FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int wide_length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), wide_length);
  int ansi_length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(ansi_length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wide_length, ansi.data(), ansi_length, nullptr,
                      nullptr);
  return ansi;
}

void WriteStdErr(std::string_view text) {
  // The console shows the OEM code page; the report's text is ANSI.
  std::string oem(text);
  CharToOemA(oem.c_str(), oem.data());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) WriteAll(err, oem.data(), oem.size());
}

void NoteText(std::string_view) {}

}  // namespace platform

// ------------------------------------------------------------- console
//
// The console calls fail when standard output is redirected; so does the
// tool's console control, without a word.

void SetTextAttribute(std::uint16_t attribute) {
  if (HANDLE out = ConsoleOut()) SetConsoleTextAttribute(out, attribute);
}

void SetCursorPosition(int x, int y) {
  if (HANDLE out = ConsoleOut()) {
    COORD position{static_cast<SHORT>(x), static_cast<SHORT>(y)};
    SetConsoleCursorPosition(out, position);
  }
}

void GetCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  HANDLE out = ConsoleOut();
  if (out != nullptr && GetConsoleScreenBufferInfo(out, &info)) {
    x = info.dwCursorPosition.X;
    y = info.dwCursorPosition.Y;
  }
}

// --------------------------------------------------------------- paths

std::string ExpandFileName(std::string_view path) {
  std::string relative(path);
  std::vector<char> full(MAX_PATH);
  for (;;) {
    DWORD length =
        GetFullPathNameA(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) RaiseLastError();
    if (length < full.size()) {
      std::string result(full.data(), length);
      RefuseLongPath(result);
      return result;
    }
    full.resize(length);  // the length asked for counts the terminating NUL
  }
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  // A device such as \\.\CdRom0 has no attributes to show, yet opens.
  if (path.rfind("\\\\.\\", 0) != 0) return false;
  HANDLE device = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  CloseHandle(device);
  return true;
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// --------------------------------------------------------------- files

TFile TFile::OpenRead(const std::string& path) {
  return TFile(reinterpret_cast<std::intptr_t>(OpenFile(path, GENERIC_READ, OPEN_EXISTING)));
}

TFile TFile::Create(const std::string& path) {
  return TFile(
      reinterpret_cast<std::intptr_t>(OpenFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS)));
}

TFile::TFile(TFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

TFile::~TFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TFile::IsOpen() const {
  return handle_ != -1;
}

std::size_t TFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  HANDLE file = Handle(handle_);
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::uint64_t at = position + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD piece = static_cast<DWORD>(count - done < kMaxTransfer ? count - done : kMaxTransfer);
    DWORD got = 0;
    if (!ReadFile(file, bytes + done, piece, &got, &where)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;  // at or past the end
      RaiseInOutError(static_cast<int>(error));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void TFile::Write(const void* buffer, std::size_t count) {
  if (!WriteAll(Handle(handle_), static_cast<const char*>(buffer), count)) RaiseLastError();
}

void TFile::Seek(std::uint64_t position) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(Handle(handle_), distance, nullptr, FILE_BEGIN)) RaiseLastError();
}

std::uint64_t TFile::Position() {
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(Handle(handle_), zero, &position, FILE_CURRENT)) RaiseLastError();
  return static_cast<std::uint64_t>(position.QuadPart);
}

void TFile::Truncate() {
  if (!SetEndOfFile(Handle(handle_))) RaiseLastError();
}

void TFile::Close() {
  HANDLE file = Handle(handle_);
  handle_ = -1;
  if (!CloseHandle(file)) RaiseLastError();
}

std::size_t TFile::CopyFrom(TFile&, std::uint64_t, std::size_t) {
  return 0;  // no system copy between open files here; the caller copies
}

bool TFile::IsSameFile(const std::string& path) const {
  if (handle_ == -1) return false;
  // No access asked for: the identity is all that is read.
  HANDLE named =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION named_info{};
  BY_HANDLE_FILE_INFORMATION open_info{};
  bool same = GetFileInformationByHandle(named, &named_info) &&
              GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle_), &open_info) &&
              named_info.dwVolumeSerialNumber == open_info.dwVolumeSerialNumber &&
              named_info.nFileIndexHigh == open_info.nFileIndexHigh &&
              named_info.nFileIndexLow == open_info.nFileIndexLow;
  CloseHandle(named);
  return same;
}

}  // namespace rtl
