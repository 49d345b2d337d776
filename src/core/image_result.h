// What became of one image of a run, as a value: the listing, the test
// lines, the JSON document, the summary and the report all read this one
// record, made as the image ends and then let go.
#ifndef ZOLVANE_CORE_IMAGE_RESULT_H_
#define ZOLVANE_CORE_IMAGE_RESULT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/image_error.h"
#include "core/image_pipeline.h"
#include "core/output_naming.h"
#include "gcmfile/gcm_info.h"
#include "io/byte_range.h"
#include "rescue/damage_map.h"

// One word for an image, the first that applies in this order.
enum class TImageStatus {
  kUnreadable,     // its headers or its data could not be read
  kNotWritten,     // its output could not be written
  kDamaged,        // unreadable sectors found, nothing written
  kSalvaged,       // written with its unreadable sectors filled
  kIncomplete,     // data lies past the end of its room
  kNotWhole,       // --full could not make it a whole disc
  kSameAsEarlier,  // the same bytes as an output written earlier
  kPresent,        // --skip-existing found its disc in the output folder
  kSkipped,        // --skip-existing left the existing output
  kWhole,
};

// "whole", "not_whole", ...: the report's and the JSON document's word.
const char* StatusWord(TImageStatus status);

// Files of an image that damage touches: the first few paths (as the FST
// holds them), and how many in all.
struct TFileList {
  std::vector<std::string> first;
  std::size_t count = 0;
};

struct TImageResult {
  // The analysis: number, start, title, game ID, disc, version, sizes.
  TGcmInfo info;
  // What cost the image: a read error of the container, or the failure to
  // write its output; none when it went through. `headers_unreadable`: its
  // headers or file system table could not be read, so that it was not even
  // reported.
  std::optional<TImageError> error;
  bool headers_unreadable = false;
  // Where it went, relative to the output directory; empty when nothing was
  // written. `taken_name`: the existing output's name that a damaged copy
  // left alone (it went to its ".incomplete" name).
  std::string output_name;
  std::string taken_name;
  // Not written, as the same bytes as the earlier output now its
  // `output_name`: the name it would have taken.
  std::string name_not_taken;
  // An existing entry (an output of another disc, a folder, an input of the
  // run, another run's fresh file) that kept the name this one would have
  // taken.
  std::optional<TPassedOver> passed_over;
  bool written = false;
  bool skipped = false;
  // Its disc is in the output folder already, as `output_name`; nothing was
  // read or written.
  bool present = false;
  bool same_as_earlier = false;
  // --full, --hash and --dat.
  TImageChecks checks;
  // Container sectors that could not be read (filled with zeros, or only
  // known from --map) among those the image needs, how many of them ddrescue
  // gave up on and how many it has not finished, the files they touch, and
  // how many of them lay in a whole disc's junk, restored; no value unless
  // made whole.
  std::vector<TByteRange> unreadable;
  TSectorCounts sector_counts;
  TFileList damaged_files;
  std::optional<std::uint64_t> junk_sectors;
  // The files that lie past the container's end.
  TFileList missing_files;
  // Written as a tree: its entries written under another name than the
  // table's (the table's path, the path written, from the tree's folder), and
  // those that could not be written (the table's path, why).
  std::vector<std::pair<std::string, std::string>> renamed_entries;
  std::vector<std::pair<std::string, std::string>> unwritten_entries;
};

TImageStatus StatusOf(const TImageResult& result);

// What a given DAT file says of an image's hashes.
enum class TDatResult {
  kNotAsked,  // no DAT, or nothing hashed
  kMatch,
  kPartial,  // a rom of its size with some of its hashes
  kNone,
};
TDatResult DatResultOf(const TImageResult& result);
// "match", "partial", "none", or empty: the report's word.
const char* DatWord(TDatResult result);

// True when the image counts against the run's exit code: not whole, or
// without a match in a given DAT.
bool IsDamage(const TImageResult& result);
// The same, the DAT aside: the image itself is not whole.
bool IsImageDamage(const TImageResult& result);

// A DAT was given and the image is not in it.
bool MissesDat(const TImageResult& result);
// ... and only its bytes as written, short of a whole disc, were looked for:
// a DAT lists whole discs.
bool MissesDatAsPartOfADisc(const TImageResult& result);

#endif  // ZOLVANE_CORE_IMAGE_RESULT_H_
