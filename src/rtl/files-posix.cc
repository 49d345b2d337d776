// Files and paths on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void TFile::Seek(std::uint64_t position) {
  if (lseek(Descriptor(handle_), static_cast<off_t>(position), SEEK_SET) < 0) {
    RaiseInOutError(errno == EINVAL ? kErrorNegativeSeek : posix::ErrorCodeOf(errno));
  }
}

std::uint64_t TFile::Position() {
  off_t position = lseek(Descriptor(handle_), 0, SEEK_CUR);
  if (position < 0) posix::RaiseErrno();
  return static_cast<std::uint64_t>(position);
}

std::uint64_t TFile::Size() {
  // Block devices have no size in their status; seeking to their end tells.
  const int fd = Descriptor(handle_);
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const off_t end = lseek(fd, 0, SEEK_END);
  if (position < 0 || end < 0 || lseek(fd, position, SEEK_SET) < 0) posix::RaiseErrno();
  return static_cast<std::uint64_t>(end);
}

void TFile::Truncate() {
  off_t end = static_cast<off_t>(Position());
  while (ftruncate(static_cast<int>(handle_), end) != 0) {
    if (errno != EINTR) posix::RaiseErrno();
  }
}

void TFile::Close() {
  int fd = Descriptor(handle_);
  handle_ = -1;
  if (close(fd) != 0 && errno != EINTR) posix::RaiseErrno();
}

namespace {

// The length of the hole (a stretch without data in a sparse file) that
// starts at `from` in `in`, at most `count`, after moving `out` past as many
// bytes, when `out` stands at its end: there the skipped bytes read as the
// zeros they are in the source. 0 when there is no hole or it cannot be told.
std::size_t SkipHole(int in, int out, std::uint64_t from, std::size_t count) {
#if defined(SEEK_DATA)
  // One call in the common case: data right here.
  const off_t data = lseek(in, static_cast<off_t>(from), SEEK_DATA);
  if (data == static_cast<off_t>(from) || (data < 0 && errno != ENXIO)) return 0;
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
  const auto hole = static_cast<std::size_t>(std::min<std::uint64_t>(hole_end - from, count));
  if (hole == 0 || lseek(out, static_cast<off_t>(hole), SEEK_CUR) < 0) return 0;
  return hole;
#else
  (void)in;
  (void)out;
  (void)from;
  (void)count;
  return 0;
#endif
}

}  // namespace

std::size_t TFile::CopyFrom(TFile& source, std::uint64_t source_position, std::size_t count) {
  int in = Descriptor(source.handle_);
  int out = Descriptor(handle_);
  // An image that is mostly holes in a sparse container is copied in moments
  // and takes no more disk than in the container.
  std::size_t done = SkipHole(in, out, source_position, count);
#if defined(__linux__)
  // Once refused (another file system, a device), it is not asked again.
  static bool kernel_copy_refused = false;
  while (done < count && !kernel_copy_refused) {
    loff_t in_position = static_cast<loff_t>(source_position + done);
    ssize_t n = copy_file_range(in, &in_position, out, nullptr, count - done, 0);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      kernel_copy_refused = true;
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
