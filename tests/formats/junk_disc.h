// Discs as mastered: data, then the disc's junk where it holds no data.
#ifndef ZOLVANE_TESTS_FORMATS_JUNK_DISC_H_
#define ZOLVANE_TESTS_FORMATS_JUNK_DISC_H_

#include <cstdint>
#include <vector>

namespace formats {

// `image` (a GameCube image: its game ID and disc number seed the junk)
// followed by junk up to `size`, as a disc lays it out behind its last file
// (from 28 bytes on, rounded to 4), but for an island of other bytes at 3
// MiB + 1234 that breaks the junk at odd offsets.
std::vector<std::uint8_t> WithJunk(std::vector<std::uint8_t> image, std::uint64_t size);

}  // namespace formats

#endif  // ZOLVANE_TESTS_FORMATS_JUNK_DISC_H_
