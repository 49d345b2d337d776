// Preloaded into a process under test (LD_PRELOAD), this library makes reads
// of chosen bytes of one file fail with EIO, as a failing disc does:
//
//   ZOLVANE_EIO_FILE=<path>                the file, known by its device and
//                                          inode once the library is loaded
//   ZOLVANE_EIO_RANGES=<start>-<end>,...   bad bytes, <end> not included;
//                                          decimal or 0x hexadecimal
//   ZOLVANE_EIO_MODE=permanent|transient|stall
//                                          every read that touches a range
//                                          fails (the default), or only the
//                                          first one for each range, or
//                                          waits until the process is ended,
//                                          as a drive retrying a sector does
//
// pread, read, readv, preadv (and their 64-bit and fortified names) and
// copy_file_range fail whole when they would touch a bad byte of the file;
// clones (FICLONE, FICLONERANGE) from the file are refused with EOPNOTSUPP,
// since they would share the bytes without reading them. A setting that
// cannot be used ends the process at once, so that no test passes unharmed.
//
// Without this, a 32-bit build would turn the wrapped names into their
// 64-bit twins.
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct BadRange {
  std::uint64_t start;
  std::uint64_t end;
  std::atomic<bool> failed_once;
};

constexpr int kMostRanges = 64;
BadRange g_ranges[kMostRanges];
int g_range_count = 0;
bool g_transient = false;
bool g_stall = false;
bool g_active = false;
dev_t g_device = 0;
ino_t g_inode = 0;

[[noreturn]] void Refuse(const char* what, const char* value) {
  std::fprintf(stderr, "eio_shim: %s: %s\n", what, value != nullptr ? value : "(unset)");
  std::_Exit(125);
}

void ParseRanges(const char* text) {
  const char* at = text;
  while (*at != '\0') {
    if (g_range_count == kMostRanges) Refuse("too many ranges in ZOLVANE_EIO_RANGES", text);
    char* end = nullptr;
    errno = 0;
    const std::uint64_t start = std::strtoull(at, &end, 0);
    if (end == at || *end != '-' || errno != 0) Refuse("bad ZOLVANE_EIO_RANGES", text);
    at = end + 1;
    const std::uint64_t stop = std::strtoull(at, &end, 0);
    if (end == at || (*end != ',' && *end != '\0') || errno != 0 || stop <= start) {
      Refuse("bad ZOLVANE_EIO_RANGES", text);
    }
    BadRange& range = g_ranges[g_range_count++];
    range.start = start;
    range.end = stop;
    at = *end == ',' ? end + 1 : end;
  }
}

__attribute__((constructor)) void LoadSettings() {
  const char* path = std::getenv("ZOLVANE_EIO_FILE");
  if (path == nullptr) return;
  struct stat status {};
  if (stat(path, &status) != 0) Refuse("cannot find ZOLVANE_EIO_FILE", path);
  g_device = status.st_dev;
  g_inode = status.st_ino;
  const char* ranges = std::getenv("ZOLVANE_EIO_RANGES");
  if (ranges == nullptr || *ranges == '\0') Refuse("no ZOLVANE_EIO_RANGES", ranges);
  ParseRanges(ranges);
  const char* mode = std::getenv("ZOLVANE_EIO_MODE");
  if (mode != nullptr && std::strcmp(mode, "transient") == 0) {
    g_transient = true;
  } else if (mode != nullptr && std::strcmp(mode, "stall") == 0) {
    g_stall = true;
  } else if (mode != nullptr && *mode != '\0' && std::strcmp(mode, "permanent") != 0) {
    Refuse("bad ZOLVANE_EIO_MODE", mode);
  }
  g_active = true;
}

bool IsTheFile(int fd, struct stat& status) {
  return g_active && fstat(fd, &status) == 0 && status.st_dev == g_device &&
         status.st_ino == g_inode;
}

// True when a read of `count` bytes at `position` of `fd` must fail; counts
// the failure of each range it touches.
bool MustFail(int fd, std::uint64_t position, std::uint64_t count) {
  struct stat status {};
  if (count == 0 || !IsTheFile(fd, status)) return false;
  // Past the end nothing is read.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t end = position < size && count < size - position ? position + count : size;
  bool fail = false;
  for (int i = 0; i < g_range_count; ++i) {
    BadRange& range = g_ranges[i];
    if (range.start >= end || range.end <= position) continue;
    if (!g_transient || !range.failed_once.exchange(true)) fail = true;
  }
  while (fail && g_stall) pause();
  return fail;
}

