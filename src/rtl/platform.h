// What each platform's files supply to the shared parts of the run-time
// layer's files, errors and text. Only the files of this directory include
// it; the command line's process has process_platform.h besides.
#ifndef ZOLVANE_RTL_PLATFORM_H_
#define ZOLVANE_RTL_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl::platform {

// Offset of a code address in the executable's image, for the error report.
std::uint32_t ImageOffset(const void* code_address);

// Raises EInOutError for the system's last error (errno, GetLastError()).
[[noreturn]] void RaiseLastError();

// ---------------------------------------------------------------- files
// A file's handle is its descriptor or its HANDLE; -1 for none.

// Reads up to `count` bytes at `position` in one call of the system (again
// when interrupted); 0 at the end of the file. Raises EInOutError.
std::size_t ReadSomeAt(std::intptr_t handle, std::uint64_t position, char* buffer,
                       std::size_t count);
// Writes the first of `size` bytes, at least one, in one call of the system
// (again when interrupted); returns how many, 0 when it fails, the error kept
// for RaiseLastError.
std::size_t WriteSome(std::intptr_t handle, const char* data, std::size_t size);
// The same at `position`, whatever the handle's own position.
std::size_t WriteSomeAt(std::intptr_t handle, std::uint64_t position, const char* data,
                        std::size_t size);
// Writes all `size` units through `write_some`, which stores a first part of
// what it is given and returns how many units, 0 when it fails: false then,
// the error kept for the caller.
template <typename Unit, typename WriteSomeUnits>
bool WriteAllWith(const Unit* data, std::size_t size, WriteSomeUnits write_some) {
  while (size != 0) {
    const std::size_t n = write_some(data, size);
    if (n == 0) return false;
    data += n;
    size -= n;
  }
  return true;
}
// Writes all bytes, going on after short writes; false when the system
// refuses, the error kept for RaiseLastError.
bool WriteAll(std::intptr_t handle, const char* data, std::size_t size);
// False when the system reports a failure (the handle is closed anyway).
bool CloseFile(std::intptr_t handle);
std::uint64_t FileSize(std::intptr_t handle);
void SetFileSize(std::intptr_t handle, std::uint64_t size);
// Another handle of the same open file.
std::intptr_t DuplicateFile(std::intptr_t handle);
// The file's data on the disk, not only in the system's cache.
void FlushFileData(std::intptr_t handle);

// The volume and the file's number on it: the same for every name of a file.
struct TFileIdentity {
  std::uint64_t volume;
  std::uint64_t file;
  bool operator==(const TFileIdentity& other) const {
    return volume == other.volume && file == other.file;
  }
};
bool IdentityOf(std::intptr_t handle, TFileIdentity& identity);
bool IdentityOf(const std::string& path, TFileIdentity& identity);

// A new file for writing by that name, never through a link: -1 when the name
// is taken, to try another. Raises EInOutError on other failures.
std::intptr_t CreateNewFile(const std::string& path);
// A new file for writing in `directory` ("" for the working one) that has no
// name (Linux's O_TMPFILE): -1 where the system or the file system makes
// none. Raises EInOutError on other failures.
std::intptr_t CreateUnnamedFile(const std::string& directory);
// Gives a file made by CreateUnnamedFile the name `path`; false when the name
// is taken.
bool LinkUnnamedFile(std::intptr_t handle, const std::string& path);
// Marks the file to be removed when its last handle closes, however the
// process ends (Windows: delete pending), or takes the mark back; false where
// the system cannot.
bool MarkDeletePending(std::intptr_t handle, bool pending);

// True when no directory entry has the name `path`.
bool NameIsFree(const std::string& path);
// Gives the file at `from` the name `to` in one step, replacing an entry of
// that name (a symbolic link itself, never what it points at).
void RenameReplacing(const std::string& from, const std::string& to);
// The same only where no entry has the name `to`, in one step where the file
// system allows; false when the name is taken.
bool RenameIfFree(const std::string& from, const std::string& to);

// A file that an interruption gives its name instead of removing it.
struct TRenamedOnInterrupt {
  std::intptr_t handle;     // open on the file
  bool unnamed;             // made by CreateUnnamedFile: linked as `temporary` first
  bool delete_pending;      // its mark taken back first
  std::string link_source;  // the name that reaches the unnamed file's handle
  std::string temporary;    // its name, or the name it is linked under
  std::string final_path;
};
// Gives the file its final name, as the interrupt handlers do: safe in a
// signal handler on POSIX.
void RenameInterrupted(const TRenamedOnInterrupt& file) noexcept;
// The name through which an unnamed file's handle can be linked.
std::string LinkSource(std::intptr_t handle);

}  // namespace rtl::platform

#endif  // ZOLVANE_RTL_PLATFORM_H_
