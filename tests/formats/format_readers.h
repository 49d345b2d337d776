// Readers of the output formats, written from the formats' descriptions, so
// that the writers can be checked in process (the real tools check them in
// the formats suite). They raise std::runtime_error on a malformed file.
#ifndef ZOLVANE_TESTS_FORMATS_FORMAT_READERS_H_
#define ZOLVANE_TESTS_FORMATS_FORMAT_READERS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

using Bytes = std::vector<std::uint8_t>;

// The ISO that an RVZ file holds, as Dolphin gives it back.
Bytes ReadRvz(const Bytes& file);

// The blocks of a CISO file laid out where the map puts them, up to the
// last block in use: the image followed by zeros. `block_size` gets the
// header's block size.
Bytes ReadCiso(const Bytes& file, std::uint32_t& block_size);

// A whole file.
Bytes ReadWholeFile(const std::string& path);

}  // namespace formats

#endif  // ZOLVANE_TESTS_FORMATS_FORMAT_READERS_H_