bool MustFailAtOffset(int fd, std::uint64_t count) {
  const off_t position = lseek(fd, 0, SEEK_CUR);
  return position >= 0 && MustFail(fd, static_cast<std::uint64_t>(position), count);
}

std::uint64_t TotalLength(const struct iovec* vectors, int count) {
  std::uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += vectors[i].iov_len;
  return total;
}

// The next definition of `name` after this library's, looked up once.
template <typename Function>
Function Next(const char* name) {
  static_assert(sizeof(Function) == sizeof(void*));
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) Refuse("no next definition of", name);
  Function function;
  std::memcpy(&function, &symbol, sizeof(symbol));
  return function;
}

ssize_t FailWithEio() {
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buffer, size_t count, off_t position) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (MustFail(fd, static_cast<std::uint64_t>(position), count)) return FailWithEio();
  return next(fd, buffer, count, position);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t position) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  if (MustFail(fd, static_cast<std::uint64_t>(position), count)) return FailWithEio();
  return next(fd, buffer, count, position);
}

ssize_t __pread_chk(int fd, void* buffer, size_t count, off_t position, size_t size) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off_t, size_t)>("__pread_chk");
  if (MustFail(fd, static_cast<std::uint64_t>(position), count)) return FailWithEio();
  return next(fd, buffer, count, position, size);
}

ssize_t __pread64_chk(int fd, void* buffer, size_t count, off64_t position, size_t size) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, off64_t, size_t)>("__pread64_chk");
  if (MustFail(fd, static_cast<std::uint64_t>(position), count)) return FailWithEio();
  return next(fd, buffer, count, position, size);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (MustFailAtOffset(fd, count)) return FailWithEio();
  return next(fd, buffer, count);
}

ssize_t __read_chk(int fd, void* buffer, size_t count, size_t size) {
  static const auto next = Next<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
  if (MustFailAtOffset(fd, count)) return FailWithEio();
  return next(fd, buffer, count, size);
}

ssize_t readv(int fd, const struct iovec* vectors, int count) {
  static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("readv");
  if (MustFailAtOffset(fd, TotalLength(vectors, count))) return FailWithEio();
  return next(fd, vectors, count);
}

ssize_t preadv(int fd, const struct iovec* vectors, int count, off_t position) {
  static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off_t)>("preadv");
  if (MustFail(fd, static_cast<std::uint64_t>(position), TotalLength(vectors, count))) {
    return FailWithEio();
  }
  return next(fd, vectors, count, position);
}

ssize_t preadv64(int fd, const struct iovec* vectors, int count, off64_t position) {
  static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off64_t)>("preadv64");
  if (MustFail(fd, static_cast<std::uint64_t>(position), TotalLength(vectors, count))) {
    return FailWithEio();
  }
  return next(fd, vectors, count, position);
}

ssize_t preadv2(int fd, const struct iovec* vectors, int count, off_t position, int flags) {
  static const auto next = Next<ssize_t (*)(int, const struct iovec*, int, off_t, int)>("preadv2");
  // A position of -1 reads at the file's offset.
  const bool failed = position == -1 ? MustFailAtOffset(fd, TotalLength(vectors, count))
                                     : MustFail(fd, static_cast<std::uint64_t>(position),
                                                TotalLength(vectors, count));
  if (failed) return FailWithEio();
  return next(fd, vectors, count, position, flags);
}

ssize_t copy_file_range(int in, off64_t* in_position, int out, off64_t* out_position, size_t count,
                        unsigned int flags) {
  static const auto next =
      Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  const bool failed = in_position == nullptr
                          ? MustFailAtOffset(in, count)
                          : MustFail(in, static_cast<std::uint64_t>(*in_position), count);
  if (failed) return FailWithEio();
  return next(in, in_position, out, out_position, count, flags);
}

int ioctl(int fd, unsigned long request, ...) noexcept {
  static const auto next = Next<int (*)(int, unsigned long, void*)>("ioctl");
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  struct stat status {};
  int source = -1;
  if (request == FICLONERANGE && argument != nullptr) {
    source = static_cast<int>(static_cast<const file_clone_range*>(argument)->src_fd);
  } else if (request == FICLONE) {
    source = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
  }
  if (source >= 0 && IsTheFile(source, status)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return next(fd, request, argument);
}

}  // extern "C"
