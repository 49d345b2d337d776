// Windows errors as the run time's I/O errors.
#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/win32.h"

namespace rtl::platform {

__attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(static_cast<int>(GetLastError()));
}

}  // namespace rtl::platform
