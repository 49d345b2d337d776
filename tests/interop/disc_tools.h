// Debian's GameCube disc tools, run as independent checkers: dolphin-tool
// composes images from disc folders and verifies images, wit lists and
// extracts them.
#ifndef ZOLVANE_TESTS_INTEROP_DISC_TOOLS_H_
#define ZOLVANE_TESTS_INTEROP_DISC_TOOLS_H_

#include <cstdint>
#include <map>
#include <string>

#include "fixture/gcm_fixture.h"

namespace interop {

// The tool's path, or "" when it is not installed.
std::string DolphinTool();
std::string Wit();
std::string Ddrescue();  // GNU ddrescue, which writes mapfiles

// Writes `image` as dolphin-tool's extracted-disc folder: sys/boot.bin,
// bi2.bin, apploader.img and main.dol (the fixture's headers), and files/
// with the image's table as folders and files of patterned bytes.
void WriteDiscFolder(const fixture::GcmImage& image, const std::string& folder);

// `dolphin-tool convert` of a disc folder into a plain image; `user` keeps
// its settings. Returns dolphin-tool's complaint, or "" on success.
std::string ComposeImage(const std::string& folder, const std::string& image,
                         const std::string& user);

// `dolphin-tool verify`: the summaries of the problems of high severity, or
// what went wrong running it; "" for an acceptable image.
std::string SevereProblems(const std::string& image, const std::string& user);

// One disc as `wit files` sees it.
struct WitListing {
  std::uint32_t files = 0;    // under files/
  std::uint32_t folders = 0;  // under files/, without files/ itself
  std::uint64_t files_size = 0;
  std::map<std::string, std::uint64_t> sizes;  // every entry by path, sys/ included
  // The end of the data that the disc's header and table point at.
  std::uint64_t need = 0;
  std::string error;  // wit's complaint, "" when it listed the disc
};
WitListing ListWithWit(const std::string& image);

// Every regular file below `root` (relative path to bytes) and every folder
// (relative path ending in "/", empty content).
std::map<std::string, std::string> ReadTree(const std::string& root);

// `wit extract` of `image` into `into`; "" on success, else wit's complaint.
std::string ExtractWithWit(const std::string& image, const std::string& into);

}  // namespace interop

#endif  // ZOLVANE_TESTS_INTEROP_DISC_TOOLS_H_
