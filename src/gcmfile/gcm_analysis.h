// The analysis of one GameCube image: its headers read once, its file system
// table walked, its record filled. Positions inside the image are 32-bit sums
// of the image start and an offset, wrapping modulo 2^32 like the sizes.
#ifndef ZOLVANE_GCMFILE_GCM_ANALYSIS_H_
#define ZOLVANE_GCMFILE_GCM_ANALYSIS_H_

#include <cstdint>

#include "disc/gcm_layout.h"
#include "gcmfile/fst_walk.h"
#include "gcmfile/gcm_info.h"
#include "io/block_reader.h"

// An image's headers, read once.
struct TGcmHeader {
  gcm_layout::TDiscHeader disc;
  gcm_layout::TApploaderHeader apploader;
};

TGcmHeader ReadHeader(TBlockReader& reader, std::uint32_t image_start);
gcm_layout::TDolHeader ReadDolHeader(TBlockReader& reader, std::uint32_t image_start,
                                     const TGcmHeader& header);

std::uint32_t GetDolSize(const gcm_layout::TDolHeader& dol);
// The end of the main DOL's last section, from the image start.
std::uint64_t GetDolEnd(const TGcmHeader& header, const gcm_layout::TDolHeader& dol);
std::uint32_t GetFstSize(const TGcmHeader& header);
std::uint32_t GetApploaderSize(const TGcmHeader& header);
std::uint32_t GetHeaderSize(const TGcmHeader& header);
std::uint32_t GetStringTablePos(TBlockReader& reader, std::uint32_t image_start,
                                std::uint32_t fst_offset);

// Lays the image's files out one behind the other from the end of its file
// system table, in table order: the counts, the sizes and the end of the
// data the table points at go into `info`.
void ScanFst(TBlockReader& reader, TFstWalker& walker, std::uint32_t image_start,
             const TGcmHeader& header, TImageAnalysis& info);

// The analysis of the image at `image_start`, its Number not yet set. Raises
// rtl::EInOutError where its headers cannot be read.
TImageAnalysis AnalyseImage(TBlockReader& reader, TFstWalker& walker, std::uint32_t image_start);

#endif  // ZOLVANE_GCMFILE_GCM_ANALYSIS_H_
