/*
 * Tests TDatFile, which loads an XML datafile of games and roms and checks a disc image's size,
 * CRC32, MD5 and SHA-1 against it. Check gives a match for the first rom of that size whose hashes
 * are all equal. Otherwise it gives a partial verdict for the rom of that size with the most equal
 * hashes, the first winning ties, naming what differs, or else none; hex compares without regard
 * to case. Parse and Load answer kNotDat for anything but a well-formed datafile, Load raises read
 * errors, and a large DAT must stay within a memory bound.
 */
#include "verify/dat_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "io_error_code.h"

namespace {

// Redump's form, with a game whose name holds entities and hashes in upper case.
constexpr char kRedumpDat[] = R"dat(<?xml version="1.0"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
	<header>
		<name>Nintendo - GameCube</name>
		<author>redump.org</author>
	</header>
	<game name="Zelda &amp; Friends (USA) &quot;Demo&quot;">
		<category>Games</category>
		<description>Zelda &amp; Friends (USA)</description>
		<rom name="Zelda &amp; Friends (USA).iso" size="1459978240" crc="0B0C339D" md5="6E3D9AE0ED2FBD2F77FA1CA09A60C494" sha1="96A7D2E6B6E0A355F6E57EF76BD37F6EE837ED25"/>
	</game>
	<game name="No SHA-1 (Europe)">
		<rom name="a.iso" size="1459978240" crc="f5c51b40" md5="ca749757e3b9d119f3feb1f9f0f81bd7"/>
	</game>
	<game name="Short Hash (Europe)">
		<rom name="b.iso" size="1459978240" crc="f5c51b40" md5="ca749757e3b9d119f3feb1f9f0f81bd7" sha1="9de89c7f6d8ffb2e27423900a39d4aec1439f4e"/>
	</game>
	<game name="Second Copy (Europe)">
		<rom name="c.iso" size="1459978240" crc="f5c51b40" md5="ca749757e3b9d119f3feb1f9f0f81bd7" sha1="9de89c7f6d8ffb2e27423900a39d4aec1439f4e3"/>
	</game>
	<game name="Two Discs">
		<rom name="1.iso" size="100" crc="00000001" md5="00000000000000000000000000000001" sha1="0000000000000000000000000000000000000001"/>
		<rom name="2.iso" size="200" crc="00000002" md5="00000000000000000000000000000002" sha1="0000000000000000000000000000000000000002"/>
	</game>
	<game name="Third Copy (Europe)">
		<rom name="d.iso" size="1459978240" crc="f5c51b40" md5="ca749757e3b9d119f3feb1f9f0f81bd7" sha1="9de89c7f6d8ffb2e27423900a39d4aec1439f4e3"/>
	</game>
</datafile>
)dat";

TDatFile Loaded(std::string_view text) {
  TDatFile dat;
  // A failed parse is recorded, but the parser is returned all the same.
  EXPECT_EQ(dat.Parse(text), TDatStatus::kLoaded);
  return dat;
}

constexpr std::uint64_t kDisc = 1459978240;
constexpr char kZeldaCrc[] = "0b0c339d";
constexpr char kZeldaMd5[] = "6e3d9ae0ed2fbd2f77fa1ca09a60c494";
constexpr char kZeldaSha1[] = "96a7d2e6b6e0a355f6e57ef76bd37f6ee837ed25";
constexpr char kCopyCrc[] = "F5C51B40";
constexpr char kCopyMd5[] = "CA749757E3B9D119F3FEB1F9F0F81BD7";
constexpr char kCopySha1[] = "9de89c7f6d8ffb2e27423900a39d4aec1439f4e3";
constexpr char kOther[] = "0123456789abcdef0123456789abcdef01234567";

