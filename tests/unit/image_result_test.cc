/*
 * Checks that an image result's single status word follows a fixed precedence when several of its
 * fields are set at once, and that damage is judged apart from that word.
 */
#include "core/image_result.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageResultTest, TheFirstStatusThatAppliesNamesTheImage) {
  // Starts from a default TImageResult and lets each case set only the fields it needs, so every
  // other field keeps its default.
  const auto make = [](auto change) {
    TImageResult result;
    change(result);
    return result;
  };
  // Each case mixes the fields of its own word with fields that belong to words further down, so a
  // wrong precedence changes the word.
  const struct {
    const char* word;
    TImageResult result;
    bool damage;
  } cases[] = {
      {"whole", make([](TImageResult&) {}), false},
      {"unreadable", make([](TImageResult& r) {
         // An error outranks missing bytes: the word is unreadable, not incomplete.
         r.error = ReadError(rtl::kErrorAccessDenied);
         r.info.MissingBytes = 1;
       }),
       true},
      {"damaged", make([](TImageResult& r) {
         r.unreadable = {{0, 2048}};
         r.info.MissingBytes = 1;
       }),
       true},
      {"salvaged", make([](TImageResult& r) {
         // Unreadable ranges in an image that was still written read as salvaged, and they still
         // count as damage.
         r.unreadable = {{0, 2048}};
         r.written = true;
       }),
       true},
      {"incomplete", make([](TImageResult& r) {
         r.info.MissingBytes = 1;
         r.checks.not_whole_reason = "no GameCube magic word";
         r.skipped = true;
       }),
       true},
      {"not_whole", make([](TImageResult& r) { r.checks.not_whole_reason = "x"; }), true},
      {"same_as_earlier", make([](TImageResult& r) {
         // same_as_earlier outranks skipped, and neither one is damage.
         r.same_as_earlier = true;
         r.skipped = true;
       }),
       false},
      {"skipped", make([](TImageResult& r) {
         r.skipped = true;
         r.checks.dat_asked = true;
       }),
       false},
      {"whole", make([](TImageResult& r) { r.checks.dat_asked = true; }), true},
      {"whole", make([](TImageResult& r) {
         // A DAT lookup that was asked for but gave no verdict keeps the word whole yet counts as
         // damage; a match clears the damage and a partial match does not.
         r.checks.dat_asked = true;
         r.checks.dat = {TDatVerdict::TKind::kMatch, "Tale (USA)", {}};
       }),
       false},
      {"whole", make([](TImageResult& r) {
         r.checks.dat_asked = true;
         r.checks.dat = {TDatVerdict::TKind::kPartial, "Tale (USA)", {"MD5"}};
       }),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(StatusWord(StatusOf(c.result)), c.word);
    EXPECT_EQ(IsDamage(c.result), c.damage) << c.word;
  }
}

}  // namespace
