/*
 * Tests how TOutputNames turns each image listed in a container's table into an output name in the
 * flat, library and games layouts, and how CollapseBackslashes and MakeOutputPath build the paths
 * under it. NamesOfContainers keeps one TOutputNames for the whole run. It calls BeginContainer
 * for each table and then NameFor for each entry in order, so earlier entries win a clash and
 * names stay unique across containers. Existing directory entries reach the namer through the
 * callback given to JudgeExistingOutputs, and PassedOver reports a taken name that an answer went
 * around.
 */
#include "core/output_naming.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "record_fields.h"

namespace {

// One entry of a container's table. Start is the image's offset in the container, and two entries
// with the same start are the same image listed twice. With the defaults, game, region and maker
// join into GZVE01, and disc 0 is the first disc.
struct Image {
  std::uint32_t start;
  std::string title;  // bytes as stored
  std::uint8_t disc = 0;
  char region = 'E';
  std::string game = "GZV";  // the game ID's first three bytes
  std::string maker = "01";
  std::uint8_t version = 0;
};

// Entries already in the directory, by name: what each holds.
using TExisting = std::map<std::string, TNameHolder>;

// Marks an existing entry as an output of the given disc, which is the only kind of holder the
// judge compares against the disc being named.
TNameHolder Disc(const TDiscIdentity& disc) {
  return {TNameHolder::TKind::kOtherDisc, disc};
}
// A folder or an input of the run has no disc identity, and the judge matches only kOtherDisc
// holders, so such an entry is passed over and never replaced.
constexpr TNameHolder kFolder{TNameHolder::TKind::kFolder, {}};
constexpr TNameHolder kInput{TNameHolder::TKind::kInput, {}};

// The names that the images of containers handled in one run get, in table
// order, each followed by " over <name>" when it passed over an existing
// output of another disc.
std::vector<std::string> NamesOfContainers(const std::vector<std::vector<Image>>& containers,
                                           TLayout layout = TLayout::kFlat,
                                           const TExisting& existing = {}) {
  TOutputNames names(layout);
  // Returns nothing for a free name, or for an entry holding the very disc being named, which may
  // then be replaced. Any other holder makes TOutputNames go around the name: tale.gcm holding
  // another game turns the flat name into tale_1.gcm over tale.gcm.
  names.JudgeExistingOutputs([&](const std::string& name, const TDiscIdentity& image) {
    const auto held = existing.find(name);
    if (held == existing.end()) return std::optional<TNameHolder>();
    const TNameHolder& holder = held->second;
    const bool same_disc = holder.kind == TNameHolder::TKind::kOtherDisc && holder.disc == image;
    return same_disc ? std::nullopt : std::optional<TNameHolder>(holder);
  });
  std::vector<std::string> result;
  for (const std::vector<Image>& table : containers) {
    // The same TOutputNames spans all the tables, so names given for one table stay taken in the
    // next; BeginContainer comes before each table's first NameFor.
    names.BeginContainer();
    // first_number maps each start to the 1-based table number of its first entry, and entries
    // counts the entries at each start. For starts 0x8000, 0x90000 and 0x8000 these give first
    // numbers 1, 2 and 1, with NamedAgain true for entries 1 and 3, which both get tale.gcm.
    std::map<std::uint32_t, std::int32_t> first_number;
    std::map<std::uint32_t, int> entries;
    for (std::size_t i = 0; i < table.size(); ++i) {
      first_number.emplace(table[i].start, static_cast<std::int32_t>(i + 1));
      ++entries[table[i].start];
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
      TGcmInfo info;
      // Number is the 1-based table position, and it is the number used in fallback and numbered
      // names such as image_2.gcm and tale_4.gcm.
      info.Number = static_cast<std::int32_t>(i + 1);
      info.Offset = table[i].start;
      info.FirstNumber = first_number[info.Offset];
      info.NamedAgain = entries[info.Offset] > 1;
      SetField(info.TitleField, table[i].title);
      info.DiscNumber = table[i].disc;
      info.Version = table[i].version;
      // The game ID field is the three game bytes, the region byte and the two maker bytes, six
      // bytes in all.
      SetField(info.GameIdField, table[i].game + table[i].region + table[i].maker);
      std::string name = names.NameFor(info);
      // PassedOver is unset when the last NameFor took its first choice.
      if (names.PassedOver()) name += " over " + names.PassedOver()->name;
      result.push_back(name);
    }
  }
  return result;
}

std::vector<std::string> NamesOf(const std::vector<Image>& table, TLayout layout = TLayout::kFlat,
                                 const TExisting& existing = {}) {
  return NamesOfContainers({table}, layout, existing);
}

// Flat names are lower-cased, refused characters and spaces become underscores, a bare device name
// such as AUX gains a leading underscore, and .gcm is added. An empty title falls back to the game
// ID, and a game ID starting with a zero byte falls back to image_ plus the table number. Clashes
// ignore case and add the table number, so the fourth entry gets tale_4.gcm and a taken tale_3
// gives tale_3_3. Disc 1 adds _disc2, and when that is taken the table number is used.
TEST(OutputNamesTest, AreMadeFromDecodedTitlesAndUniqueWithoutRegardToCase) {
  const struct {
    const char* name;
    std::vector<Image> table;
    std::vector<std::string> names;
  } cases[] = {
      {"forbidden characters and spaces", {{0x8000, "MY GAME: PART 2?"}}, {"my_game__part_2_.gcm"}},
      {"Windows-1252 accents",
       {{0x8000,
         "\xC9"
         "COLE"}},
       {"\xC3\x89"
        "cole.gcm"}},
      {"Shift-JIS for a Japanese disc, trail bytes 0x5C and 0x51 kept",
       {{0x8000, "\x83\x51\x81\x5B\x83\x80\x83\x5C\x83\x74\x83\x67", 0, 'J'}},
       {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.gcm"}},
      {"a device name", {{0x8000, "AUX"}}, {"_aux.gcm"}},
      {"an empty title takes the game ID", {{0x8000, ""}}, {"gzve01.gcm"}},
      {"a game ID of spaces", {{0x8000, "", 0, ' ', "   ", "  "}}, {"______.gcm"}},
      {"a game ID that ends where it starts, as a title would",
       {{0x8000, ""}, {0x90000, "", 0, 'E', std::string(3, '\0')}},
       {"gzve01.gcm", "image_2.gcm"}},
      {"a device name before spaces", {{0x8000, "NUL .hack"}}, {"nul_.hack.gcm"}},
      {"the two discs of a game",
       {{0x8000, "TALE", 0}, {0x90000, "TALE", 1}},
       {"tale.gcm", "tale_disc2.gcm"}},
      {"an image at two starts",
       {{0x8000, "TALE"}, {0x90000, "OTHER"}, {0x8000, "TALE"}, {0x120000, "TALE"}},
       {"tale.gcm", "other.gcm", "tale.gcm", "tale_4.gcm"}},
      {"names that differ only in case",
       {{0x8000,
         "\xC9"
         "cole"},
        {0x90000,
         "\xE9"
         "cole"}},
       {"\xC3\x89"
        "cole.gcm",
        "\xC3\xA9"
        "cole_2.gcm"}},
      {"a suffix that is taken too",
       {{0x8000, "TALE_2"}, {0x90000, "TALE"}, {0x120000, "TALE"}},
       {"tale_2.gcm", "tale.gcm", "tale_3.gcm"}},
      {"a numbered name that is taken",
       {{0x8000, "TALE_3"}, {0x90000, "TALE"}, {0x120000, "TALE"}},
       {"tale_3.gcm", "tale.gcm", "tale_3_3.gcm"}},
      {"a second disc name that is taken",
       {{0x8000, "TALE_DISC2"}, {0x90000, "TALE", 0}, {0x120000, "TALE", 1}},
       {"tale_disc2.gcm", "tale.gcm", "tale_3.gcm"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.table), c.names) << c.name;
}

// Library and games names keep case and spaces, turn a colon into " -" and other refused
// characters into underscores, and add the game ID in brackets. The games layout uses the same
// name as a folder under games/, with game.iso or discN.iso inside. Revisions add (Rev N) and disc
// 1 adds (Disc 2). Clashes count (2), (3), (4) in order of first appearance, an image listed again
// reuses its number, and a second disc needs no number.
TEST(OutputNamesTest, LibraryAndGamesLayoutsNameGamesAsLibrariesDo) {
  const struct {
    const char* name;
    std::vector<Image> table;
    std::vector<std::string> library;
    std::vector<std::string> games;
  } cases[] = {
      {"case, spaces and a colon kept readable",
       {{0x8000, "Zelda: The Wind Waker?"}},
       {"Zelda - The Wind Waker_ [GZVE01].iso"},
       {"games/Zelda - The Wind Waker_ [GZVE01]/game.iso"}},
      {"the two discs of a game",
       {{0x8000, "Tale", 0}, {0x90000, "Tale", 1}},
       {"Tale [GZVE01].iso", "Tale [GZVE01] (Disc 2).iso"},
       {"games/Tale [GZVE01]/game.iso", "games/Tale [GZVE01]/disc2.iso"}},
      {"an empty title", {{0x8000, ""}}, {"GZVE01.iso"}, {"games/GZVE01/game.iso"}},
      {"revisions, the second disc of one",
       {{0x8000, "Tale", 0},
        {0x90000, "Tale", 0, 'E', "GZV", "01", 1},
        {0x120000, "Tale", 1, 'E', "GZV", "01", 1}},
       {"Tale [GZVE01].iso", "Tale [GZVE01] (Rev 1).iso", "Tale [GZVE01] (Rev 1) (Disc 2).iso"},
       {"games/Tale [GZVE01]/game.iso", "games/Tale [GZVE01] (Rev 1)/game.iso",
        "games/Tale [GZVE01] (Rev 1)/disc2.iso"}},
      {"leading dots, trailing dots and spaces",
       {{0x8000, "..Tale. ."}},
       {"__Tale [GZVE01].iso"},
       {"games/__Tale [GZVE01]/game.iso"}},
      {"a device name, and a game ID with a character Windows refuses",
       {{0x8000, "AUX"}, {0x90000, "", 0, '?', "CON"}},
       {"_AUX [GZVE01].iso", "CON_01.iso"},
       {"games/_AUX [GZVE01]/game.iso", "games/CON_01/game.iso"}},
      {"a device name before spaces",
       {{0x8000, "NUL .hack"}},
       {"_NUL .hack [GZVE01].iso"},
       {"games/_NUL .hack [GZVE01]/game.iso"}},
      {"no title and a game ID of spaces, and a title that takes the same name",
       {{0x8000, "", 0, ' ', "   ", "  "},
        {0x90000, "", 1, ' ', "   ", "  "},
        {0x120000, "Image 1"}},
       {"Image 1.iso", "Image 2 (Disc 2).iso", "Image 1 [GZVE01].iso"},
       {"games/Image 1/game.iso", "games/Image 2/disc2.iso", "games/Image 1 [GZVE01]/game.iso"}},
      {"names that differ only in case, and an image at two starts",
       {{0x8000, "Tale"}, {0x90000, "TALE"}, {0x8000, "Tale"}, {0x120000, "tale"}},
       {"Tale [GZVE01].iso", "TALE [GZVE01] (2).iso", "Tale [GZVE01].iso", "tale [GZVE01] (3).iso"},
       {"games/Tale [GZVE01]/game.iso", "games/TALE [GZVE01] (2)/game.iso",
        "games/Tale [GZVE01]/game.iso", "games/tale [GZVE01] (3)/game.iso"}},
      {"many images of one title, one of them at two starts",
       {{0x8000, "Tale"},
        {0x90000, "Tale"},
        {0x120000, "Tale"},
        {0x90000, "Tale"},
        {0x150000, "Tale", 1},
        {0x180000, "Tale"}},
       {"Tale [GZVE01].iso", "Tale [GZVE01] (2).iso", "Tale [GZVE01] (3).iso",
        "Tale [GZVE01] (2).iso", "Tale [GZVE01] (Disc 2).iso", "Tale [GZVE01] (4).iso"},
       {"games/Tale [GZVE01]/game.iso", "games/Tale [GZVE01] (2)/game.iso",
        "games/Tale [GZVE01] (3)/game.iso", "games/Tale [GZVE01] (2)/game.iso",
        "games/Tale [GZVE01]/disc2.iso", "games/Tale [GZVE01] (4)/game.iso"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NamesOf(c.table, TLayout::kLibrary), c.library) << c.name;
    EXPECT_EQ(NamesOf(c.table, TLayout::kGames), c.games) << c.name;
  }
}

// When an entry already exists at the name, the same disc is replaced, while another game, a
// revision, a folder or an input is passed over. Flat names then take the table number, as in
// tale_1.gcm. Library names count on, skipping (2) when it is taken too, and only the first name
// gone around is reported. In the games layout the first disc moves to a (2) folder while disc 2
// still goes into the original folder.
TEST(OutputNamesTest, AnExistingOutputOfAnotherDiscKeepsItsName) {
  const TDiscIdentity tale{"GZVE01", 0, 0};
  const TDiscIdentity other_game{"GALE01", 0, 0};
  const TDiscIdentity revision{"GZVE01", 0, 1};
  const struct {
    const char* name;
    TLayout layout;
    TExisting existing;
    std::vector<Image> table;
    std::vector<std::string> names;
  } cases[] = {
      {"the same disc is replaced",
       TLayout::kFlat,
       {{"tale.gcm", Disc(tale)}},
       {{0x8000, "TALE"}},
       {"tale.gcm"}},
      {"another game takes the table number",
       TLayout::kFlat,
       {{"tale.gcm", Disc(other_game)}},
       {{0x8000, "TALE"}},
       {"tale_1.gcm over tale.gcm"}},
      {"a second disc beside the first",
       TLayout::kFlat,
       {{"tale.gcm", Disc(tale)}},
       {{0x8000, "TALE", 1}},
       {"tale_disc2.gcm over tale.gcm"}},
      {"another revision, and the next name taken too",
       TLayout::kLibrary,
       {{"Tale [GZVE01].iso", Disc(revision)}, {"Tale [GZVE01] (2).iso", Disc(other_game)}},
       {{0x8000, "Tale"}, {0x90000, "Tale"}},
       {"Tale [GZVE01] (3).iso over Tale [GZVE01].iso", "Tale [GZVE01] (4).iso"}},
      {"a game's folder",
       TLayout::kGames,
       {{"games/Tale [GZVE01]/game.iso", Disc(other_game)}},
       {{0x8000, "Tale"}, {0x90000, "Tale", 1}},
       {"games/Tale [GZVE01] (2)/game.iso over games/Tale [GZVE01]/game.iso",
        "games/Tale [GZVE01]/disc2.iso"}},
      {"a folder is no other disc of the game",
       TLayout::kFlat,
       {{"tale.gcm", kFolder}},
       {{0x8000, "TALE", 1}},
       {"tale_1.gcm over tale.gcm"}},
      {"an input of the run",
       TLayout::kLibrary,
       {{"Tale [GZVE01].iso", kInput}},
       {{0x8000, "Tale"}},
       {"Tale [GZVE01] (2).iso over Tale [GZVE01].iso"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.table, c.layout, c.existing), c.names) << c.name;
}

// Names given in the first container stay taken in the second, and the second container's disc-2
// entry of the same title still gets tale_disc2.gcm.
TEST(OutputNamesTest, AreUniqueAcrossTheContainersOfARun) {
  // Each container names its own image at 0x8000 twice.
  EXPECT_EQ(NamesOfContainers({{{0x8000, "TALE"}, {0x8000, "TALE"}},
                               {{0x8000, "OTHER"}, {0x8000, "OTHER"}, {0x90000, "TALE", 1}}}),
            (std::vector<std::string>{"tale.gcm", "tale.gcm", "other.gcm", "other.gcm",
                                      "tale_disc2.gcm"}));
}

// NameAgain receives the name just given together with its holder and returns the next candidate.
// Each case asks twice, passing the last answer each time. In the flat layout an appeared holder
// adds _1 to the last name, while the library layout counts on from (2) to (3).
TEST(OutputNamesTest, ANameHeldSinceItWasGivenGivesTheNextOne) {
  const TNameHolder appeared{TNameHolder::TKind::kAppeared, {}};
  const struct {
    TLayout layout;
    std::uint8_t disc;
    TNameHolder holder;
    std::vector<std::string> names;  // given, then again twice
  } cases[] = {
      {TLayout::kFlat, 0, appeared, {"tale.gcm", "tale_1.gcm", "tale_1_1.gcm"}},
      {TLayout::kFlat, 0, Disc({"GZVE01", 1, 0}), {"tale.gcm", "tale_disc1.gcm", "tale_1.gcm"}},
      {TLayout::kLibrary,
       1,
       kInput,
       {"Tale [GZVE01] (Disc 2).iso", "Tale [GZVE01] (Disc 2) (2).iso",
        "Tale [GZVE01] (Disc 2) (3).iso"}},
  };
  for (const auto& c : cases) {
    TOutputNames names(c.layout);
    TGcmInfo info;
    // Number equals FirstNumber, so the info stands for the first listing of its image.
    info.Number = info.FirstNumber = 1;
    info.Offset = 0x8000;
    info.DiscNumber = c.disc;
    SetField(info.TitleField, c.layout == TLayout::kFlat ? "TALE" : "Tale");
    SetField(info.GameIdField, "GZVE01");
    std::vector<std::string> given{names.NameFor(info)};
    for (int again = 0; again < 2; ++again) {
      given.push_back(names.NameAgain(info, TPassedOver{given.back(), c.holder}));
    }
    EXPECT_EQ(given, c.names) << given.front();
  }
}

struct Collapse {
  const char* path;
  const char* expected;
};

// Each result ends in exactly one separator, and runs of it collapse to one, except that exactly
// two at the start are kept; three leading separators become one. The other slash character is
// left alone, so a/b with a backslash separator gives a/b followed by one backslash.
TEST(CollapseBackslashesTest, EndsInExactlyOneSeparatorAndCollapsesRuns) {
  const Collapse backslash_cases[] = {
      {"", "\\"},
      {"C:\\out", "C:\\out\\"},
      {"C:\\out\\", "C:\\out\\"},
      {"C:\\out\\\\", "C:\\out\\"},
      {"a\\\\\\\\b", "a\\b\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},  // a network path keeps its pair
      {"\\\\\\server", "\\server\\"},
      {"a/b", "a/b\\"},
      {"C:\\", "C:\\"},
  };
  for (const Collapse& c : backslash_cases) {
    EXPECT_EQ(CollapseBackslashes(c.path, '\\'), c.expected) << c.path;
  }
  const Collapse slash_cases[] = {
      {"", "/"},
      {"/", "/"},
      {"/out", "/out/"},
      {"/out//", "/out/"},
      {"//a///b", "//a/b/"},
      {"///a", "/a/"},
      {"a\\b", "a\\b/"},
  };
  for (const Collapse& c : slash_cases) {
    EXPECT_EQ(CollapseBackslashes(c.path, '/'), c.expected) << c.path;
  }
}

// A separator is added only when the directory lacks one, and the forward slashes of the relative
// name become the given separator, as the games path shows.
TEST(MakeOutputPathTest, JoinsTheDirectoryWithOneSeparator) {
  const std::string name = "my_game__part_2_.gcm";
  const struct {
    const char* directory;
    char separator;
    const char* path;
  } cases[] = {
      {"/out", '/', "/out/my_game__part_2_.gcm"},
      {"/out/", '/', "/out/my_game__part_2_.gcm"},
      {"/", '/', "/my_game__part_2_.gcm"},
      {"C:\\out", '\\', "C:\\out\\my_game__part_2_.gcm"},
      {"C:\\out\\", '\\', "C:\\out\\my_game__part_2_.gcm"},
      {"C:\\", '\\', "C:\\my_game__part_2_.gcm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeOutputPath(name, c.directory, c.separator), c.path) << c.directory;
  }
  EXPECT_EQ(MakeOutputPath("games/T [G]/game.iso", "C:\\out", '\\'),
            "C:\\out\\games\\T [G]\\game.iso");
}

}  // namespace
