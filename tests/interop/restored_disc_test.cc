// A mastered disc, built with the generator, scrubbed and cut as multiboot
// containers hold it, comes back whole: `--full` gives the same bytes, as
// their hashes tell.
#include <gtest/gtest.h>

#include <vector>

#include "disc/gcm_layout.h"
#include "disc/junk_areas.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"
#include "gcmfile/fst_files.h"
#include "io/block_reader.h"
#include "io/byte_source.h"
#include "verify/hashes.h"

namespace {

TEST(RestoredDiscTest, AScrubbedAndCutImageComesBackAsTheMasteredDisc) {
  fixture::GcmImage model;
  model.title = "MASTERED";
  model.files.alignment = 0x8000;  // gaps between the files, as mastering leaves
  model.root = {fixture::FstNode::File("a.bin", 70000), fixture::FstNode::File("b.bin", 5000),
                fixture::FstNode::File("c.adp", 40000)};
  const fixture::BuiltGcm built = fixture::BuildGcm(model);
  const fixture::Container container = fixture::Container().AddImage(0x8000, built.bytes);

  // The mastered disc: the image's data, junk in every junk area.
  TMemorySource source(container.ToBytes());
  TBlockReader reader(source);
  std::vector<TDiscExtent> data;
  VisitImageFiles(reader, 0x8000, [&](const TFstFile& file) {
    data.push_back({file.offset, file.length});
  });
  const std::vector<TDiscExtent> areas = JunkAreas(data, built.fst_offset + built.fst_size);
  TJunkGenerator junk(model.game_code.c_str(), model.disc_number);
  THasher hasher;
  std::vector<std::uint8_t> block(1 << 20);
  for (std::uint64_t at = 0; at < gcm_layout::kGameCubeDiscSize; at += block.size()) {
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>(block.size(), gcm_layout::kGameCubeDiscSize - at));
    std::fill(block.begin(), block.end(), 0);
    for (std::size_t i = 0; i < count && at + i < built.bytes.size(); ++i)
      block[i] = built.bytes[at + i];
    RestoreJunk(areas, junk, at, block.data(), count);
    hasher.Update(block.data(), count);
  }
  const THashes mastered = hasher.Finish();

  // In the container, its junk zeroed and its tail cut.
  e2e::TempDir dir;
  container.WriteTo(dir.Path("scrubbed.gcm"));
  const ToolRun run = RunTool({"-t", "scrubbed.gcm", "--full", "--hash"}, dir.Root());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("  CRC32 " + mastered.crc32 + "  MD5 " + mastered.md5 + "  SHA-1 " +
                         mastered.sha1 + "\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
