/*
 * Holds the list of known container formats and answers questions over it: which format a reader's
 * data starts with, whether a file's first bytes look like one, and the longest magic and the
 * joined names that messages need. ImageStart reads one table entry through the block reader and
 * folds its bytes into a number.
 */
#include "gcmfile/container_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const TContainerFormat* const kFormats[] = {&kMultiBootFormat};

}  // namespace

std::uint32_t TContainerFormat::ImageStart(TBlockReader& reader, std::size_t index) const {
  const TByteRange entry = EntryAt(index);
  std::uint8_t bytes[4];
  reader.ReadExact(entry.start, bytes, static_cast<std::size_t>(entry.Size()));
  std::uint32_t start = 0;
  // Big-endian: each byte shifts the total left by 8, so entry bytes 00 01 80 00 give 0x18000.
  for (std::uint64_t i = 0; i < entry.Size(); ++i) start = start << 8 | bytes[i];
  return start;
}

const TContainerFormat* RecogniseContainer(TBlockReader& reader) {
  for (const TContainerFormat* format : kFormats) {
    std::vector<char> head(format->magic.size());
    // Each format reads again from position 0, as many bytes as its own magic holds.
    reader.ReadExact(0, head.data(), head.size());
    if (std::equal(head.begin(), head.end(), format->magic.begin())) return format;
  }
  return nullptr;
}

bool StartsLikeContainer(std::string_view head) {
  return std::any_of(std::begin(kFormats), std::end(kFormats), [&](const TContainerFormat* format) {
    return head.substr(0, format->magic.size()) == format->magic;
  });
}

std::string ContainerFormatNames() {
  std::string names;
  for (const TContainerFormat* format : kFormats) {
    // Two formats named A and B give "A or B"; a single format gives just its name.
    names += (names.empty() ? "" : " or ") + std::string(format->name);
  }
  return names;
}

std::size_t LongestContainerMagic() {
  std::size_t longest = 0;
  for (const TContainerFormat* format : kFormats) longest = std::max(longest, format->magic.size());
  return longest;
}
