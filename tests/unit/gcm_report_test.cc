/*
 * Checks the label and value of each line that GcmReportLines builds from a TGcmInfo and a title.
 * Text joins every line into one string so that a whole report can be compared at once. The other
 * tests pick single lines by index, from 0 for the ID up to 10 for the total GCM size.
 */
#include "app/gcm_report.h"

#include <gtest/gtest.h>

#include "record_fields.h"

namespace {

std::string Text(const TGcmInfo& info) {
  std::string text;
  // Each label already ends in its dots and ": ", so joining it with the value gives the finished
  // row.
  for (const TReportLine& line : GcmReportLines(info, info.Title()))
    text += std::string(line.label) + line.value + "\n";
  return text;
}

TEST(GcmReportTest, ShowsEveryFieldInItsFormat) {
  TGcmInfo info;
  info.Number = 2;
  SetField(info.TitleField, "DEMO DISC");
  info.Offset = 77758464;
  info.DolSize = 2097152;
  info.FilesCount = 118;
  info.FoldersCount = 9;
  info.FilesSize = 187236352;
  info.ApploaderSize = 7208;
  info.FstSize = 4660;
  info.HeaderSize = 2405940;
  info.TotalSize = 189661184;
  // Nine folders are reported as eight, one fewer than the field. The offset 77758464 is shown as
  // zero-padded uppercase hex, 0x04A28000.
  EXPECT_EQ(Text(info),
            "ID.....................: #2\n"
            "Game Title.............: DEMO DISC\n"
            "Start Offset...........: 0x04A28000\n"
            "Main DOL size..........: 2097152 byte(s)\n"
            "Files count............: 118 file(s)\n"
            "Folders count..........: 8 folder(s)\n"
            "Files size.............: 187236352 byte(s)\n"
            "Apploader size.........: 7208 byte(s)\n"
            "File system table size.: 4660 byte(s)\n"
            "Header total size......: 2405940 byte(s)\n"
            "Total GCM size.........: 189661184 byte(s)\n");
}

TEST(GcmReportTest, PrintsExtremeValuesWithoutJudgingThem) {
  TGcmInfo info;
  info.Number = 1;
  info.Offset = 0x80000000u;
  info.DolSize = 0xFFFFFFFFu;
  // The file count stays signed and prints as -1, while a DolSize of 0xFFFFFFFF prints unsigned as
  // 4294967295. With FoldersCount 0, one less gives -1 folder(s). No title field was set, so the
  // title line is empty.
  info.FilesCount = -1;
  info.FoldersCount = 0;
  info.TotalSize = 4294967295;
  auto lines = GcmReportLines(info, info.Title());
  EXPECT_EQ(lines[0].value, "#1");
  EXPECT_EQ(lines[1].value, "");
  EXPECT_EQ(lines[2].value, "0x80000000");
  EXPECT_EQ(lines[3].value, "4294967295 byte(s)");
  EXPECT_EQ(lines[4].value, "-1 file(s)");
  EXPECT_EQ(lines[5].value, "-1 folder(s)");
  EXPECT_EQ(lines[10].value, "4294967295 byte(s)");

  info.Offset = 0;
  info.FoldersCount = 1;  // the root alone
  lines = GcmReportLines(info, info.Title());
  EXPECT_EQ(lines[2].value, "0x00000000");
  EXPECT_EQ(lines[5].value, "0 folder(s)");

  info.FoldersCount = INT32_MIN;  // the subtraction wraps instead of overflowing
  EXPECT_EQ(GcmReportLines(info, info.Title())[5].value, "2147483647 folder(s)");
}

TEST(GcmReportTest, EveryLabelIs25Characters) {
  // A default TGcmInfo with an empty title still gives 25-character labels, so the width does not
  // depend on the values.
  for (const TReportLine& line : GcmReportLines(TGcmInfo{}, ""))
    EXPECT_EQ(std::string(line.label).size(), 25u);
}

}  // namespace
