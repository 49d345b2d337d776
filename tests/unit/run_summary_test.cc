/*
 * Checks the text TRunSummary writes after a run. It gives the image and container totals, one
 * count for each of whole, incomplete, damaged and unreadable, and a DAT line when asked. It then
 * lists each image that is not whole or missed the DAT, cut off after kListedImages entries. Every
 * image comes from Result, a fixed record that a lambda may alter.
 */
#include "app/run_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "recording_printer.h"

namespace {

// Every image shares one game ID and title, so only the number and each case's change tell the
// listed lines apart.
TImageResult Result(int number, const std::function<void(TImageResult&)>& change = {}) {
  TImageResult result;
  result.info.Number = number;
  std::memcpy(result.info.GameIdField, "GZVE01", 6);
  std::strcpy(result.info.TitleField, "DEMO");
  if (change) change(result);
  return result;
}

// Standard error must stay empty here, so the tests need compare only standard output.
std::string Written(const TRunSummary& summary, std::size_t containers, bool dat_asked) {
  TRecordingPrinter printer;
  summary.Write(printer, containers, dat_asked);
  EXPECT_EQ(printer.err, "");
  return printer.out;
}

TEST(RunSummaryTest, CountsEachStatusInItsBucketAndNamesWhatIsNotWhole) {
  TRunSummary summary;
  const std::function<void(TImageResult&)> changes[] = {
      {},
      [](TImageResult& r) { r.skipped = true; },
      [](TImageResult& r) { r.same_as_earlier = true; },
      [](TImageResult& r) { r.info.MissingBytes = 1; },
      [](TImageResult& r) { r.checks.not_whole_reason = "x"; },
      [](TImageResult& r) {
        // Unreadable ranges alone make an image damaged; with written set it is still counted as
        // damaged but listed as salvaged.
        r.unreadable = {{0, 2048}};
      },
      [](TImageResult& r) {
        r.unreadable = {{0, 2048}};
        r.written = true;
      },
      [](TImageResult& r) {
        // An error with unreadable headers makes the one unreadable image, listed by number alone
        // with no ID or title.
        r.error = ReadError(rtl::kErrorAccessDenied);
        r.headers_unreadable = true;
      },
  };
  int number = 0;
  // The listing drops the folder, so shelf/a.gcm shows as a.gcm.
  for (const auto& change : changes) summary.Add(Result(++number, change), "shelf/a.gcm", false);
  EXPECT_EQ(summary.Images(), 8u);
  EXPECT_EQ(Written(summary, 2, false),
            "\nSummary: 8 image(s) in 2 container(s): 3 whole, 2 incomplete, 2 damaged, 1 "
            "unreadable.\n"
            "  a.gcm #4 GZVE01 \"DEMO\": incomplete\n"
            "  a.gcm #5 GZVE01 \"DEMO\": not_whole\n"
            "  a.gcm #6 GZVE01 \"DEMO\": damaged\n"
            "  a.gcm #7 GZVE01 \"DEMO\": salvaged\n"
            "  a.gcm #8: unreadable\n");
  // With no images, only the totals line is written, with no bucket counts.
  EXPECT_EQ(Written(TRunSummary(), 3, false), "\nSummary: 0 image(s) in 3 container(s).\n");
}

// A partial or missing DAT match gets a whole image listed, with its DAT verdict after the status;
// a match is counted but not listed.
TEST(RunSummaryTest, ADatMissNamesEvenAWholeImage) {
  TRunSummary summary;
  const TDatVerdict::TKind kinds[] = {TDatVerdict::TKind::kMatch, TDatVerdict::TKind::kPartial,
                                      TDatVerdict::TKind::kNone};
  int number = 0;
  for (const TDatVerdict::TKind kind : kinds) {
    summary.Add(Result(++number,
                       [&](TImageResult& r) {
                         r.checks.hashed = true;
                         r.checks.dat_asked = true;
                         r.checks.dat.kind = kind;
                       }),
                "a.gcm", false);
  }
  EXPECT_EQ(Written(summary, 1, true),
            "\nSummary: 3 image(s) in 1 container(s): 3 whole.\n"
            "DAT: 1 matched, 1 partial, 1 not found.\n"
            "  a.gcm #2 GZVE01 \"DEMO\": whole, DAT partial\n"
            "  a.gcm #3 GZVE01 \"DEMO\": whole, DAT none\n");
}

// With kListedImages + 3 incomplete images, the list stops at #100 and a last line counts the 3
// left out.
TEST(RunSummaryTest, NamesAHundredImagesThenHowManyMore) {
  TRunSummary summary;
  const std::size_t images = TRunSummary::kListedImages + 3;
  for (std::size_t i = 1; i <= images; ++i) {
    summary.Add(Result(static_cast<int>(i), [](TImageResult& r) { r.info.MissingBytes = 1; }),
                "a.gcm", false);
  }
  const std::string out = Written(summary, 1, false);
  EXPECT_NE(out.find("  a.gcm #100 GZVE01 \"DEMO\": incomplete\n  and 3 more\n"),
            std::string::npos);
  EXPECT_EQ(out.find("#101"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 13), "  and 3 more\n");
}

}  // namespace
