#include "disc/disc_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A disc header: game ID, disc and version bytes, and the magic word when
// asked for.
std::string DiscHeader(const std::string& id, char disc, char version, bool magic = true) {
  std::string header = id + disc + version;
  header.resize(0x20, '\0');
  if (magic) header.replace(0x1C, 4, "\xC2\x33\x9F\x3D");
  return header + "Title";
}

// A file head: `magic`, the other bytes up to `at`, then the header.
std::string At(const std::string& magic, std::size_t at, const std::string& header) {
  std::string head = magic;
  head.resize(at, '\0');
  return head + header;
}

TEST(DiscIdentityTest, FindsTheDiscInEveryFormatThatStoresOne) {
  const TDiscIdentity tale{"GTLE01", 1, 2};
  const std::string header = DiscHeader("GTLE01", 1, 2);
  std::string ciso_stored = At(std::string("CISO\0\0\x20\0\x01", 9), 0x8000, header);
  std::string ciso_unstored = ciso_stored;
  ciso_unstored[8] = 0;
  const struct {
    const char* name;
    std::string head;
    std::optional<TDiscIdentity> disc;
  } cases[] = {
      {"a plain image", header, tale},
      {"RVZ", At(std::string("RVZ\x01", 4), 0x58, header), tale},
      {"WIA", At(std::string("WIA\x01", 4), 0x58, header), tale},
      {"RVZ of a disc without the magic word",
       At(std::string("RVZ\x01", 4), 0x58, DiscHeader("RTLP01", 0, 0, false)),
       TDiscIdentity{"RTLP01", 0, 0}},
      {"CISO", ciso_stored, tale},
      {"CISO whose first block is not stored", ciso_unstored, std::nullopt},
      {"no magic word", DiscHeader("GTLE01", 0, 0, false), std::nullopt},
      {"a header cut short", header.substr(0, 0x1E), std::nullopt},
      {"RVZ cut short", At(std::string("RVZ\x01", 4), 0x58, "GTL"), std::nullopt},
      {"an empty file", "", std::nullopt},
      {"text", "Hello, this is not a disc at all, only some text.", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DiscInFile(c.head), c.disc);
  }
  // That many first bytes are enough.
  EXPECT_EQ(DiscInFile(ciso_stored.substr(0, kDiscIdentityBytes)), tale);
}

}  // namespace
