// Files and paths on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/platform.h"
#include "rtl/text.h"

namespace rtl {

const char kPathDelim = '/';
const char kPathSeparators[] = "/";
const char kSystemPathSeparators[] = "/";

std::size_t NameUnits(char32_t character) {
  std::string bytes;
  AppendUtf8(character, bytes);
  return bytes.size();
}

std::string ExpandFileName(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) platform::RaiseLastError();
      cwd.resize(cwd.size() * 2);
    }
    full = cwd.data();
    full += '/';
  }
  full += path;

  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  if (result.empty() || (!path.empty() && path.back() == '/')) result += '/';
  return result;
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool IsPlainFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::vector<std::string>> FilesMatching(const std::string&) {
  return std::nullopt;  // the shell has expanded every pattern
}

bool DirectoryExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// --------------------------------------------------------------- files

TFile TFile::OpenRead(const std::string& path) {
  // Non-blocking, so that a FIFO without a writer does not hold the run.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENXIO) RaiseInOutError(kErrorAccessDenied);  // a socket
  if (fd < 0) platform::RaiseLastError();
  TFile file(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) platform::RaiseLastError();
  if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) RaiseInOutError(kErrorAccessDenied);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) platform::RaiseLastError();
  return file;
}

bool RemoveFile(const std::string& path) noexcept {
  return unlink(path.c_str()) == 0;
}

namespace platform {

std::size_t ReadSomeAt(std::intptr_t handle, std::uint64_t position, char* buffer,
                       std::size_t count) {
  for (;;) {
    const ssize_t n = pread(static_cast<int>(handle), buffer, count, static_cast<off_t>(position));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) RaiseLastError();
  }
}

namespace {

// Calls `write` again while interrupted; 0 with errno set when it fails.
template <typename Write>
std::size_t WriteRetrying(Write write) {
  for (;;) {
    const ssize_t n = write();
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0) {
      // Accepted yet stored nothing: asking again would never end.
      errno = EIO;
      return 0;
    }
    if (errno != EINTR) return 0;
  }
}

}  // namespace

std::size_t WriteSome(std::intptr_t handle, const char* data, std::size_t size) {
  return WriteRetrying([&] { return write(static_cast<int>(handle), data, size); });
}

std::size_t WriteSomeAt(std::intptr_t handle, std::uint64_t position, const char* data,
                        std::size_t size) {
  return WriteRetrying(
      [&] { return pwrite(static_cast<int>(handle), data, size, static_cast<off_t>(position)); });
}

bool CloseFile(std::intptr_t handle) {
  // After EINTR the descriptor is closed all the same (Linux).
  return close(static_cast<int>(handle)) == 0 || errno == EINTR;
}

std::uint64_t FileSize(std::intptr_t handle) {
  // Block devices have no size in their status; seeking to their end tells.
  const int fd = static_cast<int>(handle);
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const off_t end = lseek(fd, 0, SEEK_END);
  if (position < 0 || end < 0 || lseek(fd, position, SEEK_SET) < 0) RaiseLastError();
  return static_cast<std::uint64_t>(end);
}

void SetFileSize(std::intptr_t handle, std::uint64_t size) {
  while (ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) {
    // A size past what a file may hold, as a seek there would say.
    if (errno == EINVAL) RaiseInOutError(kErrorNegativeSeek);
    if (errno != EINTR) RaiseLastError();
  }
}

std::intptr_t DuplicateFile(std::intptr_t handle) {
  const int fd = fcntl(static_cast<int>(handle), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) RaiseLastError();
  return fd;
}

void FlushFileData(std::intptr_t handle) {
  while (fdatasync(static_cast<int>(handle)) != 0) {
    if (errno == EINVAL) return;  // a file that keeps nothing to flush
    if (errno != EINTR) RaiseLastError();
  }
}

