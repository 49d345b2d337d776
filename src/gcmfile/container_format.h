// The container formats the tool reads, told apart by their magic. A format
// is data: its magic, then a table of big-endian image starts that a zero
// entry ends. Each format is one file that defines its row; adding one is
// that file and a line in the list of container_format.cc.
#ifndef ZOLVANE_GCMFILE_CONTAINER_FORMAT_H_
#define ZOLVANE_GCMFILE_CONTAINER_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "io/block_reader.h"
#include "io/byte_range.h"

struct TContainerFormat {
  const char* name;
  std::string_view magic;      // the bytes the file starts with
  std::uint64_t table_offset;  // where the image table starts
  std::uint64_t entry_size;    // bytes of one entry, up to 4

  // The bytes of table entry `index` (from 0): plain file positions, which
  // never wrap back onto the head of a container larger than 4 GiB.
  TByteRange EntryAt(std::size_t index) const {
    const std::uint64_t start = table_offset + entry_size * index;
    return {start, start + entry_size};
  }
  // The start of the image at table entry `index`; 0 after the last entry.
  // Raises rtl::EInOutError where the table cannot be read.
  std::uint32_t ImageStart(TBlockReader& reader, std::size_t index) const;
};

// Multiboot discs: their magic, then a table of image starts.
extern const TContainerFormat kMultiBootFormat;

// The format whose magic the data starts with, or null. Raises
// rtl::EInOutError 100 when the data is shorter than a magic.
const TContainerFormat* RecogniseContainer(TBlockReader& reader);

// True when `head`, a file's first bytes, starts like a container of any
// format: how a container shows through a mirror that hides its identity.
bool StartsLikeContainer(std::string_view head);

// How many first bytes of a file StartsLikeContainer needs at most.
std::size_t LongestContainerMagic();

// The names of the formats, "a or b", as messages name what the tool reads.
std::string ContainerFormatNames();

#endif  // ZOLVANE_GCMFILE_CONTAINER_FORMAT_H_
