// Files of bytes and paths.
#ifndef ZOLVANE_RTL_FILES_H_
#define ZOLVANE_RTL_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Separator between a directory and a name.
extern const char kPathDelim;
// Every character that ends a path component: kPathDelim, and on Windows the
// colon of a drive.
extern const char kPathSeparators[];

// The text after the path's last separator.
std::string ExtractFileName(std::string_view path, std::string_view separators = kPathSeparators);

// The path made absolute against the working directory, "." and ".."
// resolved, without testing that it exists.
std::string ExpandFileName(std::string_view path);

// True for an existing entry that is not a directory (device files count).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// A file of bytes. Every operation raises EInOutError when it fails.
class TFile {
 public:
  // Opens an existing file for reading only; others may go on reading and
  // writing it.
  static TFile OpenRead(const std::string& path);
  // Creates the file for reading and writing, replacing an existing one.
  static TFile Create(const std::string& path);

  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile();  // closes without raising

  // Reads up to `count` bytes at `position`, retrying short and interrupted
  // reads: fewer bytes come back only at the end of the file.
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count);

  // Writes all `count` bytes at the current position.
  void Write(const void* buffer, std::size_t count);

  void Seek(std::uint64_t position);
  std::uint64_t Position();
  // The number of bytes the file holds.
  std::uint64_t Size();
  // Cuts or lengthens the file to the current position.
  void Truncate();
  void Close();

  // Appends up to `count` bytes of `source`, from `source_position`, at this
  // file's current position, letting the system move them without a trip
  // through the process: the two files share the blocks where the file
  // system can clone and the positions are block aligned, else the kernel
  // copies a span of a few MiB, or skips a hole. Returns how many bytes it
  // appended: fewer than `count` so that the caller can tell progress and ask
  // again, 0 at the source's end or where the system cannot copy between
  // these two files, and the caller copies the rest itself.
  std::uint64_t CopyFrom(TFile& source, std::uint64_t source_position, std::uint64_t count);

  // True when `path` names this very file, by whatever spelling or link.
  bool IsSameFile(const std::string& path) const;

 private:
  explicit TFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace rtl

#endif  // ZOLVANE_RTL_FILES_H_
