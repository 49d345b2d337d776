// Writes the fuzzer's seed corpus: small containers from the fixture builder,
// well-formed and damaged in the ways the reader has to survive, so that the
// fuzzer starts from inputs that reach deep into the analyses.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::BuiltGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// Seeds must stay below the fuzzer's input size limit (64 KiB), so images
// have no apploader body and no file data, and lie close together.
GcmImage SmallImage(std::string title, std::vector<FstNode> root) {
  GcmImage image;
  image.title = std::move(title);
  image.apploader_size = 0x20;
  image.apploader_trailer = 0;
  image.dol_text_sizes = {0x100, 0x20};
  image.dol_data_sizes = {0x40};
  image.with_file_data = false;
  image.root = std::move(root);
  return image;
}

std::vector<FstNode> SomeFiles() {
  return {FstNode::File("opening.bnr", 6496),
          FstNode::Directory(
              "audio", {FstNode::File("theme.adp", 40000), FstNode::File("jingle.PCM", 1234)}),
          FstNode::Directory("stage", {FstNode::File("field.arc", 70000),
                                       FstNode::Directory("empty", {}), FstNode::File("a", 5)})};
}

std::vector<std::pair<std::string, Container>> Seeds() {
  BuiltGcm game = BuildGcm(SmallImage("ZOLVANE FUZZ ADVENTURE", SomeFiles()));
  BuiltGcm tiny = BuildGcm(SmallImage("Tiny", {FstNode::File("boot.bin", 100)}));
  BuiltGcm bare = BuildGcm(SmallImage("", {}));
  const std::uint32_t second = static_cast<std::uint32_t>(0x100 + game.bytes.size() + 0x20);

  std::vector<std::pair<std::string, Container>> seeds;
  seeds.emplace_back("empty-table", Container());
  seeds.emplace_back("not-multiboot", Container().WithMagic("cobramb1"));
  seeds.emplace_back(
      "three-images",
      Container().AddImage(0x100, game.bytes).AddImage(second, tiny.bytes).AddTableEntry(0x100));
  seeds.emplace_back("bare-image", Container().AddImage(0x100, bare.bytes));
  seeds.emplace_back("table-without-end",
                     Container().AddImage(0x100, tiny.bytes).WithoutTableEnd().TruncatedTo(0x44));
  seeds.emplace_back("image-out-of-reach", Container().AddTableEntry(0x80000000u));
  seeds.emplace_back("cut-in-header",
                     Container().AddImage(0x100, tiny.bytes).TruncatedTo(0x100 + 0x430));
  seeds.emplace_back(
      "cut-in-entries",
      Container().AddImage(0x100, game.bytes).TruncatedTo(0x100 + game.fst_offset + 40));
  seeds.emplace_back(
      "cut-in-names",
      Container().AddImage(0x100, game.bytes).TruncatedTo(0x100 + game.names_offset + 20));

  // A second image whose header points at the first image's table.
  fixture::Bytes sharing = tiny.bytes;
  fixture::PutBigEndian(sharing, 0x424, game.fst_offset + 0x100 - second);
  fixture::PutBigEndian(sharing, 0x428, game.fst_size);
  seeds.emplace_back("shared-table",
                     Container().AddImage(0x100, game.bytes).AddImage(second, sharing));

  // Names that run to the end of the container without a NUL.
  fixture::Bytes endless = game.bytes;
  for (std::size_t i = game.names_offset; i < endless.size(); ++i) endless[i] = 'n';
  seeds.emplace_back("endless-names", Container().AddImage(0x100, endless));

  fixture::Bytes huge_table = tiny.bytes;
  fixture::PutBigEndian(huge_table, 0x428, 0xFFFFFFF0u);
  seeds.emplace_back("huge-table-size", Container().AddImage(0x100, huge_table));

  fixture::Bytes foreign_root = game.bytes;
  foreign_root[game.fst_offset] = 2;
  seeds.emplace_back("foreign-root", Container().AddImage(0x100, foreign_root));

  fixture::Bytes long_title = tiny.bytes;
  for (std::size_t i = 0x20; i < 0x20 + 65; ++i) long_title[i] = 'T';
  seeds.emplace_back("title-without-nul", Container().AddImage(0x100, long_title));

  Container many;
  many.AddImage(0x1000, tiny.bytes);
  for (int i = 0; i < 500; ++i) many.AddTableEntry(0x1000);
  seeds.emplace_back("many-entries-one-image", many);
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  for (const auto& [name, container] : Seeds()) {
    container.WriteTo(std::string(argv[1]) + "/" + name + ".gcm");
  }
  return 0;
}
