// The reports of the demo container's four images, as the tool prints them.
#ifndef ZOLVANE_TESTS_E2E_DEMO_REPORTS_H_
#define ZOLVANE_TESTS_E2E_DEMO_REPORTS_H_

#include <string>

namespace e2e {

// Images 2 and 4 are one image named twice in the table.
inline std::string PuzzleReport(int id) {
  // Builds the report for one of the two identical puzzle images; only the ID line takes the
  // number, so PuzzleReport(4) begins "ID.....................: #4\n" and the rest matches
  // PuzzleReport(2) byte for byte.
  return "ID.....................: #" + std::to_string(id) + "\n" +
         "Game Title.............: Puzzle Demo: Part 2?\n"
         "Start Offset...........: 0x00040000\n"
         "Main DOL size..........: 2304 byte(s)\n"
         "Files count............: 2 file(s)\n"
         "Folders count..........: 0 folder(s)\n"
         "Files size.............: 3100 byte(s)\n"
         "Apploader size.........: 7168 byte(s)\n"
         "File system table size.: 55 byte(s)\n"
         "Header total size......: 18999 byte(s)\n"
         "Total GCM size.........: 35768 byte(s)\n";
}

// Index i holds the report of image i + 1, in container order. Image 3 has an empty title and no
// files, and its total size equals its header size, 16908. Being inline, the array is one object
// across every test file that includes this header.
inline const std::string kDemoReports[] = {
    "ID.....................: #1\n"
    "Game Title.............: ZOLVANE DEMO ADVENTURE\n"
    "Start Offset...........: 0x00008000\n"
    "Main DOL size..........: 5888 byte(s)\n"
    "Files count............: 5 file(s)\n"
    "Folders count..........: 2 folder(s)\n"
    "Files size.............: 117735 byte(s)\n"
    "Apploader size.........: 7168 byte(s)\n"
    "File system table size.: 160 byte(s)\n"
    "Header total size......: 22688 byte(s)\n"
    "Total GCM size.........: 169545 byte(s)\n",
    PuzzleReport(2),
    "ID.....................: #3\n"
    "Game Title.............: \n"
    "Start Offset...........: 0x00060000\n"
    "Main DOL size..........: 256 byte(s)\n"
    "Files count............: 0 file(s)\n"
    "Folders count..........: 0 folder(s)\n"
    "Files size.............: 0 byte(s)\n"
    "Apploader size.........: 7168 byte(s)\n"
    "File system table size.: 12 byte(s)\n"
    "Header total size......: 16908 byte(s)\n"
    "Total GCM size.........: 16908 byte(s)\n",
    PuzzleReport(4),
};

// The list command's reports, each followed by an empty line.
inline std::string DemoList() {
  std::string list;
  // Appending "\n" to each report, which already ends in a newline, leaves an empty line after
  // every report, the last one included.
  for (const std::string& report : kDemoReports) list += report + "\n";
  return list;
}

}  // namespace e2e

#endif  // ZOLVANE_TESTS_E2E_DEMO_REPORTS_H_
