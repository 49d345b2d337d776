// The EIO shim, preloaded into a probe that reads a file through every call
// it wraps: reads that touch a bad range fail, others and other files read as
// ever, transient ranges fail once, and clones of the file are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "eio_shim/eio_fault.h"

namespace {

const char* const kReadCalls[] = {"pread", "pread64", "read", "readv", "preadv", "copy"};

class EioShimTest : public testing::Test {
 protected:
  void SetUp() override {
    e2e::WriteFile(dir_.Path("bad.bin"), std::string(65536, 'b'));
    e2e::WriteFile(dir_.Path("good.bin"), std::string(65536, 'g'));
  }

  // Runs the probe on `file` under `fault`; "call position count" words
  // follow the file.
  ToolRun Probe(const eio::Fault& fault, const std::string& file,
                const std::vector<std::string>& calls) {
    std::vector<std::string> command = {"env"};
    for (const std::string& variable : eio::Variables(fault)) command.push_back(variable);
    command.insert(command.end(), {EIO_PROBE, dir_.Path(file), dir_.Path("copy.out")});
    command.insert(command.end(), calls.begin(), calls.end());
    return RunProgram(command, dir_.Root());
  }

  // The same with bad.bin's bytes 4096 to 6143 and 0x8000 bad.
  ToolRun Probe(const std::string& file, const std::vector<std::string>& calls,
                bool transient = false) {
    return Probe({dir_.Path("bad.bin"), {{4096, 6144}, {0x8000, 0x8001}}, transient}, file, calls);
  }

  e2e::TempDir dir_;
};

TEST_F(EioShimTest, EveryReadThatTouchesABadRangeFails) {
  for (const char* call : kReadCalls) {
    SCOPED_TRACE(call);
    const ToolRun run = Probe("bad.bin", {call, "0",      "4096",    // before
                                          call, "4000",   "200",     // across the start
                                          call, "6143",   "1",       // the last bad byte
                                          call, "6144",   "2048",    // after
                                          call, "0x7fff", "2",       // a one-byte range
                                          call, "4000",   "200",     // again
                                          call, "65000",  "4096"});  // short at the end
    EXPECT_EQ(run.out, "ok 4096\nEIO\nEIO\nok 2048\nEIO\nEIO\nok 536\n") << run.err;
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST_F(EioShimTest, TransientRangesFailOnlyTheFirstReadThatTouchesThem) {
  for (const char* call : kReadCalls) {
    SCOPED_TRACE(call);
    const ToolRun run = Probe("bad.bin",
                              {call, "4000", "200", call, "4000", "200", call, "6000", "100", call,
                               "0x8000", "1", call, "0x8000", "1"},
                              true);
    EXPECT_EQ(run.out, "EIO\nok 200\nok 100\nEIO\nok 1\n") << run.err;
  }
}

TEST_F(EioShimTest, OtherFilesReadAsEver) {
  const ToolRun run = Probe("good.bin", {"pread", "4000", "200", "copy", "0x8000", "1"});
  EXPECT_EQ(run.out, "ok 200\nok 1\n") << run.err;
}

TEST_F(EioShimTest, TheFileIsKnownByItselfNotByItsName) {
  ASSERT_EQ(symlink("bad.bin", dir_.Path("link.bin").c_str()), 0);
  const ToolRun run = Probe("link.bin", {"pread", "4000", "200"});
  EXPECT_EQ(run.out, "EIO\n") << run.err;
}

TEST_F(EioShimTest, ClonesOfTheFileAreRefused) {
  // The clone names no target: the kernel would answer EBADF, the shim
  // answers first for the bad file.
  EXPECT_EQ(Probe("bad.bin", {"clone", "0", "0"}).out, "EOPNOTSUPP\n");
  EXPECT_EQ(Probe("good.bin", {"clone", "0", "0"}).out, "EBADF\n");
}

TEST_F(EioShimTest, TheShellPrefixSetsTheFaultAsTheVariablesDo) {
  // As RunTool puts it in front of the tool; a quote in the path must hold.
  e2e::WriteFile(dir_.Path("it's.bin"), std::string(8192, 'q'));
  const eio::Fault fault{dir_.Path("it's.bin"), {{4096, 6144}}, false};
  const ToolRun run = RunProgram(
      {"/bin/sh", "-c", eio::ShellPrefix(fault) + " exec \"$@\"", "sh", EIO_PROBE,
       dir_.Path("it's.bin"), dir_.Path("copy.out"), "pread", "0", "4096", "pread", "4096", "1"},
      dir_.Root());
  EXPECT_EQ(run.out, "ok 4096\nEIO\n") << run.err;
}

TEST_F(EioShimTest, AMissingFileEndsTheProcess) {
  const ToolRun run = Probe({dir_.Path("gone.bin"), {{0, 1}}}, "good.bin", {});
  EXPECT_EQ(run.exit_code, 125);
  EXPECT_NE(run.err.find("cannot find ZOLVANE_EIO_FILE"), std::string::npos) << run.err;
}

}  // namespace
