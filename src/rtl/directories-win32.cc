#include <new>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/win32.h"

namespace rtl {

bool MakeDirectory(const std::string& path) {
  const std::wstring wide = win32::WidePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) platform::RaiseLastError();
  // A junction or a symbolic link to a folder is a reparse point.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) platform::RaiseLastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    RaiseInOutError(kErrorAccessDenied);
  }
  return false;
}

std::vector<TDirectoryEntry> ListDirectory(const std::string& path) {
  std::vector<TDirectoryEntry> entries;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(win32::WidePath(path + "\\*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = win32::Utf8(found.cFileName);
    if (name == "." || name == "..") continue;
    const DWORD attributes = found.dwFileAttributes;
    entries.push_back({name, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                 (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

bool RemoveEmptyDirectory(const std::string& path) noexcept {
  try {
    return RemoveDirectoryW(win32::WidePath(path).c_str()) != 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace rtl
