/*
 * Rebuilds the plain image inside an RVZ or CISO file and throws std::runtime_error on anything
 * outside the narrow case these tests write. ReadRvz checks the head's SHA-1 sums and sizes,
 * decompresses the raw-data entry and the group table, then expands each group through
 * Decompressed and Unpacked into a zero-filled ISO, writing the disc head last. ReadCiso lays out
 * the stored blocks where the header's map puts them. At, Slice and Number do the bounds checks
 * and the big-endian decoding, so a truncated file throws instead of being read past its end.
 */
#include "formats/format_readers.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "disc/ciso_layout.h"
#include "disc/junk.h"
#include "disc/rvz_layout.h"
#include "verify/digest.h"

namespace formats {
namespace {

// The structure `T` of a format's layout at `at`.
template <typename T>
T At(const Bytes& bytes, std::size_t at) {
  // Checking `at` first keeps bytes.size() - at from wrapping below zero.
  if (at > bytes.size() || sizeof(T) > bytes.size() - at) {
    throw std::runtime_error("a structure lies past the end");
  }
  // memcpy rather than a cast, so the structure may sit at any alignment in the buffer.
  T value;
  std::memcpy(&value, &bytes[at], sizeof(T));
  return value;
}

std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t value = 0;
  // Most significant byte first: {0x01, 0x02} gives 0x0102.
  for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// A big-endian field of a layout's structure.
template <std::size_t N>
std::uint64_t Number(const std::uint8_t (&field)[N]) {
  // N comes from the array type, so each field is read at its declared width.
  return BigEndian(field, N);
}

Bytes Slice(const Bytes& bytes, std::uint64_t at, std::uint64_t size) {
  if (at > bytes.size() || size > bytes.size() - at) throw std::runtime_error("data past the end");
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// zstd frames must give exactly `size` bytes, as Dolphin insists.
Bytes Decompressed(const Bytes& compressed, std::size_t size) {
  // The buffer is one byte longer than expected, so a frame that decodes to size + 1 bytes shows
  // as too long instead of being cut off.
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
    // Each run starts with a 4-byte big-endian word whose high flag bit marks junk; the other bits
    // are the run's length.
    const auto run = static_cast<std::uint32_t>(BigEndian(Slice(packed, at, 4).data(), 4));
    const std::uint32_t length = run & ~rvz::kFlag;
    if (run == length) {
      const Bytes bytes = Slice(packed, at + 4, length);
      out.insert(out.end(), bytes.begin(), bytes.end());
      at += 4 + length;
      continue;
    }
    // With the flag set, only the seed follows, and the run's bytes are generated from it.
    const Bytes seed_bytes = Slice(packed, at + 4, kJunkSeedBytes);
    TJunkSeed seed;
    std::copy(seed_bytes.begin(), seed_bytes.end(), seed.begin());
    Bytes block(kJunkBlockSize);
    GenerateJunkBlock(seed, block.data());
    // The run's start inside its junk block comes from the group's disc offset plus the bytes
    // already unpacked. With 32 KiB blocks, disc offset 0x10000 and 0x100 bytes out, it starts
    // 0x100 into the block.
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
  const auto head = At<rvz::TFileHead>(file, 0);
  if (std::string_view(head.magic, sizeof(head.magic)) != rvz::kMagic) {
    throw std::runtime_error("no RVZ file head");
  }
  // The head's own hash covers every byte before that field.
  CheckSha1(file.data(), offsetof(rvz::TFileHead, file_head_hash), head.file_head_hash);
  // The disc structure follows the head directly, is disc_size bytes long, and has its own SHA-1.
  const Bytes disc_bytes = Slice(file, sizeof(head), Number(head.disc_size));
  CheckSha1(disc_bytes.data(), disc_bytes.size(), head.disc_hash);
  const std::uint64_t iso_size = Number(head.iso_file_size);
  if (Number(head.file_size) != file.size()) throw std::runtime_error("wrong file size");

  const auto disc = At<rvz::TDisc>(file, sizeof(head));
  if (Number(disc.disc_type) != rvz::kGameCube || Number(disc.compression) != rvz::kZstd) {
    throw std::runtime_error("not a GameCube disc compressed with zstd");
  }
  const std::uint64_t chunk_size = Number(disc.chunk_size);
  if (Number(disc.partitions) != 0) throw std::runtime_error("partitions");
  if (Number(disc.raw_data_entries) != 1) throw std::runtime_error("not one raw data entry");
  // The raw data table is a zstd frame that must decode to exactly one entry.
  const auto raw_data = At<rvz::TRawDataEntry>(
      Decompressed(Slice(file, Number(disc.raw_data_offset), Number(disc.raw_data_size)),
                   sizeof(rvz::TRawDataEntry)),
      0);
  const std::uint64_t group_count = Number(disc.groups);
  const Bytes groups =
      Decompressed(Slice(file, Number(disc.groups_offset), Number(disc.groups_size)),
                   group_count * sizeof(rvz::TGroupEntry));
  const std::uint64_t head_size = sizeof(disc.disc_head);
  // The single raw data entry must run from the end of the disc head to the end of the ISO and
  // cover every group. max keeps the subtraction at zero for an ISO shorter than the head.
  if (Number(raw_data.data_offset) != head_size ||
      Number(raw_data.data_size) != std::max(iso_size, head_size) - head_size ||
      Number(raw_data.group_index) != 0 || Number(raw_data.groups) != group_count) {
    throw std::runtime_error("the raw data entry does not cover the disc");
  }

  // The ISO starts as zeros, so groups skipped below read back as zeros.
  Bytes iso(iso_size, 0);
  for (std::uint64_t i = 0; i < group_count; ++i) {
    const std::uint64_t start = i * chunk_size;
    // Group i covers chunk_size bytes from i * chunk_size, and the last group is cut at the ISO's
    // end. A 0x30000-byte ISO in 0x20000 chunks gives 0x20000, then 0x10000.
    const std::size_t size = std::min(chunk_size, iso_size - start);
    const auto group = At<rvz::TGroupEntry>(groups, i * sizeof(rvz::TGroupEntry));
    const auto data_size = static_cast<std::uint32_t>(Number(group.data_size));
    const std::size_t packed_size = Number(group.packed_size);
    // The high flag bit of data_size means compressed; the other bits are the stored length.
    const std::uint32_t stored = data_size & ~rvz::kFlag;
    if (stored == 0) continue;
    // Offsets are kept in 4-byte units.
    Bytes data = Slice(file, Number(group.data_offset4) * 4, stored);
    // A packed group decompresses to its packed form, which Unpacked then grows to the group's
    // size.
    const std::size_t expanded = packed_size != 0 ? packed_size : size;
    if (data_size & rvz::kFlag) data = Decompressed(data, expanded);
    if (packed_size != 0) data = Unpacked(data, start, size);
    if (data.size() != size) throw std::runtime_error("a group of the wrong size");
    std::copy(data.begin(), data.end(), iso.begin() + static_cast<std::ptrdiff_t>(start));
  }
  // The disc head is kept in the disc structure, not in any group, and is copied last over the
  // start of the ISO. min covers an ISO shorter than the head.
  std::copy_n(disc.disc_head, std::min(head_size, iso_size), iso.begin());
  return iso;
}

Bytes ReadCiso(const Bytes& file, std::uint32_t& block_size) {
  const auto header = std::make_unique<ciso::THeader>(At<ciso::THeader>(file, 0));
  if (std::string_view(header->magic, sizeof(header->magic)) != ciso::kMagic) {
    throw std::runtime_error("no CISO header");
  }
  const std::uint8_t* size = header->block_size;
  // The block size is little-endian, unlike the RVZ fields.
  block_size = static_cast<std::uint32_t>(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24);
  Bytes image;
  std::uint64_t stored = 0;
  for (std::size_t block = 0; block < ciso::kMaxBlocks; ++block) {
    const std::uint8_t used = header->map[block];
    // Only 0 (absent) and 1 (stored) are accepted.
    if (used > 1) throw std::runtime_error("a map byte other than 0 and 1");
    if (used == 0) continue;
    // Stored blocks lie one after another behind the header, in map order. The image grows to the
    // end of each used block, so earlier absent blocks become zeros and trailing ones are left
    // out. A map of 1,0,1 gives three blocks from two stored, with the middle one zero.
    image.resize((block + 1) * std::uint64_t{block_size});
    const Bytes data = Slice(file, sizeof(ciso::THeader) + stored * block_size, block_size);
    std::copy(data.begin(), data.end(), image.end() - block_size);
    ++stored;
  }
  if (sizeof(ciso::THeader) + stored * block_size != file.size()) {
    throw std::runtime_error("bytes beyond the stored blocks");
  }
  return image;
}

Bytes ReadWholeFile(const std::string& path) {
  // The file is opened at its end so that tellg gives the size, then rewound.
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
