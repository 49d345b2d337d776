// Hashes a file as the copy would, in 64 KiB pieces through the hashing
// writer, writing nothing, and prints the hashes: for bench/junk_bench.sh.
#include <cstdio>
#include <vector>

#include "output/hashing_writer.h"
#include "output/null_writer.h"
#include "rtl/errors.h"
#include "rtl/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hash_file FILE\n");
    return 2;
  }
  try {
    rtl::TFile file = rtl::TFile::OpenRead(argv[1]);
    TNullWriter none;
    THashingWriter hasher(none);
    std::vector<std::uint8_t> buffer(65536);
    std::uint64_t position = 0;
    while (const std::size_t count = file.ReadAt(position, buffer.data(), buffer.size())) {
      hasher.Write(buffer.data(), count);
      position += count;
    }
    hasher.Finish(position);
    const THashes& hashes = hasher.Hashes();
    std::printf("%s %s %s %llu\n", hashes.crc32.c_str(), hashes.md5.c_str(), hashes.sha1.c_str(),
                static_cast<unsigned long long>(hashes.size));
  } catch (const rtl::Exception& error) {
    std::fprintf(stderr, "hash_file: %s\n", error.Message().c_str());
    return 1;
  }
  return 0;
}
