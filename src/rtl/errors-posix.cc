// errno as the run time's I/O error codes, and the place that raised them.
#include <cerrno>
#include <cstdint>

#include "rtl/errors.h"
#include "rtl/platform.h"

// Start of the executable's image, provided by the linker.
extern "C" char __executable_start;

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

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(&__executable_start));
}

__attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(ErrorCodeOf(errno));
}

}  // namespace rtl::platform
