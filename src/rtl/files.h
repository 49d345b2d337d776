// Files of bytes and paths. Nothing here keeps state of the process: what a
// file learns of the system is its own, and the clean-up on interruptions is
// handed in by the front end that owns it.
#ifndef ZOLVANE_RTL_FILES_H_
#define ZOLVANE_RTL_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

namespace platform {
struct TRenamedOnInterrupt;
}

// Separator between a directory and a name.
extern const char kPathDelim;
// Every character that ends a path component: kPathDelim, and on Windows the
// colon of a drive.
extern const char kPathSeparators[];
// Every character that the system takes as the end of a path component: on
// Windows "/" as well, which kPathSeparators leaves in names as the run
// time's own texts show them.
extern const char kSystemPathSeparators[];

// How much of a file name's limit (255) `character` takes: UTF-16 units on
// Windows, UTF-8 bytes elsewhere.
std::size_t NameUnits(char32_t character);

// The text after the path's last separator.
std::string ExtractFileName(std::string_view path, std::string_view separators = kPathSeparators);

// The path made absolute against the working directory, "." and ".."
// resolved, without testing that it exists.
std::string ExpandFileName(std::string_view path);

// True for an existing entry that is not a directory (device files count).
bool FileExists(const std::string& path);

// True when the path itself names a regular file: not a link, a folder or a
// device.
bool IsPlainFile(const std::string& path);

// True when both paths lead to one existing file, by whatever spelling or
// link.
bool SameFile(const std::string& path, const std::string& other);

// What tells the file at `path` from every other, the same through each of
// its names and links: its volume and its number there; none when nothing
// can be found there.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const std::string& path);

// Windows: the files (not folders) that an argument matches whose last
// component holds "*" or "?", each as the argument's folder part and its
// name, in no particular order; nothing when the argument is no pattern.
// Elsewhere the shell expands patterns: always nothing.
std::optional<std::vector<std::string>> FilesMatching(const std::string& argument);
bool DirectoryExists(const std::string& path);

// True when no entry at all has that name, not even a link that leads
// nowhere.
bool NameIsFree(const std::string& path);

// The first bytes (up to `count`) of what `path` leads to through links;
// empty when nothing there can be read.
std::string ReadFirstBytes(const std::string& path, std::size_t count);

// A file of bytes. Every operation raises EInOutError when it fails.
class TFile {
 public:
  // A new file for writing by that name, never through a link; none when an
  // entry has that name.
  static std::optional<TFile> CreateNew(const std::string& path);

  // Opens an existing file or block device for reading only; others may go on
  // reading and writing it. Anything else (a FIFO, a socket, a terminal) is
  // refused with kErrorAccessDenied at once, without waiting for a writer.
  static TFile OpenRead(const std::string& path);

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
  // Writes all `count` bytes at `position`, for formats whose tables are
  // known only at the end. Where Write goes on afterwards is left open: a
  // file is written one way or the other.
  void WriteAt(std::uint64_t position, const void* buffer, std::size_t count);

  // The number of bytes the file holds.
  std::uint64_t Size();
  // Cuts the file to `size` bytes, or lengthens it with zeros; nothing when
  // it holds that many already.
  void SetSize(std::uint64_t size);
  void Close();

  // Appends up to `count` bytes of `source`, from `source_position`, at this
  // file's current position, letting the system move them without a trip
  // through the process: the two files share the blocks where the file
  // system can clone and the positions are block aligned, else the kernel
  // copies a span of a few MiB, or skips a hole. Returns how many bytes it
  // appended: fewer than `count` so that the caller can tell progress and ask
  // again, 0 at the source's end or where the system cannot copy between
  // these two files, and the caller copies the rest itself. A way of copying
  // that the system refuses once is not asked again for this file.
  std::uint64_t CopyFrom(TFile& source, std::uint64_t source_position, std::uint64_t count);

  // True when `path` names this very file, by whatever spelling or link.
  bool IsSameFile(const std::string& path) const;

