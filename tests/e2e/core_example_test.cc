// The example front end, which calls the core alone, lists the demo and
// writes each image with the bytes and the name that the tool's -e gives.
#include <gtest/gtest.h>

#include <string>

#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

TEST(CoreExampleTest, WritesEachImageAsTheToolDoes) {
  e2e::TempDir dir;
  fixture::DemoContainer().WriteTo(dir.Path("demo.gcm"));
  const ToolRun listing = RunProgram({ZOLVANE_CORE_EXAMPLE, "demo.gcm"}, dir.Root());
  EXPECT_EQ(listing.out,
            "1 GZVE01 ZOLVANE DEMO ADVENTURE 169545\n"
            "2 GZPE01 Puzzle Demo: Part 2? 35768\n"
            "3 GZEE01  16908\n"
            "4 GZPE01 Puzzle Demo: Part 2? 35768\n");
  for (const std::string number : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(number);
    e2e::MakeDirectory(dir.Path("core" + number));
    e2e::MakeDirectory(dir.Path("tool" + number));
    const ToolRun example =
        RunProgram({ZOLVANE_CORE_EXAMPLE, "demo.gcm", number, "core" + number}, dir.Root());
    ASSERT_EQ(example.exit_code, 0) << example.err;
    ASSERT_EQ(RunTool({"-e", number, "demo.gcm", "tool" + number}, dir.Root()).exit_code, 0);
    const e2e::Snapshot written = e2e::TakeSnapshot(dir.Path("core" + number));
    EXPECT_EQ(written, e2e::TakeSnapshot(dir.Path("tool" + number)));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(example.out, "whole " + written.begin()->first + "\n");
  }
}

}  // namespace
