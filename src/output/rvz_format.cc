/*
 * Turns the writer's table contents and header values into the byte images that an RVZ file
 * stores. RawDataTable and GroupTable fill fixed layout structures and return their raw bytes.
 * EncodeHeaders fills the disc struct, puts its hash in the file head, hashes the file head up to
 * its own hash field, and returns the head followed by the disc struct.
 */
#include "output/rvz_format.h"

#include <algorithm>
#include <cstddef>

#include "io/byte_order.h"
#include "verify/digest.h"

namespace rvz {

namespace {

constexpr std::uint32_t kVersion = 0x01000000;
// The oldest reader that can read these files: Dolphin's own writer's value.
constexpr std::uint32_t kVersionCompatible = 0x00030000;

// The SHA-1 of `count` bytes, stored as its 20 bytes at `out`.
void PutSha1(const void* bytes, std::size_t count, std::uint8_t* out) {
  TDigest sha1(TDigestKind::kSha1);
  sha1.Update(bytes, count);
  sha1.Finish(out);
}

// A layout's structure as its bytes.
template <typename T>
std::vector<std::uint8_t> BytesOf(const T* structures, std::size_t count = 1) {
  // The structures are copied byte for byte, so their in-memory layout is the file layout. The
  // fields set here go through the PutBigEndian helpers, so the host's byte order does not matter.
  const auto* first = reinterpret_cast<const std::uint8_t*>(structures);
  return std::vector<std::uint8_t>(first, first + count * sizeof(T));
}

}  // namespace

std::vector<std::uint8_t> RawDataTable(std::uint64_t iso_size, std::uint32_t groups) {
  TRawDataEntry entry{};
  PutBigEndian64(entry.data_offset, kDiscHeadSize);
  // Raw data covers the image past the disc head. The max keeps a short image from wrapping: an
  // image of kDiscHeadSize bytes or fewer gives a size of 0.
  PutBigEndian64(entry.data_size, std::max<std::uint64_t>(iso_size, kDiscHeadSize) - kDiscHeadSize);
  PutBigEndian32(entry.group_index, 0);
  PutBigEndian32(entry.groups, groups);
  return BytesOf(&entry);
}

std::vector<std::uint8_t> GroupTable(const std::vector<GroupEntry>& groups) {
  std::vector<TGroupEntry> table(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    PutBigEndian32(table[i].data_offset4, groups[i].data_offset4);
    PutBigEndian32(table[i].data_size, groups[i].data_size);
    PutBigEndian32(table[i].packed_size, groups[i].packed_size);
  }
  return BytesOf(table.data(), table.size());
}

std::vector<std::uint8_t> EncodeHeaders(const Headers& headers) {
  TDisc disc{};
  PutBigEndian32(disc.disc_type, kGameCube);
  PutBigEndian32(disc.compression, kZstd);
  PutBigEndian32(disc.compression_level, static_cast<std::uint32_t>(headers.compression_level));
  PutBigEndian32(disc.chunk_size, headers.chunk_size);
  std::copy(headers.disc_head.begin(), headers.disc_head.end(), disc.disc_head);
  PutBigEndian32(disc.partitions, 0);
  PutBigEndian32(disc.partition_entry_size, kPartitionEntrySize);
  PutBigEndian64(disc.partitions_offset, headers.partitions_offset);
  // No partitions are listed, yet the struct still carries their hash: the hash of zero bytes.
  PutSha1(nullptr, 0, disc.partitions_hash);
  PutBigEndian32(disc.raw_data_entries, 1);
  PutBigEndian64(disc.raw_data_offset, headers.raw_data_offset);
  PutBigEndian32(disc.raw_data_size, headers.raw_data_size);
  PutBigEndian32(disc.groups, headers.groups);
  PutBigEndian64(disc.groups_offset, headers.groups_offset);
  PutBigEndian32(disc.groups_size, headers.groups_size);
  // zstd keeps no settings of its own here: compressor_data stays empty.

  TFileHead head{};
  kMagic.copy(head.magic, sizeof(head.magic));
  PutBigEndian32(head.version, kVersion);
  PutBigEndian32(head.version_compatible, kVersionCompatible);
  PutBigEndian32(head.disc_size, sizeof(disc));
  // The disc struct must be complete before this point, since any later change to it would not
  // match the hash stored in the head.
  PutSha1(&disc, sizeof(disc), head.disc_hash);
  PutBigEndian64(head.iso_file_size, headers.iso_size);
  PutBigEndian64(head.file_size, headers.file_size);
  // Hashes the head only up to file_head_hash, so every field before it must already be set, as
  // file_size is just above.
  PutSha1(&head, offsetof(TFileHead, file_head_hash), head.file_head_hash);

  std::vector<std::uint8_t> bytes = BytesOf(&head);
  const std::vector<std::uint8_t> disc_bytes = BytesOf(&disc);
  bytes.insert(bytes.end(), disc_bytes.begin(), disc_bytes.end());
  return bytes;
}

}  // namespace rvz
