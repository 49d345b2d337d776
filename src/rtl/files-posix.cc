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
#include "rtl/posix.h"

namespace rtl {

const char kPathDelim = '/';
const char kPathSeparators[] = "/";

namespace {

int Descriptor(std::intptr_t handle) {
  if (handle < 0) RaiseInOutError(kErrorFileNotOpen);
  return static_cast<int>(handle);
}

}  // namespace

std::string ExpandFileName(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno != ERANGE) posix::RaiseErrno();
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
  if (fd < 0) posix::RaiseErrno();
  TFile file(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) posix::RaiseErrno();
  if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) RaiseInOutError(kErrorAccessDenied);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) posix::RaiseErrno();
  return file;
}

TFile TFile::CreateTemporaryBeside(const std::string& path, std::string& temporary_path) {
  const std::string directory = path.substr(0, path.size() - ExtractFileName(path).size());
  for (int attempt = 0;; ++attempt) {
    temporary_path = directory + platform::TemporaryFileName();
    const int fd =
        open(temporary_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return TFile(fd);
    if (errno != EEXIST && errno != EINTR) posix::RaiseErrno();
    if (attempt == 100) posix::RaiseErrno();
  }
}

void RenameReplacing(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) posix::RaiseErrno();
}

bool RemoveFile(const std::string& path) noexcept {
  return unlink(path.c_str()) == 0;
}

TFile::TFile(TFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

TFile::~TFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

std::size_t TFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  int fd = Descriptor(handle_);
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd, bytes + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) posix::RaiseErrno();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void TFile::Write(const void* buffer, std::size_t count) {
  if (!posix::WriteAll(Descriptor(handle_), static_cast<const char*>(buffer), count))
    posix::RaiseErrno();
}

void TFile::WriteAt(std::uint64_t position, const void* buffer, std::size_t count) {
  const int fd = Descriptor(handle_);
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, bytes + done, count - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) posix::RaiseErrno();
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t TFile::Size() {
  // Block devices have no size in their status; seeking to their end tells.
  const int fd = Descriptor(handle_);
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const off_t end = lseek(fd, 0, SEEK_END);
  if (position < 0 || end < 0 || lseek(fd, position, SEEK_SET) < 0) posix::RaiseErrno();
  return static_cast<std::uint64_t>(end);
}

void TFile::SetSize(std::uint64_t size) {
  const int fd = Descriptor(handle_);
  // Already that long: some file systems (XFS) would wait for the last
  // writes to reach the disk.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) == size) {
    return;
  }
  while (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    // A size past what a file may hold, as a seek there would say.
    if (errno == EINVAL) RaiseInOutError(kErrorNegativeSeek);
    if (errno != EINTR) posix::RaiseErrno();
  }
}

void TFile::Close() {
  int fd = Descriptor(handle_);
  handle_ = -1;
  if (close(fd) != 0 && errno != EINTR) posix::RaiseErrno();
}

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
    if (errno != EINTR) posix::RaiseErrno();
  }
  if (lseek(out, static_cast<off_t>(length), SEEK_CUR) < 0) posix::RaiseErrno();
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
  int in = Descriptor(source.handle_);
  int out = Descriptor(handle_);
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
      posix::RaiseErrno();
    }
  }
#endif
  return done;
}

bool TFile::IsSameFile(const std::string& path) const {
  struct stat named {
  }, open{};
  return handle_ >= 0 && stat(path.c_str(), &named) == 0 &&
         fstat(static_cast<int>(handle_), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

}  // namespace rtl
