// Extraction onto a file system that clones (XFS with reflink, mounted from a
// loop device): the image's block-aligned part shares the container's blocks,
// the rest is copied, holes stay holes, and the progress is the one a copy
// shows. Needs root and mkfs.xfs; skipped where a loop mount is impossible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

constexpr std::uint64_t kBlock = 4096;
constexpr std::uint32_t kImageStart = 0x8000;  // block aligned
constexpr std::uint64_t kMiB = 1 << 20;
const char kName[] = "clone_me.gcm";

// The logical blocks of `path` that hold data, with their physical blocks, as
// `filefrag -v` tells them in file system blocks.
std::map<std::uint64_t, std::uint64_t> PhysicalBlocks(const std::string& path) {
  ToolRun run = RunProgram({"filefrag", "-v", path}, "/");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::map<std::uint64_t, std::uint64_t> blocks;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    unsigned long long first = 0, last = 0, physical = 0, physical_last = 0;
    if (std::sscanf(line.c_str(), " %*u: %llu.. %llu: %llu.. %llu:", &first, &last, &physical,
                    &physical_last) != 4) {
      continue;
    }
    // Allocated ahead of writes, it reads as zeros, as a hole does.
    if (line.find("unwritten") != std::string::npos) continue;
    for (std::uint64_t b = first; b <= last; ++b) blocks[b] = physical + (b - first);
  }
  return blocks;
}

// The lines of a run's output that the copy wrote.
std::string DumpLines(const std::string& out) {
  std::string lines;
  for (std::size_t at = 0; (at = out.find("Dumping to", at)) != std::string::npos;) {
    const std::size_t end = out.find('\n', at);
    lines += out.substr(at, end + 1 - at);
    at = end;
  }
  return lines;
}

class CloneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "clones are a Linux matter";
    std::filesystem::resize_file(Create(dir_.Path("xfs.img")), 320 * kMiB);  // XFS's least
    ToolRun mkfs = RunProgram({"mkfs.xfs", "-q", "-b", "size=4096", "-m", "reflink=1", "xfs.img"},
                              dir_.Root());
    if (mkfs.exit_code != 0) GTEST_SKIP() << "mkfs.xfs cannot make a file system: " << mkfs.err;
    e2e::MakeDirectory(dir_.Path("xfs"));
    ToolRun mount = RunProgram({"mount", "-o", "loop", "xfs.img", "xfs"}, dir_.Root());
    if (mount.exit_code != 0) GTEST_SKIP() << "cannot mount a loop device here: " << mount.err;
    mounted_ = true;
    WriteContainer(dir_.Path("xfs/in.gcm"));
    RunProgram({"sync"}, dir_.Root());  // the container's blocks placed, not delayed
  }
  void TearDown() override {
    if (mounted_) RunProgram({"umount", "xfs"}, dir_.Root());
  }

  static std::string Create(const std::string& path) {
    std::ofstream(path, std::ios::binary);
    return path;
  }

  // One image of about 12 MiB: data, a hole of 2 MiB, data up to an end
  // that is not block aligned, and more of the container behind it.
  void WriteContainer(const std::string& path) {
    GcmImage image;
    image.title = "CLONE ME";
    image.with_file_data = false;
    image.root = {FstNode::File("movie.thp", static_cast<std::uint32_t>(12 * kMiB + 1000))};
    const fixture::BuiltGcm built = BuildGcm(image);
    size_ = built.data_end;
    ASSERT_NE(size_ % kBlock, 0u);
    hole_start_ = kImageStart + (built.bytes.size() + kMiB) / kMiB * kMiB + 4 * kMiB;
    hole_end_ = hole_start_ + 2 * kMiB;
    const std::uint64_t data_start = kImageStart + built.bytes.size();
    Container()
        .AddImage(kImageStart, built.bytes)
        .Fill(data_start, hole_start_ - data_start, 0x5A)
        .Fill(hole_end_, kImageStart + size_ + 3000 - hole_end_, 0xA5)
        .WriteTo(path);
  }

  e2e::TempDir dir_;
  bool mounted_ = false;
  std::uint64_t size_ = 0;
  std::uint64_t hole_start_ = 0;  // in the container
  std::uint64_t hole_end_ = 0;
};

TEST_F(CloneTest, SharesTheContainersBlocksAndShowsTheProgressOfACopy) {
  e2e::MakeDirectory(dir_.Path("xfs/out"));
  ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Path("xfs"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string copy = dir_.Path("xfs/out/") + kName;
  const std::string container = dir_.Path("xfs/in.gcm");
  EXPECT_TRUE(e2e::ReadFile(copy) == e2e::ReadSlice(container, kImageStart, size_));

  const auto shared = PhysicalBlocks(copy);
  const auto source = PhysicalBlocks(container);
  const std::uint64_t first = kImageStart / kBlock;
  std::uint64_t data_blocks = 0;
  for (std::uint64_t b = 0; b < size_ / kBlock; ++b) {
    const auto in = source.find(first + b);
    const auto out = shared.find(b);
    ASSERT_EQ(out != shared.end(), in != source.end()) << "block " << b << ": a hole in one only";
    if (out == shared.end()) continue;
    EXPECT_EQ(out->second, in->second) << "block " << b << " is not shared";
    ++data_blocks;
  }
  EXPECT_EQ(shared.count((hole_start_ - kImageStart) / kBlock), 0u) << "the hole was written";
  EXPECT_GT(data_blocks, 8 * kMiB / kBlock);

  // A copy onto the test's own directory shows the same lines.
  e2e::MakeDirectory(dir_.Path("plain"));
  ToolRun copied = RunTool({"-e", "1", "xfs/in.gcm", "plain"}, dir_.Root());
  ASSERT_EQ(copied.exit_code, 0) << copied.err;
  EXPECT_EQ(DumpLines(run.out), DumpLines(copied.out));
  EXPECT_EQ(DumpLines(run.out).find(e2e::Expected(
                std::string("Dumping to \"") + kName + "\"... [65536/" + std::to_string(size_) +
                    "] - 0%\nDumping to \"" + kName + "\"... [131072/",
                dir_.Root())),
            0u);
  const std::string lines = DumpLines(run.out);
  EXPECT_EQ(static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n')),
            (size_ + 65535) / 65536 + 1);  // and the done line
}

TEST_F(CloneTest, AFailureAfterTheCloneLeavesNoFile) {
  // Standard output a pipe whose reader is gone: the progress lines of the
  // first blocks fill the output's buffer, and its first write fails after
  // the clone, before the rest is copied. The temporary file goes with it.
  e2e::MakeDirectory(dir_.Path("xfs/out"));
  const std::string closed_pipe = "mkfifo fifo && exec 3<>fifo >fifo 3<&- && rm fifo;";
  ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Path("xfs"), closed_pipe);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(e2e::MaskCodeAddress(run.err),
            e2e::ExpectedReport(e2e::IoErrorReport("Erreur E/S 109"), dir_.Path("xfs")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path("xfs/out")), {}), 0);
}

}  // namespace
