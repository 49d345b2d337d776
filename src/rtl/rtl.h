// The run-time layer: the only place that talks to the operating system.
//
// Everything the tool needs from its platform (the buffered standard output
// stream with colour and cursor control, files of bytes, the I/O error and the
// report that ends a failed run, arguments, number conversion and paths) is
// declared here. rtl.cc holds what every platform shares; rtl-posix.cc and
// rtl-win32.cc hold the rest. No other file includes a platform header.
#ifndef ZOLVANE_RTL_RTL_H_
#define ZOLVANE_RTL_RTL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// ---------------------------------------------------------------- errors

// Root of the errors that end a run with the error report.
class Exception {
 public:
  Exception(std::string message, std::uint32_t address)
      : message_(std::move(message)), address_(address) {}
  virtual ~Exception() = default;

  virtual const char* ClassName() const { return "Exception"; }
  const std::string& Message() const { return message_; }
  // Offset of the failing code in the executable's image.
  std::uint32_t Address() const { return address_; }

 private:
  std::string message_;
  std::uint32_t address_;
};

// A failed file or console operation. The code is the operating system's
// error number in Windows numbering, or one of the run time's own below.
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

// Codes of the run time's own, the same on every platform.
constexpr int kErrorReadPastEnd = 100;  // an exact read got fewer bytes
constexpr int kErrorFileNotOpen = 103;
constexpr int kErrorNotOpenForOutput = 105;

// Operating-system codes that the tool raises itself.
constexpr int kErrorAccessDenied = 5;

// The report's message for an I/O error code.
std::string InOutErrorMessage(int code);

// Throws EInOutError with `code`, located at the caller.
[[noreturn]] void RaiseInOutError(int code);

// ------------------------------------------------------------ the program

// Runs `main_sequence` as the whole program: arguments from argc/argv (or the
// platform's own command line), standard output written out at every end, and
// an escaping error turned into the error report and exit code 1. Returns the
// process exit code.
int RunProgram(int argc, char** argv, int (*main_sequence)());

// Argument `index`: 0 is the running executable's path; beyond the last one,
// empty text.
std::string ParamStr(int index);

// The running executable's file name, as the error report shows it.
std::string ExecutableFileName();

// A Windows command line as arguments: runs of characters up to code 32
// separate them, a double quote switches quoting on or off (quoted blanks
// belong to the argument, the quotes are dropped), a backslash is an ordinary
// character, and an argument of two double quotes alone is skipped.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// ------------------------------------------------------------------ text

// Text to a 32-bit integer: leading spaces, an optional sign, then decimal
// digits or hexadecimal ones after "$", "x", "X", "0x" or "0X" (at most 8
// significant digits, taken as a 32-bit pattern). Anything else, a trailing
// space included, yields `default_value`.
std::int32_t StrToIntDef(std::string_view text, std::int32_t default_value);

// Changes only the letters A to Z.
std::string LowerCase(std::string_view text);

// Upper-case hexadecimal of the value's 32 bits, zero-padded to `digits`.
std::string IntToHex(std::uint32_t value, int digits);

// ----------------------------------------------------------------- paths

// Separator between a directory and a name.
extern const char kPathDelim;
// Every character that ends a path component: kPathDelim, and on Windows the
// colon of a drive.
extern const char kPathSeparators[];

// The text after the path's last separator.
std::string ExtractFileName(std::string_view path, std::string_view separators = kPathSeparators);

// The path made absolute against the working directory, "." and ".."
// resolved, without testing that it exists.
std::string ExpandFileName(std::string_view path);

// True for an existing entry that is not a directory (device files count).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// -------------------------------------------------------- standard output
//
// One buffered stream. On a terminal every completed line goes out at once;
// into a file or a pipe the text goes out when the buffer fills and at the
// end of the run. A write that fails raises EInOutError.

extern const char kLineEnd[];

void Write(std::string_view text);
void WriteLn(std::string_view text = {});

// While one exists, a console gets the completed lines at most every 20 ms
// instead of at once, and the next line after it ends brings out the rest:
// for a status line rewritten after every block of a fast copy.
class TRapidUpdates {
 public:
  TRapidUpdates();
  ~TRapidUpdates();
  TRapidUpdates(const TRapidUpdates&) = delete;
  TRapidUpdates& operator=(const TRapidUpdates&) = delete;
};

// Console colour as a Windows text attribute: foreground + 16 * background,
// colours 0 to 15 with 1 blue, 2 green, 4 red, 8 intense. 7 is the normal
// colour. Ignored when standard output is no console.
void SetTextAttribute(std::uint16_t attribute);

// Cursor position in the console (zero-based column and row). Ignored, and
// (0, 0), when standard output is no console.
void SetCursorPosition(int x, int y);
void GetCursorPosition(int& x, int& y);

// ----------------------------------------------------------------- files

// A file of bytes. Every operation raises EInOutError when it fails.
class TFile {
 public:
  // Opens an existing file for reading only; others may go on reading and
  // writing it.
  static TFile OpenRead(const std::string& path);
  // Creates the file for reading and writing, replacing an existing one.
  static TFile Create(const std::string& path);

  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile();  // closes without raising

  bool IsOpen() const;

  // Reads up to `count` bytes at `position`, retrying short and interrupted
  // reads: fewer bytes come back only at the end of the file.
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count);

  // Writes all `count` bytes at the current position.
  void Write(const void* buffer, std::size_t count);

  void Seek(std::uint64_t position);
  std::uint64_t Position();
  // Cuts or lengthens the file to the current position.
  void Truncate();
  void Close();

  // Appends up to `count` bytes of `source`, from `source_position`, at this
  // file's current position, letting the system move them without a trip
  // through the process. Stops early at the source's end, or where the system
  // cannot copy between these two files; the caller copies the rest itself.
  std::size_t CopyFrom(TFile& source, std::uint64_t source_position, std::size_t count);

  // True when `path` names this very file, by whatever spelling or link.
  bool IsSameFile(const std::string& path) const;

 private:
  explicit TFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
};

}  // namespace rtl

#endif  // ZOLVANE_RTL_RTL_H_