namespace {

TFileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

bool IdentityOf(std::intptr_t handle, TFileIdentity& identity) {
  struct stat status {};
  if (fstat(static_cast<int>(handle), &status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

bool IdentityOf(const std::string& path, TFileIdentity& identity) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  identity = IdentityOf(status);
  return true;
}

std::intptr_t CreateNewFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno != EEXIST && errno != EINTR) RaiseLastError();
  return fd;
}

#if defined(O_TMPFILE)

std::intptr_t CreateUnnamedFile(const std::string& directory) {
  // Without /proc the file could not be linked once complete.
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  int fd;
  do {
    // No O_EXCL: it would forbid the link.
    fd = open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  // The file system (FAT, FUSE, NFS) or the kernel has no unnamed files.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) return -1;
  if (fd < 0) RaiseLastError();
  return fd;
}

std::string LinkSource(std::intptr_t handle) {
  // The name under which the process reaches its open file: a link through
  // it needs no privilege, unlike AT_EMPTY_PATH before Linux 6.10.
  return "/proc/self/fd/" + std::to_string(handle);
}

bool LinkUnnamedFile(std::intptr_t handle, const std::string& path) {
  const std::string open_file = LinkSource(handle);
  if (linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno != EEXIST) RaiseLastError();
  return false;
}

#else

std::intptr_t CreateUnnamedFile(const std::string&) {
  return -1;  // no unnamed files on this system
}

std::string LinkSource(std::intptr_t) {
  return "";  // never made here
}

bool LinkUnnamedFile(std::intptr_t, const std::string&) {
  RaiseInOutError(kErrorDeviceError);  // never made here
}

#endif

void RenameInterrupted(const TRenamedOnInterrupt& file) noexcept {
  // System calls alone: this runs in a signal handler.
  if (file.unnamed && linkat(AT_FDCWD, file.link_source.c_str(), AT_FDCWD, file.temporary.c_str(),
                             AT_SYMLINK_FOLLOW) != 0) {
    return;
  }
  rename(file.temporary.c_str(), file.final_path.c_str());
}

bool MarkDeletePending(std::intptr_t, bool) {
  return false;  // a file open here is removed by its name alone
}

bool NameIsFree(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

void RenameReplacing(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) RaiseLastError();
}

bool RenameIfFree(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) RaiseLastError();
#endif
  // No such rename here (NFS, some FUSE file systems): a second name, which
  // the system gives only when free, then the first one removed.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) RaiseLastError();
  // No links either (FAT): a look, then the rename, which a rival may beat.
  if (!NameIsFree(to)) return false;
  RenameReplacing(from, to);
  return true;
}

}  // namespace platform

