// What is done with each image, as plain values: the command line fills this
// from its options, another front end from its own controls.
#ifndef ZOLVANE_CORE_IMAGE_SETTINGS_H_
#define ZOLVANE_CORE_IMAGE_SETTINGS_H_

#include <cstddef>

#include "core/output_naming.h"
#include "output/writer_factory.h"
#include "rescue/damage_map.h"

class TDatFile;

// Results name at most this many damaged or missing files of an image,
// unless asked for more.
constexpr std::size_t kListedFiles = 10;

struct TImageSettings {
  bool full = false;  // each image as a whole GameCube disc, its junk restored
  bool hash = false;  // CRC32, MD5 and SHA-1 of the bytes as written
  // The DAT file the hashes are checked against (it implies hashing); null
  // without one.
  const TDatFile* dat = nullptr;
  // Unreadable sectors are filled and reported instead of costing the image.
  bool salvage = false;
  // The container's bad areas (a rescue's mapfile); null without one.
  const TDamageMap* damage = nullptr;
  const TOutputFormat* format = &IsoFormat();
  TWriterSettings writer;
  TLayout layout = TLayout::kFlat;
  // The image's files as a folder, in place of the image.
  bool files = false;
  // A disc that the output folder holds already, under any name, is not
  // written again, and an output whose name exists is left alone.
  bool skip_existing = false;
  // Each copy's bytes are known by their CRC32 too, hashed or not, so that
  // one disc on two containers of a run is written once.
  bool compare_copies = false;
  // How many damaged and missing files a result names.
  std::size_t listed_files = kListedFiles;
};

#endif  // ZOLVANE_CORE_IMAGE_SETTINGS_H_
