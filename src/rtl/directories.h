// Folders the tool makes for its outputs, and what they hold.
#ifndef ZOLVANE_RTL_DIRECTORIES_H_
#define ZOLVANE_RTL_DIRECTORIES_H_

#include <string>
#include <vector>

namespace rtl {

// Makes the folder at `path` unless a real folder is there: true when it was
// made. Anything else of that name, a link to a folder too, is refused with
// kErrorAccessDenied, so that outputs never go through a link.
bool MakeDirectory(const std::string& path);

// Removes the folder if it is empty; false when it cannot.
bool RemoveEmptyDirectory(const std::string& path) noexcept;

// What a name is, looked at without following a link.
enum class TEntryKind { kNone, kFile, kFolder, kLink, kOther };
TEntryKind EntryKind(const std::string& path);

// A new empty folder beside `path` (in its folder), named ".zolvane-" and six
// random characters, for a tree that takes the name `path` when complete;
// returns its path.
std::string MakeTemporaryDirectory(const std::string& path);

// Renames the file or folder `from` onto `to` only when no entry has that
// name; false, nothing moved, when one has.
bool RenameIfFree(const std::string& from, const std::string& to);

// Removes the folder and all it holds, a link among it as a link, never what
// it leads to; what cannot be removed stays.
void RemoveTree(const std::string& path) noexcept;

struct TDirectoryEntry {
  std::string name;
  bool folder = false;  // a real folder, not a link to one
};
// The entries of the folder at `path` but "." and "..", in no particular
// order; none when it cannot be read.
std::vector<TDirectoryEntry> ListDirectory(const std::string& path);

}  // namespace rtl

#endif  // ZOLVANE_RTL_DIRECTORIES_H_
