// Why an image came to nothing, as a value: a front end puts it in its own
// words. A read error costs the image alone; a failure to write leaves
// nothing of its output.
#ifndef ZOLVANE_CORE_IMAGE_ERROR_H_
#define ZOLVANE_CORE_IMAGE_ERROR_H_

#include <cstdint>
#include <string>

#include "rtl/errors.h"

enum class TImageErrorKind {
  // The container could not be read there.
  kReadFailed,     // the system failed the read
  kInsideBadArea,  // the damage map marks it bad
  kNotYetRescued,  // the damage map has it unfinished
  kPastEnd,        // the container ends before it, or shrank since it was opened
  // The output could not be written.
  kWriteFailed,        // made, written or renamed
  kDiskFull,           // for want of room
  kOutputIsContainer,  // its path leads to the container itself
  kFormatLimit,        // its format cannot hold the image
};

struct TImageError {
  TImageErrorKind kind = TImageErrorKind::kReadFailed;
  // The output's path for a failure to write; empty for the container's
  // own, which the front end opened.
  std::string path;
  // The system's words (the run time's for its code), or the format's for
  // its limit; empty for the damage map's areas.
  std::string message;
  // The run time's I/O code, where the system failed; 0 otherwise.
  int code = 0;
  // Where in the program the failure was raised, as the run time locates
  // its errors.
  std::uint32_t raised_at = 0;
};

// True for the container's errors, which cost the image alone.
bool IsReadError(const TImageError& error);

// The error of a read that failed with `code`: the run time's, or the
// damage map's (kErrorInsideBadArea, kErrorNotYetRescued).
TImageError ReadError(int code);

// The error of a failure to write the output at `path`.
TImageError WriteError(const rtl::EInOutError& failure, std::string path);

#endif  // ZOLVANE_CORE_IMAGE_ERROR_H_
