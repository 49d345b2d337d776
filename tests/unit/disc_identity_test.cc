/*
 * Checks the functions that read a disc's game ID, disc number and version from the first bytes of
 * a file, for plain images, RVZ or WIA, and CISO. Each case places a built disc header where its
 * format keeps it and passes only that head to the function. The function must give the identity,
 * or nullopt when the head is short, lacks the magic word, or belongs to another format. A last
 * check shows that kDiscIdentityBytes leading bytes are enough for CISO.
 */
#include "disc/disc_identity.h"

#include <gtest/gtest.h>

#include <string>

#include "disc/rvz_layout.h"

namespace {

// A disc header: game ID, disc and version bytes, and the magic word when
// asked for.
std::string DiscHeader(const std::string& id, char disc, char version, bool magic = true) {
  // The ID and two bytes come first: "GTLE01" with disc 1 and version 2 fills bytes 0 to 7.
  std::string header = id + disc + version;
  // Padding with NULs up to 0x20 puts the magic word at 0x1C, inside the 32 bytes.
  header.resize(0x20, '\0');
  if (magic) header.replace(0x1C, 4, "\xC2\x33\x9F\x3D");
  // The title follows the 0x20-byte header.
  return header + "Title";
}

// A file head: `magic`, the other bytes up to `at`, then the header.
std::string At(std::string_view magic, std::size_t at, const std::string& header) {
  std::string head(magic);
  // `head` starts as `magic`, then gets NULs up to `at`, so the header begins exactly at `at`.
  head.resize(at, '\0');
  return head + header;
}

TEST(DiscIdentityTest, FindsTheDiscInEveryFormatThatStoresOne) {
  const TDiscIdentity tale{"GTLE01", 1, 2};
  const std::string header = DiscHeader("GTLE01", 1, 2);
  // The 9-byte start is padded to the size of ciso::THeader, so the disc header follows as the
  // image's first bytes.
  std::string ciso_stored = At(std::string("CISO\0\0\x20\0\x01", 9), sizeof(ciso::THeader), header);
  std::string ciso_unstored = ciso_stored;
  // Clearing the first byte of the block map marks the first block as not stored, so its disc
  // bytes are absent and no identity is found.
  ciso_unstored[offsetof(ciso::THeader, map)] = 0;
  const std::string rvz = At(rvz::kMagic, rvz::kDiscHeadAt, header);
  // Each case pairs a reader with a head. RVZ and WIA find a disc without the magic word, a plain
  // image does not, and each format refuses the others' heads.
  const struct {
    const char* name;
    std::optional<TDiscIdentity> (*disc_in_file)(std::string_view head);
    std::string head;
    std::optional<TDiscIdentity> disc;
  } cases[] = {
      {"a plain image", DiscInPlainImage, header, tale},
      {"RVZ", DiscInRvzOrWia, rvz, tale},
      {"WIA", DiscInRvzOrWia, At(rvz::kWiaMagic, rvz::kDiscHeadAt, header), tale},
      {"RVZ of a disc without the magic word", DiscInRvzOrWia,
       At(rvz::kMagic, rvz::kDiscHeadAt, DiscHeader("RTLP01", 0, 0, false)),
       TDiscIdentity{"RTLP01", 0, 0}},
      {"CISO", DiscInCiso, ciso_stored, tale},
      {"CISO whose first block is not stored", DiscInCiso, ciso_unstored, std::nullopt},
      {"no magic word", DiscInPlainImage, DiscHeader("GTLE01", 0, 0, false), std::nullopt},
      {"a header cut short", DiscInPlainImage, header.substr(0, 0x1E), std::nullopt},
      {"RVZ cut short", DiscInRvzOrWia, At(rvz::kMagic, rvz::kDiscHeadAt, "GTL"), std::nullopt},
      {"an empty file as RVZ", DiscInRvzOrWia, "", std::nullopt},
      {"an empty file as CISO", DiscInCiso, "", std::nullopt},
      {"text", DiscInPlainImage, "Hello, this is not a disc at all, only some text.", std::nullopt},
      {"a plain image as RVZ", DiscInRvzOrWia, header, std::nullopt},
      {"a plain image as CISO", DiscInCiso, header, std::nullopt},
      {"RVZ as CISO", DiscInCiso, rvz, std::nullopt},
      {"CISO as RVZ", DiscInRvzOrWia, ciso_stored, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every reader gets only the head bytes, never a whole file.
    EXPECT_EQ(c.disc_in_file(c.head), c.disc);
  }
  // That many first bytes are enough.
  EXPECT_EQ(DiscInCiso(ciso_stored.substr(0, kDiscIdentityBytes)), tale);
}

}  // namespace
