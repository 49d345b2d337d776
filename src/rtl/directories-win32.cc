/*
 * Implements the folder operations on Windows through the wide API, each path converted by
 * win32::WidePath. A reparse point, such as a junction or a symbolic link, is treated as a link
 * and never as a folder, so nothing is made, listed or removed through one. Failures raise through
 * RaiseLastError, except in the noexcept removals, which catch a failed allocation and stop.
 */
#include <new>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/win32.h"

namespace rtl {

bool MakeDirectory(const std::string& path) {
  const std::wstring wide = win32::WidePath(path);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  // ERROR_ALREADY_EXISTS only says that the name is taken; the attributes below decide whether it
  // is a real folder.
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
  // No match or an unreadable folder gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = win32::Utf8(found.cFileName);
    // In a do-while, continue jumps to the condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == "." || name == "..") continue;
    const DWORD attributes = found.dwFileAttributes;
    // A folder only when the directory bit is set and it is no reparse point.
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

TEntryKind EntryKind(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return TEntryKind::kNone;
    platform::RaiseLastError();
  }
  // A junction or a symbolic link is a reparse point.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return TEntryKind::kLink;
  // Unlike POSIX, there is no kOther here: anything that is neither a link nor a folder counts as
  // a file.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TEntryKind::kFolder : TEntryKind::kFile;
}

namespace {

void RemoveWideTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    // DeleteFileW refuses a read-only file, so that bit is cleared first.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    DeleteFileW(path.c_str());
    return;
  }
  // A link to a folder goes as itself.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") RemoveWideTree(path + L"\\" + name);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  // Fails without a word when something inside could not be removed, leaving the folder in place.
  RemoveDirectoryW(path.c_str());
}

}  // namespace

void RemoveTree(const std::string& path) noexcept {
  try {
    // A failed allocation can come from WidePath or from the path joins during the recursion; what
    // was removed before it stays removed.
    RemoveWideTree(win32::WidePath(path));
  } catch (const std::bad_alloc&) {
    // What was removed so far.
  }
}

}  // namespace rtl
