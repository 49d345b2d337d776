// errno as the run time's I/O error codes.
#include <cerrno>

#include "rtl/errors.h"
#include "rtl/platform.h"

namespace rtl::platform {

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

// The I/O error code for an errno value.
int ErrorCodeOf(int error_number) {
  for (const TErrnoCode& entry : kErrnoCodes) {
    if (entry.error_number == error_number) return entry.code;
  }
  return kErrorDeviceError;
}

}  // namespace

__attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(ErrorCodeOf(errno));
}

}  // namespace rtl::platform
