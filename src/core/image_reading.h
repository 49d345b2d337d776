// What the commands learn of an image beyond its analysis: the files that
// damage touches, and its bytes read through the pipeline without writing.
#ifndef ZOLVANE_CORE_IMAGE_READING_H_
#define ZOLVANE_CORE_IMAGE_READING_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image_pipeline.h"
#include "core/image_result.h"
#include "gcmfile/image_copy.h"

// The files whose data overlaps one of the sorted container `ranges` (the
// first `listed` of them, and how many), read one at a time, so that a table
// of millions of entries costs no memory; none where the table cannot be
// read.
TFileList FilesIn(TGcmFile& container, const TGcmInfo& info, const std::vector<TByteRange>& ranges,
                  std::size_t listed = kListedFiles);

// The files that the container's end cuts from the images of one container,
// kept for the table entries that repeat an image.
class TMissingFiles {
 public:
  explicit TMissingFiles(std::size_t listed = kListedFiles) : listed_(listed) {}
  // Empty for an image that its own room holds, or that the next image cuts.
  const TFileList& Of(TGcmFile& container, const TGcmInfo& info);

 private:
  std::uint32_t start_ = 0;
  std::int32_t number_ = 0;  // 0 before the first
  TFileList files_;
  std::size_t listed_;
};

// The result of an image as its analysis gives it, before anything is read
// or written: its identity, the read error of its headers, what it misses.
TImageResult AnalysedResult(const TGcmInfo& info, TGcmFile& container, TMissingFiles& missing);

// The bad areas of the map that the image's data lies in, as a listing
// judges a rescue before anything is read.
std::vector<TByteRange> MappedDamage(const TImageSettings& settings, const TGcmFile& container,
                                     const TGcmInfo& info);

// How the run's copies read the container.
TCopySettings CopySettingsFor(const TImageSettings& settings, const TImagePipeline& pipeline);

// Reads the image through `pipeline` as a copy would, keeping nothing: for
// the hashes. Raises EImageReadError where the container cannot be read.
TCopyReport ReadThrough(const TImageSettings& settings, TGcmFile& container, const TGcmInfo& info,
                        TImagePipeline& pipeline, const TCopyProgress& progress);

// The damage of the sorted sectors `needed` (those of the image's unreadable
// ones that it needs: elsewhere they damage no file) in `result`, told apart
// as --map tells them, the files they touch (as many as the settings list),
// and its junk sectors restored when the pipeline made a whole disc.
void AddDamage(TImageResult& result, const TImageSettings& settings, TGcmFile& container,
               std::vector<TByteRange> needed, const TImagePipeline& pipeline);

#endif  // ZOLVANE_CORE_IMAGE_READING_H_
