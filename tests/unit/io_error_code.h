// The I/O error code that an action raises, for tests of failures.
#ifndef ZOLVANE_TESTS_UNIT_IO_ERROR_CODE_H_
#define ZOLVANE_TESTS_UNIT_IO_ERROR_CODE_H_

#include <functional>

#include "rtl/errors.h"

// The code of the rtl::EInOutError that `action` raises, or 0 when it raises none.
inline int IoErrorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const rtl::EInOutError& error) {
    return error.Code();
  }
  return 0;
}

#endif  // ZOLVANE_TESTS_UNIT_IO_ERROR_CODE_H_