TEST(DatFileTest, MatchesTheFirstRomWithAllFourValuesElseTheBestPartOfOneOfItsSize) {
  const TDatFile dat = Loaded(kRedumpDat);
  // Every rom counts, including those with a missing or cut hash: one each for five games and two
  // for Two Discs makes seven.
  EXPECT_EQ(dat.RomCount(), 7u);
  struct Case {
    const char* name;
    std::uint64_t size;
    std::string crc, md5, sha1;
    TDatVerdict::TKind kind;
    std::string game;
    std::vector<std::string> differ;
  };
  using K = TDatVerdict::TKind;
  // The first 32 and 8 characters of kOther give an MD5 and a CRC32 that no rom holds.
  const std::string other_md5(kOther, 32), other_crc(kOther, 8);
  // In "a missing hash differs", the four roms with Copy's CRC32 and MD5 each have two equal
  // hashes, so the first, which has no SHA-1, wins with that absent SHA-1 listed as differing. In
  // "the most equal hashes", Zelda has one equal hash and Second Copy two. An empty image SHA-1
  // gives no verdict even though Zelda's CRC32 and MD5 match.
  const Case cases[] = {
      {"entities decoded",
       kDisc,
       kZeldaCrc,
       kZeldaMd5,
       kZeldaSha1,
       K::kMatch,
       "Zelda & Friends (USA) \"Demo\"",
       {}},
      // Past the rom without SHA-1 and the one whose SHA-1 is cut.
      {"upper-case hex",
       kDisc,
       kCopyCrc,
       kCopyMd5,
       kCopySha1,
       K::kMatch,
       "Second Copy (Europe)",
       {}},
      {"a game's second rom",
       200,
       "00000002",
       "00000000000000000000000000000002",
       "0000000000000000000000000000000000000002",
       K::kMatch,
       "Two Discs",
       {}},
      // Two equal hashes: the rom without SHA-1 comes first.
      {"a missing hash differs",
       kDisc,
       kCopyCrc,
       kCopyMd5,
       kOther,
       K::kPartial,
       "No SHA-1 (Europe)",
       {"SHA-1"}},
      {"one equal hash",
       kDisc,
       kZeldaCrc,
       other_md5,
       kOther,
       K::kPartial,
       "Zelda & Friends (USA) \"Demo\"",
       {"MD5", "SHA-1"}},
      // Zelda's CRC32 comes first, but Second Copy shares two hashes.
      {"the most equal hashes",
       kDisc,
       kZeldaCrc,
       kCopyMd5,
       kCopySha1,
       K::kPartial,
       "Second Copy (Europe)",
       {"CRC32"}},
      {"another size", kDisc - 1, kZeldaCrc, kZeldaMd5, kZeldaSha1, K::kNone, "", {}},
      {"no equal hash", kDisc, other_crc, other_md5, kOther, K::kNone, "", {}},
      {"an image hash malformed", kDisc, kZeldaCrc, kZeldaMd5, "", K::kNone, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDatVerdict verdict = dat.Check(c.size, c.crc, c.md5, c.sha1);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.name, c.game);
    EXPECT_EQ(verdict.differ, c.differ);
  }
  // The first rom of that size with Copy's CRC32 is partial on MD5 and SHA-1, which DifferText
  // joins with a comma and a space.
  EXPECT_EQ(dat.Check(kDisc, kCopyCrc, other_md5, kOther).DifferText(), "MD5, SHA-1");
}

TEST(DatFileTest, ListsACrc32OnlyForARomOfItsSize) {
  const TDatFile dat = Loaded(kRedumpDat);
  // ListsCrc32 takes the CRC32 as a number and needs a rom of the same size: 2 is listed only at
  // size 200, and Zelda's only at its disc size.
  EXPECT_TRUE(dat.ListsCrc32(kDisc, 0x0B0C339D));
  EXPECT_TRUE(dat.ListsCrc32(200, 2));
  EXPECT_FALSE(dat.ListsCrc32(kDisc - 1, 0x0B0C339D));
  EXPECT_FALSE(dat.ListsCrc32(kDisc, 2));
}

