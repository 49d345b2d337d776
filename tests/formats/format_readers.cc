#include "formats/format_readers.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "disc/junk.h"
#include "verify/digest.h"

namespace formats {
namespace {

std::uint64_t BigEndian(const Bytes& bytes, std::size_t at, int width) {
  if (at + static_cast<std::size_t>(width) > bytes.size()) {
    throw std::runtime_error("a field lies past the end");
  }
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

Bytes Slice(const Bytes& bytes, std::uint64_t at, std::uint64_t size) {
  if (at > bytes.size() || size > bytes.size() - at) throw std::runtime_error("data past the end");
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// zstd frames must give exactly `size` bytes, as Dolphin insists.
Bytes Decompressed(const Bytes& compressed, std::size_t size) {
  Bytes out(size + 1);
  const std::size_t got =
      ZSTD_decompress(out.data(), out.size(), compressed.data(), compressed.size());
  if (ZSTD_isError(got) || got != size) throw std::runtime_error("a zstd frame of the wrong size");
  out.resize(size);
  return out;
}

void CheckSha1(const std::uint8_t* bytes, std::size_t count, const std::uint8_t* expected) {
  TDigest sha1(TDigestKind::kSha1);
  sha1.Update(bytes, count);
  if (sha1.FinishHex() != ToHex(expected, 20)) {
    throw std::runtime_error("a header checksum does not match");
  }
}

// A group's data after decompression: runs of bytes as they are and runs of
// junk, each behind its 4-byte size; a junk run's seed restarts the junk of
// its 32 KiB block, of which the run is a part.
Bytes Unpacked(const Bytes& packed, std::uint64_t disc_offset, std::size_t size) {
  Bytes out;
  for (std::size_t at = 0; at < packed.size();) {
    const auto run = static_cast<std::uint32_t>(BigEndian(packed, at, 4));
    const std::uint32_t length = run & 0x7FFFFFFF;
    if (run == length) {
      const Bytes bytes = Slice(packed, at + 4, length);
      out.insert(out.end(), bytes.begin(), bytes.end());
      at += 4 + length;
      continue;
    }
    const Bytes seed_bytes = Slice(packed, at + 4, kJunkSeedBytes);
    TJunkSeed seed;
    std::copy(seed_bytes.begin(), seed_bytes.end(), seed.begin());
    Bytes block(kJunkBlockSize);
    GenerateJunkBlock(seed, block.data());
    const std::size_t within = (disc_offset + out.size()) % kJunkBlockSize;
    if (within + length > kJunkBlockSize) throw std::runtime_error("a junk run past its block");
    out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(within),
               block.begin() + static_cast<std::ptrdiff_t>(within + length));
    at += 4 + kJunkSeedBytes;
  }
  if (out.size() != size) throw std::runtime_error("a packed group of the wrong size");
  return out;
}

}  // namespace

Bytes ReadRvz(const Bytes& file) {
  if (file.size() < 0x124 || std::memcmp(file.data(), "RVZ\x01", 4) != 0) {
    throw std::runtime_error("no RVZ file head");
  }
  CheckSha1(file.data(), 0x34, &file[0x34]);
  const std::size_t disc_size = BigEndian(file, 0x0C, 4);
  CheckSha1(&file[0x48], disc_size, &file[0x10]);
  const std::uint64_t iso_size = BigEndian(file, 0x24, 8);
  if (BigEndian(file, 0x2C, 8) != file.size()) throw std::runtime_error("wrong file size");

  const std::size_t disc = 0x48;
  if (BigEndian(file, disc, 4) != 1 || BigEndian(file, disc + 4, 4) != 5) {
    throw std::runtime_error("not a GameCube disc compressed with zstd");
  }
  const std::uint64_t chunk_size = BigEndian(file, disc + 0x0C, 4);
  if (BigEndian(file, disc + 0x90, 4) != 0) throw std::runtime_error("partitions");
  if (BigEndian(file, disc + 0xB4, 4) != 1) throw std::runtime_error("not one raw data entry");
  const Bytes raw_data = Decompressed(
      Slice(file, BigEndian(file, disc + 0xB8, 8), BigEndian(file, disc + 0xC0, 4)), 0x18);
  const std::uint64_t group_count = BigEndian(file, disc + 0xC4, 4);
  const Bytes groups =
      Decompressed(Slice(file, BigEndian(file, disc + 0xC8, 8), BigEndian(file, disc + 0xD0, 4)),
                   group_count * 12);
  if (BigEndian(raw_data, 0, 8) != 0x80 ||
      BigEndian(raw_data, 8, 8) != std::max<std::uint64_t>(iso_size, 0x80) - 0x80 ||
      BigEndian(raw_data, 0x10, 4) != 0 || BigEndian(raw_data, 0x14, 4) != group_count) {
    throw std::runtime_error("the raw data entry does not cover the disc");
  }

  Bytes iso(iso_size, 0);
  for (std::uint64_t i = 0; i < group_count; ++i) {
    const std::uint64_t start = i * chunk_size;
    const std::size_t size = std::min(chunk_size, iso_size - start);
    const std::uint64_t offset = BigEndian(groups, i * 12, 4) * 4;
    const auto data_size = static_cast<std::uint32_t>(BigEndian(groups, i * 12 + 4, 4));
    const std::size_t packed_size = BigEndian(groups, i * 12 + 8, 4);
    const std::uint32_t stored = data_size & 0x7FFFFFFF;
    if (stored == 0) continue;
    Bytes data = Slice(file, offset, stored);
    const std::size_t expanded = packed_size != 0 ? packed_size : size;
    if (data_size & 0x80000000) data = Decompressed(data, expanded);
    if (packed_size != 0) data = Unpacked(data, start, size);
    if (data.size() != size) throw std::runtime_error("a group of the wrong size");
    std::copy(data.begin(), data.end(), iso.begin() + static_cast<std::ptrdiff_t>(start));
  }
  const std::size_t head = std::min<std::uint64_t>(0x80, iso_size);
  std::copy(&file[disc + 0x10], &file[disc + 0x10] + head, iso.begin());
  return iso;
}

Bytes ReadCiso(const Bytes& file, std::uint32_t& block_size) {
  constexpr std::size_t kHeaderSize = 0x8000;
  if (file.size() < kHeaderSize || std::memcmp(file.data(), "CISO", 4) != 0) {
    throw std::runtime_error("no CISO header");
  }
  block_size = static_cast<std::uint32_t>(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24);
  Bytes image;
  std::uint64_t stored = 0;
  for (std::size_t block = 0; block < kHeaderSize - 8; ++block) {
    const std::uint8_t used = file[8 + block];
    if (used > 1) throw std::runtime_error("a map byte other than 0 and 1");
    if (used == 0) continue;
    image.resize((block + 1) * std::uint64_t{block_size});
    const Bytes data = Slice(file, kHeaderSize + stored * block_size, block_size);
    std::copy(data.begin(), data.end(), image.end() - block_size);
    ++stored;
  }
  if (kHeaderSize + stored * block_size != file.size()) {
    throw std::runtime_error("bytes beyond the stored blocks");
  }
  return image;
}

Bytes ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + path);
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw std::runtime_error("cannot read " + path);
  }
  return bytes;
}

}  // namespace formats
