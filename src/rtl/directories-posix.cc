/*
 * Implements the folder operations on POSIX with mkdir, lstat, nftw and readdir. Each uses lstat
 * or walks without following links, so a symbolic link is judged as itself, never as what it leads
 * to.
 */
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/platform.h"

namespace rtl {

bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  // EEXIST only says that something has this name; lstat then decides whether it is a real folder,
  // so a link to a folder is refused.
  if (errno != EEXIST) platform::RaiseLastError();
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) platform::RaiseLastError();
  if (!S_ISDIR(status.st_mode)) RaiseInOutError(kErrorAccessDenied);
  return false;
}

bool RemoveEmptyDirectory(const std::string& path) noexcept {
  return rmdir(path.c_str()) == 0;
}

TEntryKind EntryKind(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TEntryKind::kNone;
    platform::RaiseLastError();
  }
  if (S_ISLNK(status.st_mode)) return TEntryKind::kLink;
  if (S_ISDIR(status.st_mode)) return TEntryKind::kFolder;
  return S_ISREG(status.st_mode) ? TEntryKind::kFile : TEntryKind::kOther;
}

void RemoveTree(const std::string& path) noexcept {
  // Depth first, links as themselves.
  nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int, struct FTW*) {
        // A failed removal is ignored and 0 keeps the walk going, so what cannot be removed stays;
        // 16 caps the descriptors nftw holds open at once.
        remove(entry);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

std::vector<TDirectoryEntry> ListDirectory(const std::string& path) {
  std::vector<TDirectoryEntry> entries;
  DIR* directory = opendir(path.c_str());
  // A folder that cannot be opened gives an empty list, not an error.
  if (directory == nullptr) return entries;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool folder = entry->d_type == DT_DIR;
    // Some file systems leave d_type unknown; lstat on the joined path decides then, and a failed
    // lstat counts as no folder.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      folder = lstat((path + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    entries.push_back({name, folder});
  }
  closedir(directory);
  return entries;
}

}  // namespace rtl
