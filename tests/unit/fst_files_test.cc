/*
 * Checks VisitImageFiles, which lists an image's files in order. The system areas come first under
 * sys/, then the files of the FST with their folder paths, each with an offset and length. FilesOf
 * places a built image at 0x8000 in a container, reads it through a TBlockReader and collects
 * every visited file. A second test shows that a table cut by the container's end yields the
 * entries read before the cut.
 */
#include "gcmfile/fst_files.h"

#include <gtest/gtest.h>

#include "fixture/gcm_fixture.h"

namespace {

using fixture::FstNode;

std::vector<TFstFile> FilesOf(const fixture::Bytes& image) {
  // The image sits at 0x8000, and VisitImageFiles gets that same offset, so offsets in TFstFile
  // count from the container's start.
  TMemorySource source(fixture::Container().AddImage(0x8000, image).ToBytes());
  TBlockReader reader(source);
  std::vector<TFstFile> files;
  VisitImageFiles(reader, 0x8000, [&](const TFstFile& file) { files.push_back(file); });
  return files;
}

// Joins every "path:length" with a trailing space, so one string comparison checks order, paths
// and lengths together.
std::string Describe(const std::vector<TFstFile>& files) {
  std::string text;
  for (const TFstFile& file : files) text += file.path + ":" + std::to_string(file.length) + " ";
  return text;
}

TEST(FstFilesTest, SystemAreasThenEveryFileWithItsFolders) {
  fixture::GcmImage image;
  image.dol_text_sizes = {0x100};
  image.root = {FstNode::File("opening.bnr", 10),
                FstNode::Directory("audio", {FstNode::File("a.adp", 20),
                                             FstNode::Directory("deep", {FstNode::File("b", 30)}),
                                             FstNode::File("c", 40)}),
                FstNode::File("last", 50)};
  const fixture::BuiltGcm built = BuildGcm(image);
  const std::vector<TFstFile> files = FilesOf(built.bytes);
  // The apploader's length is its 0x20 head plus 0x1A80 plus a 0x180 trailer, which is 7200 bytes.
  // main.dol is 512 bytes although its only text section is 0x100. Folder paths are joined with
  // "/", depth-first and in table order.
  EXPECT_EQ(Describe(files), "sys/boot.bin:1088 sys/bi2.bin:8192 sys/apploader.img:" +
                                 std::to_string(0x20 + 0x1A80 + 0x180) +
                                 " sys/main.dol:512 sys/fst.bin:" + std::to_string(built.fst_size) +
                                 " opening.bnr:10 audio/a.adp:20 audio/deep/b:30 audio/c:40 "
                                 "last:50 ");
  // files[3] is sys/main.dol and files[4] is sys/fst.bin, in the order checked above.
  EXPECT_EQ(files[3].offset, built.dol_offset);
  EXPECT_EQ(files[4].offset, built.fst_offset);
  // The last file ends exactly at the image's data end.
  EXPECT_EQ(files.back().offset + files.back().length, built.data_end);
}

TEST(FstFilesTest, ATableCutByTheContainersEndGivesWhatWasRead) {
  fixture::GcmImage image;
  image.root = {FstNode::File("a", 10), FstNode::File("b", 20)};
  const fixture::BuiltGcm built = BuildGcm(image);
  // This keeps the root entry and the first file entry whole (12 bytes each) plus 4 bytes of the
  // second file's entry, which is cut. The names after the entries are not reached.
  fixture::Bytes cut(built.bytes.begin(), built.bytes.begin() + built.fst_offset + 2 * 12 + 4);
  // The first entry was read whole, its name not: it keeps its place.
  const std::vector<TFstFile> files = FilesOf(cut);
  // There are five system areas plus the one file whose entry was whole. Its path is empty because
  // its name lies past the cut, but its length of 10 was read. The cut entry for "b" is dropped.
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[5].path, "");
  EXPECT_EQ(files[5].length, 10u);
}

}  // namespace