 private:
  friend class TTemporaryFile;
  explicit TFile(std::intptr_t handle = -1) : handle_(handle) {}
  // The handle, or kErrorFileNotOpen once closed.
  std::intptr_t OpenHandle() const;
  std::intptr_t handle_;
  // CopyFrom's ways that the system refused for this file.
  bool clone_refused_ = false;
  bool kernel_copy_refused_ = false;
};

// Removes the file; false when it cannot.
bool RemoveFile(const std::string& path) noexcept;

// What an interruption of the process (a signal that ends it, Ctrl+C) does
// with the temporary files being written. Nothing in this layer keeps one:
// the front end whose process handles interruptions owns it (the command
// line's is rtl::InterruptCleanup()) and hands it to every temporary file it
// makes; a front end without such handlers hands a TNoInterruptCleanup. One
// file of each kind at a time.
class TInterruptCleanup {
 public:
  virtual ~TInterruptCleanup() = default;
  // From now on an interruption removes the file at `path`, which the caller
  // keeps, instead of the one set before.
  virtual void RemoveOnInterrupt(const char* path) = 0;
  // No longer the file at `path`, unless another took its place since.
  virtual void StopRemovingOnInterrupt(const char* path) = 0;
  // From now on an interruption renames `file`, which the caller keeps; null
  // for none.
  virtual void RenameOnInterrupt(const platform::TRenamedOnInterrupt* file) = 0;
};

class TNoInterruptCleanup final : public TInterruptCleanup {
 public:
  void RemoveOnInterrupt(const char*) override {}
  void StopRemovingOnInterrupt(const char*) override {}
  void RenameOnInterrupt(const platform::TRenamedOnInterrupt*) override {}
};

// A file being written, for writing only, that takes its name only when
// complete. While it is written it has no name where the system allows
// (Linux: O_TMPFILE), or goes with the process however it ends (Windows: it is
// marked delete pending), so that even a killed run leaves nothing behind.
// Elsewhere it is named ".zolvane-" and six random characters beside what it
// becomes, created exclusively with mode 0666 less the umask, never through a
// link, and removed when given up: by destruction, or through `cleanup` by a
// signal that ends the process (Ctrl+C on Windows); only SIGKILL can leave
// it. One at a time, but for one that an interruption renames instead.
class TTemporaryFile {
 public:
  // The temporary file for what becomes `path`; `cleanup` outlives it.
  TTemporaryFile(const std::string& path, TInterruptCleanup& cleanup);
  ~TTemporaryFile();  // removes the file unless it was renamed
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  TFile& File() { return file_; }
  // Renames the file, closed by now, onto `path`, replacing an entry of that
  // name (a symbolic link itself, never what it points at). When it replaces
  // one, the file's data reaches the disk first, so that a power cut leaves
  // the old file or the new one, never an empty one.
  void RenameTo(const std::string& path);
  // Renames the file, closed by now, onto `path` only when no directory entry
  // has that name, in one step where the file system allows; false, and the
  // file kept for another name, when the name is taken.
  bool RenameToIfFree(const std::string& path);
  // Gives the file the name `path` while it is still written, replacing an
  // entry of that name, so that what was written so far outlives even a
  // killed process; RenameTo then moves it on. Before RenameOnInterrupt.
  void NameWhileWritten(const std::string& path);
  // From now on an interruption of the process (a signal that ends it,
  // Ctrl+C) renames the file onto `path` with what was written so far,
  // instead of removing it: for a record of the run that outlives it. One
  // such file at a time.
  void RenameOnInterrupt(const std::string& path);

 private:
  // Gives the file a name, and takes back its delete-pending mark.
  void Reveal();
  // Closes the file, and removes it by its name when it has one.
  void Discard() noexcept;
  // Closes what was kept open for the rename, which marks it done.
  void FinishRename();

  TInterruptCleanup& cleanup_;
  std::string directory_;  // empty, or with its separator at the end
  std::string path_;       // the temporary name; empty while it has none
  TFile file_;
  TFile keeper_;  // keeps the file open once File() is closed; closed once renamed
  bool delete_pending_ = false;
  std::unique_ptr<platform::TRenamedOnInterrupt> interrupt_rename_;
};

}  // namespace rtl

#endif  // ZOLVANE_RTL_FILES_H_
