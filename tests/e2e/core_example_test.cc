// The example front end, which calls the core alone, lists the demo and
// writes each image with the bytes and the name that the tool's -e gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
  // Read at any offset, the same bytes: inside the header, across blocks, up
  // to and past the image's end.
  const std::string image = e2e::ReadFile(dir.Path("tool1/zolvane_demo_adventure.gcm"));
  const struct {
    std::uint64_t offset, size;
  } reads[] = {
      {0, 0x440}, {0x1F000, 0x3000}, {65530, 12}, {image.size() - 5, 100}, {image.size(), 10}};
  for (const auto& read : reads) {
    SCOPED_TRACE(read.offset);
    const ToolRun bytes = RunProgram({ZOLVANE_CORE_EXAMPLE, "demo.gcm", "1",
                                      std::to_string(read.offset), std::to_string(read.size), "-"},
                                     dir.Root());
    EXPECT_EQ(bytes.out,
              image.substr(std::min<std::uint64_t>(read.offset, image.size()), read.size));
  }
}

}  // namespace
