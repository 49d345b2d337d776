// Windows errors as the run time's I/O errors.
#include "rtl/errors.h"
#include "rtl/win32.h"

namespace rtl::win32 {

__attribute__((noinline)) void RaiseLastError() {
  RaiseInOutError(static_cast<int>(GetLastError()));
}

bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
  while (size != 0) {
    DWORD written = 0;
    DWORD piece = static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer);
    if (!WriteFile(handle, data, piece, &written, nullptr)) return false;
    if (written == 0) {
      // Accepted yet stored nothing: asking again would never end.
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace rtl::win32
