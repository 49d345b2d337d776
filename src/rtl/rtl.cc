// The parts of the run-time layer that every platform shares.
#include "rtl/rtl.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>

#include "rtl/rtl_platform.h"

namespace rtl {

// ---------------------------------------------------------------- errors

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2:
      return "Fichier introuvable";
    case 3:
      return "Nom de fichier incorrect";
    case 4:
      return "Trop de fichiers ouverts";
    case 5:
      return "Accès au fichier refusé";
    case 100:
      return "Lecture au-delà de la fin de fichier";
    case 101:
      return "Disque plein";
    case 106:
      return "Saisie numérique incorrecte";
    default:
      return "Erreur E/S " + std::to_string(code);
  }
}

EInOutError::EInOutError(int code, std::uint32_t address)
    : Exception(InOutErrorMessage(code), address), code_(code) {}

// Not inlined, so that the return address is the raising operation's own.
__attribute__((noinline)) void RaiseInOutError(int code) {
  throw EInOutError(code, platform::ImageOffset(__builtin_return_address(0)));
}

// ------------------------------------------------------------------ text

namespace {

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToIntDef(std::string_view text, std::int32_t default_value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool hexadecimal = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hexadecimal = true;
    i += 1;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hexadecimal = true;
    i += 2;
  }
  if (i == text.size()) return default_value;  // no digits at all

  std::uint64_t magnitude = 0;
  int significant_digits = 0;
  for (; i < text.size(); ++i) {
    int digit =
        hexadecimal ? HexDigitValue(text[i]) : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return default_value;
    if (hexadecimal) {
      if (magnitude != 0 || digit != 0) ++significant_digits;
      if (significant_digits > 8) return default_value;
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
    } else {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit);
      if (magnitude > (negative ? 2147483648u : 2147483647u)) return default_value;
    }
  }
  // Hexadecimal is a 32-bit pattern; the sign negates it modulo 2^32.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string IntToHex(std::uint32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string result;
  do {
    result.insert(result.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(result.size()) < digits) result.insert(0, digits - result.size(), '0');
  return result;
}

// -------------------------------------------------------- standard output

namespace {

// Large enough for any line the tool writes, so that a console gets each
// line in one piece.
class StdOutStream {
 public:
  void Append(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == sizeof(buffer_)) WriteOut();
      std::size_t n = std::min(bytes.size(), sizeof(buffer_) - used_);
      bytes.copy(buffer_ + used_, n);
      used_ += n;
      bytes.remove_prefix(n);
    }
  }

  // Ends one write call of the program: a console sees its completed lines,
  // during rapid updates at most every few milliseconds.
  void EndWriteCall(bool ended_line) {
    if (!ended_line || !platform::StdOutIsConsole()) return;
    if (rapid_updates_ &&
        std::chrono::steady_clock::now() - last_write_out_ < kRapidUpdateInterval) {
      return;
    }
    WriteOut();
  }

  void WriteOut() {
    std::size_t n = used_;
    used_ = 0;  // dropped even when the write fails, so the report is not stuck on it
    if (rapid_updates_) last_write_out_ = std::chrono::steady_clock::now();
    if (n != 0) platform::WriteStdOut(buffer_, n);
  }

  void SetRapidUpdates(bool on) { rapid_updates_ = on; }

 private:
  // Faster than anyone reads, slow enough that a console is not the
  // bottleneck of a copy.
  static constexpr std::chrono::milliseconds kRapidUpdateInterval{20};

  char buffer_[4096];
  std::size_t used_ = 0;
  bool rapid_updates_ = false;
  std::chrono::steady_clock::time_point last_write_out_{};
};

StdOutStream std_out;

}  // namespace

TRapidUpdates::TRapidUpdates() {
  std_out.SetRapidUpdates(true);
}
TRapidUpdates::~TRapidUpdates() {
  std_out.SetRapidUpdates(false);
}

void AppendToStdOut(std::string_view bytes) {
  std_out.Append(bytes);
}
void WriteOutStdOut() {
  std_out.WriteOut();
}

void Write(std::string_view text) {
  platform::NoteText(text);
  std_out.Append(text);
  std_out.EndWriteCall(false);
}

void WriteLn(std::string_view text) {
  platform::NoteText(text);
  platform::NoteText(kLineEnd);
  std_out.Append(text);
  std_out.Append(kLineEnd);
  std_out.EndWriteCall(true);
}

// ------------------------------------------------------------ the program

namespace {

// "Exception <class> dans le module <file> dans <offset>." then the message
// with its full stop, then an empty line.
std::string FormatErrorReport(const Exception& error) {
  std::string message = platform::FromUtf8(error.Message());
  if (!message.empty() && message.back() != '.') message += '.';
  return "Exception " + std::string(error.ClassName()) + " dans le module " + ExecutableFileName() +
         " dans " + IntToHex(error.Address(), 8) + "." + kLineEnd + message + kLineEnd + kLineEnd;
}

void ReportError(const Exception& error) {
  try {
    WriteOutStdOut();
  } catch (const Exception&) {
    // Standard output itself failed; the report still goes to standard error.
  }
  platform::WriteStdErr(FormatErrorReport(error));
}

}  // namespace

int RunProgram(int argc, char** argv, int (*main_sequence)()) {
  platform::Init(argc, argv);
  try {
    int exit_code = main_sequence();
    WriteOutStdOut();
    return exit_code;
  } catch (const Exception& error) {
    ReportError(error);
  } catch (const std::bad_alloc&) {
    ReportError(EOutOfMemory(0));
  }
  return 1;
}

std::string ExecutableFileName() {
  return ExtractFileName(platform::ParamStr(0));
}

std::string ParamStr(int index) {
  return platform::ParamStr(index);
}

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  // Byte by byte: in every multi-byte code page of Windows a trail byte lies
  // above 0x3F, so it is never taken for a blank or a double quote.
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < command_line.size() && is_blank(command_line[i])) ++i;
    if (i == command_line.size()) break;
    const std::size_t start = i;
    std::string argument;
    bool quoted = false;
    for (; i < command_line.size() && (quoted || !is_blank(command_line[i])); ++i) {
      if (command_line[i] == '"') {
        quoted = !quoted;
      } else {
        argument += command_line[i];
      }
    }
    if (command_line.substr(start, i - start) == "\"\"") continue;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

// ----------------------------------------------------------------- paths

std::string ExtractFileName(std::string_view path, std::string_view separators) {
  std::size_t last = path.find_last_of(separators);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace rtl
