// Writes the plain images that bench/rvz_bench.sh converts:
//   bench_images mixed <path> <MiB>   a GameCube header, then stretches of 4 MiB
//                                     that alternate between random bytes and
//                                     text-like bytes that compress about 3:1
//   bench_images junk <path>          a small disc followed by its junk up to a
//                                     whole disc's 1,459,978,240 bytes
//   bench_images shelf <path> <MiB> <count> <first>
//                                     a multiboot container of <count> images,
//                                     each a game of <MiB> MiB of such mixed
//                                     files; game IDs GSxE01 from x = <first>
//                                     on, one letter an image
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixture/gcm_fixture.h"
#include "formats/junk_disc.h"

namespace {

constexpr std::uint64_t kWholeDisc = 1459978240;
constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::size_t kStretch = 4 << 20;

// Stretch `index` of 4 MiB: random bytes or text-like bytes in turn.
void FillStretch(std::mt19937_64& engine, std::uint64_t index, std::vector<char>& stretch) {
  static const char* const kWords[] = {"the ",  "disc ",  "game ", "level ", "enemy ",
                                       "door ", "light ", "map ",  "sound ", "model "};
  if (index % 2 == 0) {
    for (char& byte : stretch) byte = static_cast<char>(engine());
    return;
  }
  for (std::size_t at = 0; at < stretch.size();) {
    const std::uint64_t pick = engine();
    std::string word = kWords[pick % 10];
    word += std::to_string(pick >> 60);
    for (char c : word) {
      if (at == stretch.size()) break;
      stretch[at++] = c;
    }
  }
}

void WriteMixed(std::ofstream& out, std::uint64_t mib) {
  std::mt19937_64 engine(42);
  std::vector<char> stretch(kStretch);
  fixture::GcmImage header;
  header.title = "ZOLVANE BENCH";
  const fixture::Bytes head = fixture::BuildGcm(header).bytes;
  for (std::uint64_t done = 0; done < mib; done += 4) {
    FillStretch(engine, done / 4, stretch);
    if (done == 0) std::copy(head.begin(), head.begin() + 0x440, stretch.begin());
    out.write(stretch.data(), static_cast<std::streamsize>(stretch.size()));
  }
}

// Games as a collector's DVD holds them: a header, a file system of a few
// files, then their data, mixed as above (each game its own bytes); the
// images one behind another on 32 KiB boundaries.
bool WriteShelf(const std::string& path, std::uint64_t mib, int count, char first) {
  constexpr int kFiles = 4;
  std::vector<std::pair<std::uint64_t, fixture::BuiltGcm>> images;
  fixture::Container container;
  std::uint64_t start = 0x8000;
  for (int i = 0; i < count; ++i) {
    fixture::GcmImage image;
    image.game_code = std::string("GS") + static_cast<char>(first + i) + "E01";
    image.title = std::string("SHELF BENCH ") + static_cast<char>(first + i);
    image.with_file_data = false;
    for (int f = 0; f < kFiles; ++f) {
      image.root.push_back(fixture::FstNode::File("data" + std::to_string(f) + ".bin",
                                                  static_cast<std::uint32_t>(mib * kMiB / kFiles)));
    }
    fixture::BuiltGcm built = fixture::BuildGcm(image);
    if (start + built.data_end > UINT32_MAX) return false;
    container.AddImage(static_cast<std::uint32_t>(start), built.bytes);
    const std::uint64_t next = (start + built.data_end + 0x7FFF) / 0x8000 * 0x8000;
    images.emplace_back(start, std::move(built));
    start = next;
  }
  container.WriteTo(path);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  std::vector<char> stretch(kStretch);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto& [image_start, built] = images[i];
    std::mt19937_64 engine(static_cast<std::uint64_t>(first) * 1000 + i);
    out.seekp(static_cast<std::streamoff>(image_start + built.bytes.size()));
    for (std::uint64_t at = built.bytes.size(), index = 0; at < built.data_end;
         at += stretch.size(), ++index) {
      FillStretch(engine, index, stretch);
      const std::uint64_t n = std::min<std::uint64_t>(stretch.size(), built.data_end - at);
      out.write(stretch.data(), static_cast<std::streamsize>(n));
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 2 ? argv[1] : "";
  std::ofstream out(argc > 2 ? argv[2] : "", std::ios::binary);
  if (kind == "mixed" && argc == 4 && out) {
    WriteMixed(out, std::strtoull(argv[3], nullptr, 10));
  } else if (kind == "junk" && argc == 3 && out) {
    fixture::GcmImage image;
    image.title = "ZOLVANE JUNK BENCH";
    image.root = {fixture::FstNode::File("movie.thp", 5 << 20)};
    const fixture::Bytes disc = formats::WithJunk(fixture::BuildGcm(image).bytes, kWholeDisc);
    out.write(reinterpret_cast<const char*>(disc.data()),
              static_cast<std::streamsize>(disc.size()));
  } else if (kind == "shelf" && argc == 6) {
    return WriteShelf(argv[2], std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]), argv[5][0])
               ? 0
               : 1;
  } else {
    std::fprintf(stderr,
                 "usage: %s mixed <path> <MiB> | junk <path> | shelf <path> <MiB> <count> "
                 "<first>\n",
                 argv[0]);
    return 2;
  }
  return out ? 0 : 1;
}
