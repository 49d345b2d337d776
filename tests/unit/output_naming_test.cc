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
  const std::string expected_in_out = std::string("/out/my_game__part_2_.gcm");
  EXPECT_EQ(MakeOutputPath(info, "/out"), expected_in_out);
  EXPECT_EQ(MakeOutputPath(info, "/out/"), expected_in_out);
  EXPECT_EQ(MakeOutputPath(info, "/"), "/my_game__part_2_.gcm");
}

}  // namespace