TEST(DatFileTest, RefusesWhatIsNoDat) {
  struct Case {
    const char* name;
    std::string text;
    TDatStatus expected;
  };
  // A well-formed game with one rom, wrapped into the cases so that only the surrounding text
  // decides whether each is refused.
  const std::string rom = "<game name=\"g\"><rom size=\"1\" crc=\"00000000\" md5=\"" +
                          std::string(32, '0') + "\" sha1=\"" + std::string(40, '0') +
                          "\"/></game>";
  // Both entity cases declare entities inside a DOCTYPE and are refused whole, while kRedumpDat's
  // DOCTYPE without declarations loads. Comments and tags are bounded, with 512 KiB passing and 2
  // MiB refused, but 4 MiB of text between tags loads.
  const Case cases[] = {
      {"empty", "", TDatStatus::kNotDat},
      {"malformed XML", "<datafile><game name=\"x\"><rom size=\"1\"></datafile>",
       TDatStatus::kNotDat},
      {"cut short", "<datafile>" + rom, TDatStatus::kNotDat},
      {"another root", "<?xml version=\"1.0\"?><softwarelist/>", TDatStatus::kNotDat},
      {"text", "CRC32 MD5 SHA-1\n", TDatStatus::kNotDat},
      {"a disc image", std::string("GALE01\0\0", 8) + std::string(100, '\0'), TDatStatus::kNotDat},
      {"a damaged zip archive", std::string("PK\x03\x04\x14\0\0\0", 8) + "gc.dat",
       TDatStatus::kNotDat},
      {"a damaged gzip file", std::string("\x1F\x8B\x08\0", 4) + "gc.dat", TDatStatus::kNotDat},
      // Entities that would read other files, or expand inside the document type.
      {"an external entity",
       "<!DOCTYPE datafile [<!ENTITY x SYSTEM \"/etc/passwd\">]><datafile>&x;" + rom +
           "</datafile>",
       TDatStatus::kNotDat},
      {"a parameter entity",
       "<!DOCTYPE datafile [<!ENTITY % p \"<!ENTITY x 'y'>\">]><datafile>" + rom + "</datafile>",
       TDatStatus::kNotDat},
      {"a DAT without games", "<datafile><header/></datafile>", TDatStatus::kLoaded},
      // The parser holds an unfinished token whole and scans it again with
      // every part: one without a bound would cost time by its square.
      {"a comment of 2 MiB", "<datafile><!--" + std::string(2 << 20, 'x') + "--></datafile>",
       TDatStatus::kNotDat},
      {"a tag of 2 MiB", "<datafile><header a=\"" + std::string(2 << 20, 'x') + "\"/></datafile>",
       TDatStatus::kNotDat},
      {"a comment of 512 KiB",
       "<datafile><!--" + std::string(512 << 10, 'x') + "--><header/></datafile>",
       TDatStatus::kLoaded},
      {"text of 4 MiB", "<datafile><header>" + std::string(4 << 20, 'x') + "</header></datafile>",
       TDatStatus::kLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDatFile dat;
    EXPECT_EQ(dat.Parse(c.text), c.expected);
    // A refused text leaves no roms, and a DAT with only a header loads with none.
    EXPECT_EQ(dat.RomCount(), 0u);
  }
}

class DatFileLoadTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    // TempDir ends with a separator, so the name is appended directly.
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

TEST_F(DatFileLoadTest, ReadsTheFile) {
  TDatFile dat;
  EXPECT_EQ(dat.Load(Write("gc.dat", kRedumpDat)), TDatStatus::kLoaded);
  EXPECT_EQ(dat.RomCount(), 7u);
  // The content decides: a zip signature fails as not a DAT, and the seven roms loaded before are
  // gone afterwards.
  EXPECT_EQ(dat.Load(Write("gc.zip", std::string("PK\x03\x04", 4) + std::string(5000, 'x'))),
            TDatStatus::kNotDat);
  EXPECT_EQ(dat.RomCount(), 0u);
  EXPECT_EQ(dat.Load(Write("gc.iso", std::string(5000, 'G'))), TDatStatus::kNotDat);
}

TEST_F(DatFileLoadTest, ReadErrorsRaise) {
  TDatFile dat;
  // A file that cannot be opened raises an error instead of giving kNotDat, here with
  // kErrorFileNotFound.
  EXPECT_EQ(IoErrorCodeOf([&] { dat.Load(::testing::TempDir() + "no-such.dat"); }),
            rtl::kErrorFileNotFound);
}

TEST(DatFileSizeTest, HundredThousandRomsStayCompact) {
  // Builds 100000 games of one rom each, with names, descriptions and rom names, to bound the
  // memory they take once loaded.
  constexpr int kGames = 100000;
  std::string text = "<datafile>\n";
  std::size_t names_size = 0;
  char line[512];
  for (int i = 0; i < kGames; ++i) {
    const std::string name = "Game number " + std::to_string(i) + " (Europe) (En,Fr,De)";
    names_size += name.size();
    std::snprintf(line, sizeof(line),
                  "<game name=\"%s\"><description>%s</description><rom name=\"%s.iso\" "
                  "size=\"1459978240\" crc=\"%08x\" md5=\"%032x\" sha1=\"%040x\"/></game>\n",
                  name.c_str(), name.c_str(), name.c_str(), i, i, i);
    text += line;
  }
  text += "</datafile>\n";
  const TDatFile dat = Loaded(text);
  EXPECT_EQ(dat.RomCount(), std::size_t{kGames});
  // Each rom record is fixed at 64 bytes, so the bound below grows by 64 per rom.
  EXPECT_EQ(sizeof(TDatFile::TRom), 64u);
  // Growing costs at most a block of each beside what is stored.
  EXPECT_LE(dat.MemoryUsed(),
            kGames * sizeof(TDatFile::TRom) + names_size + 3 * TDatFile::kBlockBytes);
  char crc[9], md5[33], sha1[41];
  // The last game's hashes, formatted as the file wrote them (99999 as %08x for CRC32, with MD5
  // and SHA-1 padded likewise), must still be found among 100000 roms.
  std::snprintf(crc, sizeof(crc), "%08x", kGames - 1);
  std::snprintf(md5, sizeof(md5), "%032x", kGames - 1);
  std::snprintf(sha1, sizeof(sha1), "%040x", kGames - 1);
  EXPECT_EQ(dat.Check(1459978240, crc, md5, sha1).name,
            "Game number " + std::to_string(kGames - 1) + " (Europe) (En,Fr,De)");
}

}  // namespace
