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

namespace {

HANDLE Handle(std::intptr_t handle) {
  if (handle == -1) RaiseInOutError(kErrorFileNotOpen);
  return reinterpret_cast<HANDLE>(handle);
}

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
  if (full.empty()) win32::RaiseLastError();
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

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// --------------------------------------------------------------- files

TFile TFile::OpenRead(const std::string& path) {
  HANDLE handle = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) win32::RaiseLastError();
  TFile file(reinterpret_cast<std::intptr_t>(handle));
  if (GetFileType(handle) != FILE_TYPE_DISK) RaiseInOutError(kErrorAccessDenied);
  return file;
}

TFile TFile::CreateTemporaryBeside(const std::string& path, std::string& temporary_path) {
  const std::string directory = path.substr(0, path.size() - ExtractFileName(path).size());
  for (int attempt = 0;; ++attempt) {
    temporary_path = directory + platform::TemporaryFileName();
    HANDLE handle = OpenFile(temporary_path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE) return TFile(reinterpret_cast<std::intptr_t>(handle));
    if (GetLastError() != ERROR_FILE_EXISTS || attempt == 100) win32::RaiseLastError();
  }
}

void RenameReplacing(const std::string& from, const std::string& to) {
  const std::wstring wide_from = win32::WidePath(from);
  const std::wstring wide_to = win32::WidePath(to);
  // A file that is open elsewhere (another run's check, a virus scanner)
  // cannot be replaced until it is closed, which is a moment away.
  for (int attempt = 0; !MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING);
       ++attempt) {
    const DWORD error = GetLastError();
    if (attempt == 20 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
      win32::RaiseLastError();
    }
    Sleep(25);
  }
}

bool RemoveFile(const std::string& path) noexcept {
  try {
    return DeleteFileW(win32::WidePath(path).c_str()) != 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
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

std::size_t TFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  HANDLE file = Handle(handle_);
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::uint64_t at = position + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD piece =
        static_cast<DWORD>(count - done < win32::kMaxTransfer ? count - done : win32::kMaxTransfer);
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
  if (!win32::WriteAll(Handle(handle_), static_cast<const char*>(buffer), count))
    win32::RaiseLastError();
}

void TFile::WriteAt(std::uint64_t position, const void* buffer, std::size_t count) {
  HANDLE file = Handle(handle_);
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    std::uint64_t at = position + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD piece =
        static_cast<DWORD>(count - done < win32::kMaxTransfer ? count - done : win32::kMaxTransfer);
    DWORD written = 0;
    if (!WriteFile(file, bytes + done, piece, &written, &where)) win32::RaiseLastError();
    // Accepted yet stored nothing: asking again would never end.
    if (written == 0) RaiseInOutError(ERROR_WRITE_FAULT);
    done += written;
  }
}

std::uint64_t TFile::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(handle_), &size)) win32::RaiseLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

void TFile::SetSize(std::uint64_t size) {
  // Already that long: Wine lengthens a file by writing a byte past the new
  // end, which a file that fits its disk exactly has no room for.
  if (Size() == size) return;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(Handle(handle_), end, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(Handle(handle_))) {
    win32::RaiseLastError();
  }
}

void TFile::Close() {
  HANDLE file = Handle(handle_);
  handle_ = -1;
  if (!CloseHandle(file)) win32::RaiseLastError();
}

std::uint64_t TFile::CopyFrom(TFile&, std::uint64_t, std::uint64_t) {
  return 0;  // no system copy between open files here; the caller copies
}

bool TFile::IsSameFile(const std::string& path) const {
  if (handle_ == -1) return false;
  // No access asked for: the identity is all that is read.
  HANDLE named = CreateFileW(win32::WidePath(path).c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
