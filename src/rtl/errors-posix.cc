// errno as the run time's I/O error codes.
#include <unistd.h>

#include <cerrno>

#include "rtl/errors.h"
#include "rtl/posix.h"

namespace rtl::posix {

namespace {

struct TErrnoCode {
  int error_number;
  int code;
};

constexpr TErrnoCode kErrnoCodes[] = {
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {EMFILE, kErrorTooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EISDIR, kErrorAccessDenied},
    {EROFS, kErrorAccessDenied},
    {EBADF, kErrorInvalidHandle},
    {EPIPE, kErrorBrokenPipe},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {ENAMETOOLONG, kErrorFilenameTooLong},
};

}  // namespace

int ErrorCodeOf(int error_number) {
  for (const TErrnoCode& entry : kErrnoCodes) {
    if (entry.error_number == error_number) return entry.code;
  }
  return kErrorDeviceError;
}

__attribute__((noinline)) void RaiseErrno() {
  RaiseInOutError(ErrorCodeOf(errno));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size != 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace rtl::posix