namespace {

// Bytes per kernel copy: few system calls, and the progress still moves on.
constexpr std::uint64_t kCopySpan = 8u << 20;

// Makes the first whole file system blocks of the `count` bytes of `in` at
// `from` shared by `out` at its position, in one call, and moves `out` past
// them; returns how many bytes, 0 when the file system cannot clone or the
// positions are not block aligned.
std::uint64_t Clone([[maybe_unused]] int in, [[maybe_unused]] int out,
                    [[maybe_unused]] std::uint64_t from, [[maybe_unused]] std::uint64_t count) {
#if defined(__linux__) && defined(FICLONERANGE)
  // Once refused (no clones on this file system, another file system), it is
  // not asked again.
  static bool refused = false;
  struct statfs system {};
  if (refused || fstatfs(out, &system) != 0 || system.f_bsize <= 0) return 0;
  const auto block = static_cast<std::uint64_t>(system.f_bsize);
  const off_t at = lseek(out, 0, SEEK_CUR);
  const std::uint64_t length = count / block * block;
  if (at < 0 || from % block != 0 || static_cast<std::uint64_t>(at) % block != 0 || length == 0) {
    return 0;
  }
  file_clone_range range{};
  range.src_fd = in;
  range.src_offset = from;
  range.src_length = length;
  range.dest_offset = static_cast<std::uint64_t>(at);
  while (ioctl(out, FICLONERANGE, &range) != 0) {
    if (errno == EXDEV || errno == EOPNOTSUPP || errno == ENOTTY || errno == ENOSYS) {
      refused = true;
      return 0;
    }
    // Not these two files, or not all at once: the copy goes block by block
    // and fails, if it must, where the blocks stop fitting.
    if (errno == EINVAL || errno == EPERM || errno == ETXTBSY || errno == ENOSPC ||
        errno == EDQUOT || errno == EFBIG) {
      return 0;
    }
    if (errno != EINTR) platform::RaiseLastError();
  }
  if (lseek(out, static_cast<off_t>(length), SEEK_CUR) < 0) platform::RaiseLastError();
  return length;
#else
  return 0;
#endif
}

// Where the data that `from` lies in ends in `in`: `from` itself in a hole (a
// stretch without data in a sparse file), -1 where it cannot be told.
off_t DataEnd(int in, std::uint64_t from) {
#if defined(SEEK_HOLE)
  return lseek(in, static_cast<off_t>(from), SEEK_HOLE);
#else
  (void)in;
  (void)from;
  return -1;
#endif
}

// The length of the hole that starts at `from` in `in`, at most `count`,
// after moving `out` past as many bytes, when `out` stands at its end: there
// the skipped bytes read as the zeros they are in the source. 0 when it
// cannot be told.
std::uint64_t SkipHole([[maybe_unused]] int in, [[maybe_unused]] int out,
                       [[maybe_unused]] std::uint64_t from, [[maybe_unused]] std::uint64_t count) {
#if defined(SEEK_DATA)
  const off_t data = lseek(in, static_cast<off_t>(from), SEEK_DATA);
  if (data < 0 && errno != ENXIO) return 0;
  struct stat in_status {
  }, out_status{};
  if (fstat(in, &in_status) != 0 || fstat(out, &out_status) != 0 || !S_ISREG(in_status.st_mode) ||
      !S_ISREG(out_status.st_mode)) {
    return 0;
  }
  const auto size = static_cast<std::uint64_t>(in_status.st_size);
  const off_t out_position = lseek(out, 0, SEEK_CUR);
  if (out_position < out_status.st_size || from >= size) return 0;
  const std::uint64_t hole_end =
      data >= 0 ? static_cast<std::uint64_t>(data) : size;  // ENXIO: no data up to the end
  const std::uint64_t hole = std::min(hole_end - from, count);
  if (hole == 0 || lseek(out, static_cast<off_t>(hole), SEEK_CUR) < 0) return 0;
  return hole;
#else
  return 0;
#endif
}

}  // namespace

std::uint64_t TFile::CopyFrom(TFile& source, std::uint64_t source_position, std::uint64_t count) {
  const int in = static_cast<int>(source.OpenHandle());
  const int out = static_cast<int>(OpenHandle());
  if (const std::uint64_t cloned = Clone(in, out, source_position, count)) return cloned;
  std::uint64_t span = std::min(count, kCopySpan);
  // One search per span: an image that is mostly holes in a sparse container
  // is copied in moments and takes no more disk than in the container.
  const off_t data_end = DataEnd(in, source_position);
  if (data_end == static_cast<off_t>(source_position)) {
    if (const std::uint64_t skipped = SkipHole(in, out, source_position, span)) return skipped;
  } else if (data_end > static_cast<off_t>(source_position)) {
    span = std::min(span, static_cast<std::uint64_t>(data_end) - source_position);
  }
  std::uint64_t done = 0;
#if defined(__linux__)
  // Once refused (another file system, a device), it is not asked again.
  static bool kernel_copy_refused = false;
  while (done < span && !kernel_copy_refused) {
    loff_t in_position = static_cast<loff_t>(source_position + done);
    ssize_t n =
        copy_file_range(in, &in_position, out, nullptr, static_cast<std::size_t>(span - done), 0);
    if (n > 0) {
      done += static_cast<std::uint64_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      kernel_copy_refused = true;
    } else if (done != 0) {
      break;  // what was copied counts; the next call meets the failure again
    } else if (errno != EINTR) {
      platform::RaiseLastError();
    }
  }
#endif
  return done;
}

}  // namespace rtl
