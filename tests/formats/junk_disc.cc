/*
 * Builds a test disc whose free space holds the junk seeded from the image's own header, so the
 * writers' junk handling can be checked.
 */
#include "formats/junk_disc.h"

#include <algorithm>

#include "disc/junk.h"

namespace formats {

std::vector<std::uint8_t> WithJunk(std::vector<std::uint8_t> image, std::uint64_t size) {
  // (size + 31) & ~3 is size + 28 rounded up to a multiple of 4: 100 gives 128, and 101 gives 132.
  const std::uint64_t junk_start = (image.size() + 31) & ~std::uint64_t{3};
  TJunkGenerator junk(reinterpret_cast<const char*>(image.data()), image[6]);
  image.resize(size, 0);
  junk.Fill(junk_start, image.data() + junk_start, size - junk_start);
  const std::uint64_t island = (3 << 20) + 1234;
  if (island + 3000 < size) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(island), 3000, 0x5A);
  }
  return image;
}

}  // namespace formats
