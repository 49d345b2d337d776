// Writes a whole GameCube disc made of junk to standard output, or with
// --hash hashes it without writing and prints the hashes: every byte is a
// scrubbed byte (a zero) of one junk area, given back its junk as a whole
// disc's copy does. For bench/junk_bench.sh.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "disc/junk.h"
#include "disc/junk_areas.h"
#include "output/hashing_writer.h"
#include "output/null_writer.h"

int main(int argc, char** argv) {
  const bool hash = argc > 1 && std::strcmp(argv[1], "--hash") == 0;
  TJunkGenerator junk("GALE", 0);
  const std::vector<TDiscExtent> junk_areas = {{0, gcm_layout::kGameCubeDiscSize}};
  TNullWriter none;
  THashingWriter hasher(none);
  // The copy's block size.
  std::vector<std::uint8_t> buffer(65536);
  for (std::uint64_t offset = 0; offset < gcm_layout::kGameCubeDiscSize; offset += buffer.size()) {
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>(buffer.size(), gcm_layout::kGameCubeDiscSize - offset));
    std::fill(buffer.begin(), buffer.end(), 0);
    RestoreJunk(junk_areas, junk, offset, buffer.data(), count);
    if (hash) {
      hasher.Write(buffer.data(), count);
    } else if (std::fwrite(buffer.data(), 1, count, stdout) != count) {
      return 1;
    }
  }
  if (!hash) return std::fflush(stdout) == 0 ? 0 : 1;
  hasher.Finish(gcm_layout::kGameCubeDiscSize);
  const THashes& hashes = hasher.Hashes();
  std::printf("%s %s %s %llu\n", hashes.crc32.c_str(), hashes.md5.c_str(), hashes.sha1.c_str(),
              static_cast<unsigned long long>(hashes.size));
  return 0;
}
