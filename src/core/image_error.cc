/*
 * Builds TImageError values from run-time I/O codes and write failures. IsReadError depends on the
 * enum listing every read kind up to kPastEnd and every write kind after it.
 */
#include "core/image_error.h"

#include "rescue/damage_map.h"

bool IsReadError(const TImageError& error) {
  return error.kind <= TImageErrorKind::kPastEnd;
}

TImageError ReadError(int code) {
  TImageError error;
  // The damage map's two codes return early, leaving message and code empty. Every other code,
  // kPastEnd included, gets the run time's words and its code.
  switch (code) {
    case kErrorInsideBadArea:
      error.kind = TImageErrorKind::kInsideBadArea;
      return error;
    case kErrorNotYetRescued:
      error.kind = TImageErrorKind::kNotYetRescued;
      return error;
    case rtl::kErrorReadPastEnd:
      error.kind = TImageErrorKind::kPastEnd;
      break;
    default:
      break;
  }
  error.message = rtl::InOutErrorMessage(code);
  error.code = code;
  return error;
}

TImageError WriteError(const rtl::EInOutError& failure, std::string path) {
  const bool full =
      failure.Code() == rtl::kErrorDiskFull || failure.Code() == rtl::kErrorRtlDiskFull;
  return {full ? TImageErrorKind::kDiskFull : TImageErrorKind::kWriteFailed, std::move(path),
          failure.Message(), failure.Code(), failure.Address()};
}
