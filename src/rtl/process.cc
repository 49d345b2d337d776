// Running the program, and the error report that ends a failed run.
#include "rtl/process.h"

#include <atomic>
#include <new>

#include "rtl/console.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/platform.h"
#include "rtl/text.h"

namespace rtl {

namespace {

std::vector<std::string> arguments;

// The file that an interruption removes, if any; read by signal handlers.
std::atomic<const char*> removed_on_interrupt{nullptr};
// The file that an interruption renames, if any.
std::atomic<const platform::TRenamedOnInterrupt*> renamed_on_interrupt{nullptr};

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

namespace platform {

void RemoveOnInterrupt(const char* path) {
  removed_on_interrupt.store(path);
}

const char* PathRemovedOnInterrupt() {
  return removed_on_interrupt.load();
}

void RenameOnInterrupt(const TRenamedOnInterrupt* file) {
  renamed_on_interrupt.store(file);
}

const TRenamedOnInterrupt* FileRenamedOnInterrupt() {
  return renamed_on_interrupt.load();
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
