// An image's file system written as a folder, as disc tools lay a GameCube
// disc out: sys/ with its system areas, files/ with every file and folder of
// its table under a name safe on every system.
#ifndef ZOLVANE_CORE_IMAGE_TREE_H_
#define ZOLVANE_CORE_IMAGE_TREE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/image_settings.h"
#include "gcmfile/gcm_file.h"
#include "gcmfile/image_copy.h"

struct TTreeWritten {
  // Entries written under another name than the table's: the path in the
  // table (decoded, "/" between folders, from files/) and the path written,
  // from the tree's folder.
  std::vector<std::pair<std::string, std::string>> renamed;
  // Entries that could not be written: their path in the table, and why.
  std::vector<std::pair<std::string, std::string>> unwritten;
  // Files left out because their data lies in a bad area, when salvaging.
  std::uint64_t damaged = 0;
};

// Writes `image` into `root`, an empty folder of its own: every name made
// safe, twins without regard to case told apart by " (2)", " (3)"... before
// the extension, each file made new (never through a link, never over an
// entry). A file whose data cannot be read raises EImageReadError, or, when
// the settings salvage, is left out. Failures to write raise
// rtl::EInOutError; a name or a depth that the system refuses is only that
// entry's failure. `progress` counts the bytes of the files.
TTreeWritten WriteImageTree(TGcmFile& container, const TGcmInfo& image,
                            const TImageSettings& settings, const std::string& root,
                            const TCopyProgress& progress);

// The name that a tree takes from an image's output name: without its
// extension.
std::string TreeName(const std::string& output_name);

#endif  // ZOLVANE_CORE_IMAGE_TREE_H_
