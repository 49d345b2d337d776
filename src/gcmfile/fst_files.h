// The files of an image's file system table with their paths and where
// their data lies: for the junk areas of a whole disc, and to name the files
// that damage or a cut container touches.
#ifndef ZOLVANE_GCMFILE_FST_FILES_H_
#define ZOLVANE_GCMFILE_FST_FILES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "io/block_reader.h"

struct TFstFile {
  std::string path;          // its bytes as stored, "/" between folders, no leading "/"
  std::uint32_t offset = 0;  // from the image start
  std::uint32_t length = 0;
};

// The table's entries in table order, folders opened and closed around what
// they hold; names are the bytes stored, up to 255.
class TFstTreeVisitor {
 public:
  virtual ~TFstTreeVisitor() = default;
  virtual void OpenFolder(const std::string& name) = 0;
  virtual void CloseFolder() = 0;
  virtual void File(const std::string& name, std::uint32_t offset, std::uint32_t length) = 0;
};

// The system areas of the image at `image_start`, as VisitImageFiles names
// them.
std::vector<TFstFile> ImageSystemAreas(TBlockReader& reader, std::uint32_t image_start);

// Every entry of the image's table, as VisitImageFiles reads them; a folder
// costs its depth, not its path. Where the container ends, every open folder
// is closed.
void VisitImageTree(TBlockReader& reader, std::uint32_t image_start, TFstTreeVisitor& visitor);

// The system areas first (sys/boot.bin, sys/bi2.bin, sys/apploader.img,
// sys/main.dol, sys/fst.bin), then every file of the table in table order.
// Reading stops quietly where the container ends, as the counting walk does;
// other read errors raise rtl::EInOutError. A name is kept to its first 255
// bytes, the folders of a path to about 4 KiB. One file at a time, holding none: tables may hold
// millions of entries.
void VisitImageFiles(TBlockReader& reader, std::uint32_t image_start,
                     const std::function<void(const TFstFile& file)>& visit);

#endif  // ZOLVANE_GCMFILE_FST_FILES_H_
