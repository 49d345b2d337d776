// Windows errors as the run time's I/O errors, and the place that raised them.
#include <cstdint>

#include "rtl/errors.h"
#include "rtl/platform.h"
#include "rtl/win32.h"

namespace rtl::platform {

std::uint32_t ImageOffset(const void* code_address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address) -
                                    reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)));
}

__attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(static_cast<int>(GetLastError()));
}

}  // namespace rtl::platform
