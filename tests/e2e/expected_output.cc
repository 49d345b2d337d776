/*
 * Keeps the tool's fixed screens and turns template text into what the build under test prints.
 * Expected fills the "{cwd}", "{sep}" and "{module}" placeholders and sets line ends, and
 * ExpectedReport builds on it for the error report's code page. MaskCodeAddress blanks the part of
 * a real error report that varies, so tests can compare the two as plain strings. Each helper asks
 * TargetIsWindows, which reads the environment on every call.
 */
#include "e2e/expected_output.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {
namespace {

// The search resumes after the inserted text, so a replacement that contains what it replaces is
// not matched again: "a\nb" with "\n" to "\r\n" becomes "a\r\nb", and the next search starts at 1
// + 2 = 3 and finds nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Banner, Help and MoreCommands are compared with the tool's output, so each word, space and line
// end must match it.
std::string Banner() {
  return "Zolvane - v1.0 by the Zolvane developers\n"
         "https://zolvane.example.org/\n"
         "\n";
}

std::string Help() {
  return "A Nintendo Game Cube tool for extracting ViperGC MultiBoot GCM images.\n"
         "\n"
         "Usage:     zolvane <command> [X] <multi.gcm> [dir]\n"
         "\n"
         "Commands:  -l          List all the contents of <multi.gcm>\n"
         "           -a          Extract all contained into <multi.gcm> to [dir]\n"
         "           -e [X]      Extract from <multi.gcm> the [X]th image to [dir]\n"
         "\n"
         "           -help or -h Show this help\n"
         "\n"
         "Examples:  zolvane -e 1 c:\\temp\\yo.gcm .\n"
         "           This'll extract the 1st GCM from yo.gcm to the current directory.\n"
         "\n"
         "Greetings: Alice, Bob and Carol.\n"
         "\n"
         "This's my first Game Cube program, HELLO WORLD!\n"
         "Keep your discs safe, Alice, and see you at https://zolvane.example.org/ !\n";
}

std::string MoreCommands() {
  return "\nMore commands:\n"
         "           -t          Test every image of <multi.gcm>, writing nothing\n"
         "           -j          List <multi.gcm> as one JSON document\n"
         "           --help      Show this help\n"
         "           --version   Show the version\n"
         "\n"
         "Options:\n"
         "           --full                        each image as a whole GameCube disc\n"
         "           --hash                        CRC32, MD5 and SHA-1 of each image as written\n"
         "           --dat FILE                    checks each image against a DAT file; implies "
         "--hash\n"
         "           --format iso|rvz|ciso         the output's format (default iso; with -j, the "
         "names only)\n"
         "           --layout flat|library|games|redump how outputs are named and placed "
         "(default flat)\n"
         "           --files                       each image's files as a folder (sys/ and "
         "files/), not "
         "the image\n"
         "           --skip-existing               a disc already in the output folder, or a name "
         "that exists, is left alone\n"
         "           --salvage                     unreadable sectors are filled and reported, "
         "not fatal\n"
         "           --map FILE                    a GNU ddrescue mapfile of the container: its "
         "bad "
         "areas are unreadable\n"
         "           --quiet                       no progress lines (the report and the done "
         "line stay)\n"
         "           --report FILE                 a CSV report of every image handled\n"
         "           --level N                     RVZ's zstd level, 1 to 22 (default 5)\n"
         "           --chunk SIZE                  RVZ's chunk size, 32K to 2M (default 128K)\n"
         "           --brief                       one line per image in place of its report\n"
         "           --scan                        find the images by their headers, not by the "
         "table\n"
         "           --domain FILE                 write a GNU ddrescue domain mapfile of the "
         "areas "
         "that matter\n";
}

// Only the exact value "windows" counts; unset or any other value selects the non-Windows
// expectations.
bool TargetIsWindows() {
  const char* target = std::getenv("ZOLVANE_TARGET");
  return target != nullptr && std::string(target) == "windows";
}

// Example: "/tmp/run" becomes "Z:\tmp\run"; every slash turns into a backslash.
std::string NativePath(const std::string& path) {
  if (!TargetIsWindows()) return path;
  std::string native = "Z:" + path;  // how Wine shows the Unix root
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}

// Line ends are converted last, once per call, so passing already expanded text through again on
// Windows would turn "\r\n" into "\r\r\n". cwd goes in as NativePath gives it, so "{cwd}{sep}out"
// reads "Z:\tmp\run\out" for "/tmp/run".
std::string Expected(const std::string& text, const std::string& cwd) {
  std::string result = text;
  ReplaceAll(result, "{cwd}", NativePath(cwd));
  ReplaceAll(result, "{sep}", TargetIsWindows() ? "\\" : "/");
  ReplaceAll(result, "{module}", TargetIsWindows() ? "zolvane.exe" : "zolvane");
  if (TargetIsWindows()) ReplaceAll(result, "\n", "\r\n");
  return result;
}

std::string ExpectedReport(const std::string& text, const std::string& cwd) {
  std::string result = Expected(text, cwd);
  // On other targets the report is Expected's text as it is.
  if (!TargetIsWindows()) return result;
  // The accented letters of the report's messages, from UTF-8 to code page
  // 437, which Wine's OEM code page is in the C locale (and 850 agrees).
  const std::pair<const char*, const char*> kOem[] = {
      {"\xC3\xA0", "\x85"},  // à
      {"\xC3\xA8", "\x8A"},  // è
      {"\xC3\xA9", "\x82"},  // é
  };
  // Each letter's two UTF-8 bytes become one, so the expected report is shorter than its template.
  for (const auto& [utf8, oem] : kOem) ReplaceAll(result, utf8, oem);
  return result;
}

// Only " dans " followed by exactly eight upper-case hex digits and a period is masked; the regex
// is built once, on the first call.
std::string MaskCodeAddress(const std::string& err) {
  static const std::regex kAddress(" dans [0-9A-F]{8}\\.");
  return std::regex_replace(err, kAddress, " dans XXXXXXXX.");
}

const char kDoneLine[] = "Woohoo... Everything's done !\n";

// "{module}" is left for Expected(), and the address is already masked, so the result is compared
// with MaskCodeAddress of the real stderr.
std::string IoErrorReport(const std::string& message) {
  return "Exception EInOutError dans le module {module} dans XXXXXXXX.\n" + message + ".\n\n";
}

// Removes every carriage return, not only those before a line feed; the argument is taken by value
// and returned changed.
std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace e2e
