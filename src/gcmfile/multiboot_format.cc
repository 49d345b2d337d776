// Multiboot discs: the magic, then from 0x40 a table of 4-byte big-endian
// image starts up to a zero entry.
#include "gcmfile/container_format.h"
#include "io/byte_order.h"

namespace {

constexpr std::uint64_t kImageTableOffset = 0x40;
constexpr std::uint64_t kImageTableEntrySize = 4;

std::uint32_t MultiBootImageStart(TBlockReader& reader, std::size_t index) {
  // A plain file position: it never wraps back onto the head of a container
  // larger than 4 GiB.
  std::uint8_t entry[kImageTableEntrySize];
  reader.ReadExact(kImageTableOffset + kImageTableEntrySize * index, entry, sizeof(entry));
  return BigEndianToUInt(entry);
}

}  // namespace

const TContainerFormat kMultiBootFormat = {"multiboot", "COBRAMB1", MultiBootImageStart};
