// What the tool should print, written once for every platform it runs on.
#ifndef ZOLVANE_TESTS_E2E_EXPECTED_OUTPUT_H_
#define ZOLVANE_TESTS_E2E_EXPECTED_OUTPUT_H_

#include <string>

namespace e2e {

// The screens every run or the help shows, with "\n" line ends.
std::string Banner();
std::string Help();
// What "--help" shows after the help.
std::string MoreCommands();

// True when the tool under test is the Windows build (ZOLVANE_TARGET=windows).
bool TargetIsWindows();

// The text with its line ends as LF, whatever the platform ends them with.
std::string WithoutCr(std::string text);

// The expected text as the tool under test prints it: "{cwd}" becomes the
// working directory `cwd` as the tool sees it, "{sep}" its path separator,
// "{module}" its file name, and line ends become the platform's.
std::string Expected(const std::string& text, const std::string& cwd);

// Expected() for the error report, which Windows writes in the console's OEM
// code page.
std::string ExpectedReport(const std::string& text, const std::string& cwd);

// The path as the tool under test sees it.
std::string NativePath(const std::string& path);

// The error report's code address varies from build to build.
std::string MaskCodeAddress(const std::string& err);

// The closing line of a run that did its command.
extern const char kDoneLine[];

// The run time's report of an I/O error, before Expected().
std::string IoErrorReport(const std::string& message);

}  // namespace e2e

#endif  // ZOLVANE_TESTS_E2E_EXPECTED_OUTPUT_H_
