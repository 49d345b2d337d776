// Running the program, and the error report that ends a failed run.
#include "rtl/process.h"

#include <atomic>
#include <new>

#include "rtl/console.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/process_platform.h"
#include "rtl/text.h"

namespace rtl {

namespace {

std::vector<std::string> arguments;

// What the interrupt handlers clean up: atomics, which a signal handler may
// read.
class TProcessCleanup final : public TInterruptCleanup {
 public:
  void RemoveOnInterrupt(const char* path) override { removed_.store(path); }
  void StopRemovingOnInterrupt(const char* path) override {
    removed_.compare_exchange_strong(path, nullptr);
  }
  void RenameOnInterrupt(const platform::TRenamedOnInterrupt* file) override {
    renamed_.store(file);
  }

  const char* Removed() const { return removed_.load(); }
  const platform::TRenamedOnInterrupt* Renamed() const { return renamed_.load(); }

 private:
  std::atomic<const char*> removed_{nullptr};
  std::atomic<const platform::TRenamedOnInterrupt*> renamed_{nullptr};
};

TProcessCleanup process_cleanup;

// "Exception <class> dans le module <file> dans <offset>." then the message
// with its full stop, then an empty line.
std::string FormatErrorReport(const Exception& error) {
  std::string message = error.Message();
  if (!message.empty() && message.back() != '.') message += '.';
  // The module's name is UTF-8 as well, as the platform gave it.
  return platform::FromUtf8("Exception " + std::string(error.ClassName()) + " dans le module " +
                            ExecutableFileName() + " dans " + IntToHex(error.Address(), 8) + "." +
                            kLineEnd + message + kLineEnd + kLineEnd);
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
  arguments = platform::Init(argc, argv);
  try {
    int exit_code = main_sequence();
    WriteOutStdOut();
    return exit_code;
  } catch (const Exception& error) {
    ReportError(error);
  } catch (const std::bad_alloc&) {
    ReportError(EOutOfMemory(0));
  } catch (const std::exception& error) {
    // The library's own (a thread that cannot start) end the run the same way.
    ReportError(Exception(error.what(), 0));
  }
  return 1;
}

std::string ExecutableFileName() {
  return ExtractFileName(arguments.at(0));
}

const std::vector<std::string>& Arguments() {
  return arguments;
}

TInterruptCleanup& InterruptCleanup() {
  return process_cleanup;
}

namespace platform {

const char* PathRemovedOnInterrupt() {
  return process_cleanup.Removed();
}

const TRenamedOnInterrupt* FileRenamedOnInterrupt() {
  return process_cleanup.Renamed();
}

}  // namespace platform

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  // Byte by byte: every byte of a UTF-8 sequence lies above 0x7F, so it is
  // never taken for a blank or a double quote.
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::vector<std::string> words;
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
    words.push_back(std::move(argument));
  }
  return words;
}

}  // namespace rtl
