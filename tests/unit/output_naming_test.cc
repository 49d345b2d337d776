#include "app/output_naming.h"

#include <gtest/gtest.h>

namespace {

TEST(MakeGcmFileNameTest, ReplacesForbiddenCharactersAndSpacesAndLowersAToZ) {
  const std::pair<const char*, const char*> cases[] = {
      {"MY GAME: PART 2?", "my_game__part_2_.gcm"},
      {"A/B \"C\" <D>", "a_b__c___d_.gcm"},
      {"Cat & Mouse", "cat_&_mouse.gcm"},
      {"\xC9"
       "COLE",
       "\xC9"
       "cole.gcm"},
      {"", ".gcm"},
      {"a\\b|c*d", "a_b_c_d.gcm"},
      {"..", "...gcm"},
      {"tab\there", "tab\there.gcm"},
      {"GAME:X", "game_x.gcm"},
      {"game?x", "game_x.gcm"},
      {"Game x", "game_x.gcm"},
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(MakeGcmFileName(title), name) << title;
}

TEST(MakeOutputPathTest, JoinsTheDirectoryWithOneSeparator) {
  TGcmInfo info;
  info.Title = "MY GAME: PART 2?";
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
    EXPECT_EQ(MakeOutputPath(info, c.directory, c.separator), c.path) << c.directory;
  }
}

}  // namespace
