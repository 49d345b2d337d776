// Files and paths on Windows.
#include <new>
#include <string>

#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/platform.h"
#include "rtl/wide_path.h"
#include "rtl/win32.h"

namespace rtl {

const char kPathDelim = '\\';
const char kPathSeparators[] = "\\:";
const char kSystemPathSeparators[] = "\\/:";

std::size_t NameUnits(char32_t character) {
  return character > 0xFFFF ? 2 : 1;
}

namespace {

// Others may read, write, and remove (a Ctrl+C handler on another thread).
HANDLE OpenFile(const std::string& path, DWORD access, DWORD disposition) {
  return CreateFileW(win32::WidePath(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// GetFullPathNameW's answer, or nothing when it fails.
std::wstring FullPathName(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) return full.substr(0, length);
    full.resize(length);  // the length asked for counts the terminating NUL
  }
}

}  // namespace

namespace win32 {

std::wstring WidePath(std::string_view utf8_path) {
  const std::u16string path = WidePathFor(utf8_path, [](const std::u16string& wide) {
    // A path that cannot be expanded is left to the call that takes it to refuse.
    const std::wstring full = FullPathName(std::wstring(wide.begin(), wide.end()));
    return full.empty() ? wide : std::u16string(full.begin(), full.end());
  });
  return std::wstring(path.begin(), path.end());
}

}  // namespace win32

std::string ExpandFileName(std::string_view path) {
  const std::wstring full = FullPathName(win32::Wide(path));
  if (full.empty()) platform::RaiseLastError();
  return win32::Utf8(full);
}

bool FileExists(const std::string& path) {
  const std::wstring wide = win32::WidePath(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  // A device such as \\.\CdRom0 has no attributes to show, yet opens.
  if (path.rfind("\\\\.\\", 0) != 0) return false;
  HANDLE device = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  CloseHandle(device);
  return true;
}

bool IsPlainFile(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0) return false;  // a device
  const DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::optional<std::vector<std::string>> FilesMatching(const std::string& argument) {
  // The console leaves patterns to the program.
  const std::string name = ExtractFileName(argument, kSystemPathSeparators);
  if (name.find_first_of("*?") == std::string::npos) return std::nullopt;
  const std::string folder = argument.substr(0, argument.size() - name.size());
  std::vector<std::string> files;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(win32::WidePath(argument).c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      files.push_back(folder + win32::Utf8(found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// --------------------------------------------------------------- files

TFile TFile::OpenRead(const std::string& path) {
  HANDLE handle = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) platform::RaiseLastError();
  TFile file(win32::HandleValue(handle));
  if (GetFileType(handle) != FILE_TYPE_DISK) RaiseInOutError(kErrorAccessDenied);
  return file;
}

bool RemoveFile(const std::string& path) noexcept {
  try {
    return DeleteFileW(win32::WidePath(path).c_str()) != 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::uint64_t TFile::CopyFrom(TFile&, std::uint64_t, std::uint64_t) {
  return 0;  // no system copy between open files here; the caller copies
}

namespace platform {

namespace {

// The OVERLAPPED that points a synchronous read or write at `position`.
OVERLAPPED OverlappedAt(std::uint64_t position) {
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(position);
  where.OffsetHigh = static_cast<DWORD>(position >> 32);
  return where;
}

// At the file's current position when `where` is null.
std::size_t WriteSomeTo(std::intptr_t handle, const char* data, std::size_t size,
                        OVERLAPPED* where) {
  DWORD written = 0;
  if (!WriteFile(win32::Handle(handle), data, win32::Piece(size), &written, where)) return 0;
  // Accepted yet stored nothing: asking again would never end.
  if (written == 0) SetLastError(ERROR_WRITE_FAULT);
  return written;
}

}  // namespace

std::size_t ReadSomeAt(std::intptr_t handle, std::uint64_t position, char* buffer,
                       std::size_t count) {
  OVERLAPPED where = OverlappedAt(position);
  DWORD got = 0;
  if (!ReadFile(win32::Handle(handle), buffer, win32::Piece(count), &got, &where)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;  // at or past the end
    RaiseLastError();
  }
  return got;
}

std::size_t WriteSome(std::intptr_t handle, const char* data, std::size_t size) {
  return WriteSomeTo(handle, data, size, nullptr);
}

std::size_t WriteSomeAt(std::intptr_t handle, std::uint64_t position, const char* data,
                        std::size_t size) {
  OVERLAPPED where = OverlappedAt(position);
  return WriteSomeTo(handle, data, size, &where);
}

bool CloseFile(std::intptr_t handle) {
  return CloseHandle(win32::Handle(handle)) != 0;
}

std::uint64_t FileSize(std::intptr_t handle) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(win32::Handle(handle), &size)) RaiseLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

void SetFileSize(std::intptr_t handle, std::uint64_t size) {
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(win32::Handle(handle), end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(win32::Handle(handle))) {
    RaiseLastError();
  }
}

std::intptr_t DuplicateFile(std::intptr_t handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), win32::Handle(handle), GetCurrentProcess(), &copy, 0,
                       FALSE, DUPLICATE_SAME_ACCESS)) {
    RaiseLastError();
  }
  return win32::HandleValue(copy);
}

void FlushFileData(std::intptr_t handle) {
  if (!FlushFileBuffers(win32::Handle(handle))) RaiseLastError();
}

bool IdentityOf(std::intptr_t handle, TFileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(win32::Handle(handle), &info)) return false;
  identity = {info.dwVolumeSerialNumber,
              std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
  return true;
}

bool IdentityOf(const std::string& path, TFileIdentity& identity) {
  // No access asked for: the identity is all that is read.
  HANDLE named = CreateFileW(win32::WidePath(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOf(win32::HandleValue(named), identity);
  CloseHandle(named);
  return known;
}

std::intptr_t CreateNewFile(const std::string& path) {
  // DELETE, so that the file can be marked delete pending.
  HANDLE handle = OpenFile(path, GENERIC_WRITE | DELETE, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) RaiseLastError();
  return win32::HandleValue(handle);
}

std::intptr_t CreateUnnamedFile(const std::string&) {
  return -1;  // every file has a name here; delete pending stands in
}

bool LinkUnnamedFile(std::intptr_t, const std::string&) {
  RaiseInOutError(kErrorDeviceError);  // never made here
}

std::string LinkSource(std::intptr_t) {
  return "";  // never made here
}

bool MarkDeletePending(std::intptr_t handle, bool pending) {
  FILE_DISPOSITION_INFO disposition{pending};
  return SetFileInformationByHandle(win32::Handle(handle), FileDispositionInfo, &disposition,
                                    sizeof(disposition)) != 0;
}

bool NameIsFree(const std::string& path) {
  return GetFileAttributesW(win32::WidePath(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_FILE_NOT_FOUND;
}

namespace {

// False when `to` is taken and `flags` do not say to replace it. A file that
// is open elsewhere (another run's check, a virus scanner) cannot be replaced
// until it is closed, which is a moment away.
bool Move(const std::string& from, const std::string& to, DWORD flags) {
  const std::wstring wide_from = win32::WidePath(from);
  const std::wstring wide_to = win32::WidePath(to);
  for (int attempt = 0; !MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags); ++attempt) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    if (attempt == 20 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      RaiseLastError();
    }
    Sleep(25);
  }
  return true;
}

}  // namespace

void RenameInterrupted(const TRenamedOnInterrupt& file) noexcept {
  // Ctrl+C's handler runs on a thread of its own, where anything may be called.
  try {
    if (file.delete_pending) MarkDeletePending(file.handle, false);
    RenameReplacing(file.temporary, file.final_path);
  } catch (...) {
    // Nothing more can be done on the way out.
  }
}

void RenameReplacing(const std::string& from, const std::string& to) {
  if (!Move(from, to, MOVEFILE_REPLACE_EXISTING)) RaiseLastError();
}

bool RenameIfFree(const std::string& from, const std::string& to) {
  return Move(from, to, 0);
}

}  // namespace platform

}  // namespace rtl
