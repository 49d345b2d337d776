// The run time's errors: what a failed operation raises, and the codes and
// messages of the report that ends a failed run.
#ifndef ZOLVANE_RTL_ERRORS_H_
#define ZOLVANE_RTL_ERRORS_H_

#include <cstdint>
#include <exception>
#include <string>

namespace rtl {

// Root of the errors that end a run with the error report.
class Exception : public std::exception {
 public:
  Exception(std::string message, std::uint32_t address)
      : message_(std::move(message)), address_(address) {}

  const char* what() const noexcept override { return message_.c_str(); }

  virtual const char* ClassName() const { return "Exception"; }
  const std::string& Message() const { return message_; }
  // Offset of the failing code in the executable's image.
  std::uint32_t Address() const { return address_; }

 private:
  std::string message_;
  std::uint32_t address_;
};

// A failed file or console operation, with a code from the table below.
class EInOutError : public Exception {
 public:
  EInOutError(int code, std::uint32_t address);
  const char* ClassName() const override { return "EInOutError"; }
  int Code() const { return code_; }

 private:
  int code_;
};

class EOutOfMemory : public Exception {
 public:
  explicit EOutOfMemory(std::uint32_t address) : Exception("Mémoire insuffisante", address) {}
  const char* ClassName() const override { return "EOutOfMemory"; }
};

// I/O error codes, in Windows numbering on every platform: the POSIX layer
// maps errno onto these, and the report looks their messages up.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorTooManyOpenFiles = 4;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorReadPastEnd = 100;  // an exact read got fewer bytes
constexpr int kErrorRtlDiskFull = 101;
constexpr int kErrorFileNotOpen = 103;
constexpr int kErrorNotOpenForOutput = 105;
constexpr int kErrorInvalidNumber = 106;
constexpr int kErrorBrokenPipe = 109;
constexpr int kErrorDiskFull = 112;
constexpr int kErrorNegativeSeek = 131;
constexpr int kErrorFilenameTooLong = 206;
constexpr int kErrorDeviceError = 1117;  // any other failure of the system

// The report's message for an I/O error code.
std::string InOutErrorMessage(int code);

// Throws EInOutError with `code`, located at the caller.
[[noreturn]] void RaiseInOutError(int code);

}  // namespace rtl

#endif  // ZOLVANE_RTL_ERRORS_H_
