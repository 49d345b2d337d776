#include "output/rvz_format.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "io/byte_order.h"
#include "verify/digest.h"

namespace rvz {

namespace {

constexpr std::uint32_t kVersion = 0x01000000;
// The oldest reader that can read these files: Dolphin's own writer's value.
constexpr std::uint32_t kVersionCompatible = 0x00030000;
constexpr std::uint32_t kGameCube = 1;
constexpr std::uint32_t kPartitionEntrySize = 0x30;
constexpr std::size_t kRawDataEntrySize = 0x18;
constexpr std::size_t kGroupEntrySize = 12;

// The SHA-1 of `count` bytes, stored as its 20 bytes at `out`.
void PutSha1(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out) {
  TDigest sha1(TDigestKind::kSha1);
  sha1.Update(bytes, count);
  sha1.Finish(out);
}

}  // namespace

std::vector<std::uint8_t> RawDataTable(std::uint64_t iso_size, std::uint32_t groups) {
  std::vector<std::uint8_t> table(kRawDataEntrySize);
  PutBigEndian64(table.data(), kDiscHeadSize);
  PutBigEndian64(&table[0x08], std::max<std::uint64_t>(iso_size, kDiscHeadSize) - kDiscHeadSize);
  PutBigEndian32(&table[0x10], 0);  // its first group
  PutBigEndian32(&table[0x14], groups);
  return table;
}

std::vector<std::uint8_t> GroupTable(const std::vector<GroupEntry>& groups) {
  std::vector<std::uint8_t> table(groups.size() * kGroupEntrySize);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    std::uint8_t* entry = &table[i * kGroupEntrySize];
    PutBigEndian32(entry, groups[i].data_offset4);
    PutBigEndian32(entry + 4, groups[i].data_size);
    PutBigEndian32(entry + 8, groups[i].packed_size);
  }
  return table;
}

std::vector<std::uint8_t> EncodeHeaders(const Headers& headers) {
  std::vector<std::uint8_t> bytes(kDataStart, 0);

  std::uint8_t* disc = &bytes[kFileHeadSize];
  PutBigEndian32(disc + 0x00, kGameCube);
  PutBigEndian32(disc + 0x04, kZstd);
  PutBigEndian32(disc + 0x08, static_cast<std::uint32_t>(headers.compression_level));
  PutBigEndian32(disc + 0x0C, headers.chunk_size);
  std::copy(headers.disc_head.begin(), headers.disc_head.end(), disc + 0x10);
  PutBigEndian32(disc + 0x90, 0);  // partitions
  PutBigEndian32(disc + 0x94, kPartitionEntrySize);
  PutBigEndian64(disc + 0x98, headers.partitions_offset);
  PutSha1(nullptr, 0, disc + 0xA0);
  PutBigEndian32(disc + 0xB4, 1);  // raw data entries
  PutBigEndian64(disc + 0xB8, headers.raw_data_offset);
  PutBigEndian32(disc + 0xC0, headers.raw_data_size);
  PutBigEndian32(disc + 0xC4, headers.groups);
  PutBigEndian64(disc + 0xC8, headers.groups_offset);
  PutBigEndian32(disc + 0xD0, headers.groups_size);
  // zstd keeps no settings of its own here: compr_data stays empty.

  std::uint8_t* head = bytes.data();
  std::memcpy(head, "RVZ\x01", 4);
  PutBigEndian32(head + 0x04, kVersion);
  PutBigEndian32(head + 0x08, kVersionCompatible);
  PutBigEndian32(head + 0x0C, kDiscSize);
  PutSha1(disc, kDiscSize, head + 0x10);
  PutBigEndian64(head + 0x24, headers.iso_size);
  PutBigEndian64(head + 0x2C, headers.file_size);
  PutSha1(head, 0x34, head + 0x34);
  return bytes;
}

}  // namespace rvz
