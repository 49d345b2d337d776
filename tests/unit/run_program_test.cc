/*
 * Checks that a standard exception escaping the body given to rtl::RunProgram ends the run with
 * exit code 1. It also checks the report on standard error, built from the program's base name and
 * the exception's message.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "rtl/process.h"

namespace {

#ifndef _WIN32  // the report's module name and code page differ there
TEST(RunProgramTest, AnyStandardErrorEndsTheRunWithTheErrorReport) {
  char name[] = "/bin/zolvane";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  const int exit_code = rtl::RunProgram(1, argv, []() -> int {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "no thread");
  });
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit_code, 1);
  // A system_error's message joins its own text and the error code's description after a colon, so
  // the expected report takes message() from the same code.
  EXPECT_EQ(report, "Exception Exception dans le module zolvane dans 00000000.\nno thread: " +
                        std::make_error_code(std::errc::resource_unavailable_try_again).message() +
                        ".\n\n");
}
#endif

}  // namespace
