// The standard output stream that every platform shares.
#include "rtl/console.h"

#include <algorithm>

#include "rtl/process_platform.h"
#include "rtl/text.h"

namespace rtl {
namespace {

// Large enough for any line the tool writes, so that a console gets each
// line in one piece.
class StdOutStream {
 public:
  void Append(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == sizeof(buffer_)) WriteOutWholeCharacters();
      std::size_t n = std::min(bytes.size(), sizeof(buffer_) - used_);
      bytes.copy(buffer_ + used_, n);
      used_ += n;
      bytes.remove_prefix(n);
    }
  }

  // Ends one write call of the program: a console sees its completed lines.
  void EndWriteCall(bool ended_line) {
    if (ended_line && platform::StdOutIsConsole()) WriteOut();
  }

  void WriteOut() {
    std::size_t n = used_;
    used_ = 0;  // dropped even when the write fails, so the report is not stuck on it
    if (n != 0) platform::WriteStdOut(buffer_, n);
  }

  // A full buffer goes out without the UTF-8 sequence that it may end in the
  // middle of, which starts the buffer again: a console converts each write on
  // its own, and would show a split character as two wrong ones.
  void WriteOutWholeCharacters() {
    std::size_t start = used_;
    while (start > 0 && used_ - start < 3 &&
           (static_cast<unsigned char>(buffer_[start - 1]) & 0xC0) == 0x80) {
      --start;
    }
    if (start == 0) return WriteOut();
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(buffer_[start - 1]));
    if (length <= used_ - start + 1) return WriteOut();
    char tail[4];
    const std::size_t kept = used_ - (start - 1);
    std::copy(buffer_ + start - 1, buffer_ + used_, tail);
    used_ = start - 1;
    WriteOut();
    std::copy(tail, tail + kept, buffer_);
    used_ = kept;
  }

 private:
  char buffer_[4096];
  std::size_t used_ = 0;
};

StdOutStream std_out;

}  // namespace

void WriteErrLn(std::string_view text) {
  std_out.WriteOut();
  platform::WriteStdErrText(std::string(text) + kLineEnd);
}

bool StdOutIsTerminal() {
  return platform::StdOutIsConsole();
}

bool StdErrIsTerminal() {
  return platform::StdErrIsConsole();
}

void AppendToStdOut(std::string_view bytes) {
  std_out.Append(bytes);
}
void WriteOutStdOut() {
  std_out.WriteOut();
}

void Flush() {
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

}  // namespace rtl
