// Writes the plain images that bench/rvz_bench.sh converts:
//   bench_images mixed <path> <MiB>   a GameCube header, then stretches of 4 MiB
//                                     that alternate between random bytes and
//                                     text-like bytes that compress about 3:1
//   bench_images junk <path>          a small disc followed by its junk up to a
//                                     whole disc's 1,459,978,240 bytes
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fixture/gcm_fixture.h"
#include "formats/junk_disc.h"

namespace {

constexpr std::uint64_t kWholeDisc = 1459978240;

void WriteMixed(std::ofstream& out, std::uint64_t mib) {
  static const char* const kWords[] = {"the ",  "disc ",  "game ", "level ", "enemy ",
                                       "door ", "light ", "map ",  "sound ", "model "};
  std::mt19937_64 engine(42);
  std::vector<char> stretch(4 << 20);
  fixture::GcmImage header;
  header.title = "ZOLVANE BENCH";
  const fixture::Bytes head = fixture::BuildGcm(header).bytes;
  for (std::uint64_t done = 0; done < mib; done += 4) {
    if (done / 4 % 2 == 0) {
      for (char& byte : stretch) byte = static_cast<char>(engine());
    } else {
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
    if (done == 0) std::copy(head.begin(), head.begin() + 0x440, stretch.begin());
    out.write(stretch.data(), static_cast<std::streamsize>(stretch.size()));
  }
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
  } else {
    std::fprintf(stderr, "usage: %s mixed <path> <MiB> | junk <path>\n", argv[0]);
    return 2;
  }
  return out ? 0 : 1;
}
