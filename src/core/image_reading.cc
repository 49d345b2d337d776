/*
 * Turns container ranges into the image files they touch, and fills an image's result from its
 * analysis and from the damage a read finds. FilesIn walks the file table once per call, and
 * TMissingFiles caches its answer for table entries that share a start. ReadThrough copies into
 * the pipeline with no output, after which AddDamage records the sectors the image needs.
 */
#include "core/image_reading.h"

#include <algorithm>

#include "rtl/errors.h"

TFileList FilesIn(TGcmFile& container, const TGcmInfo& info, const std::vector<TByteRange>& ranges,
                  std::size_t listed) {
  TFileList list;
  try {
    container.VisitFiles(info.Offset, [&](const TFstFile& file) {
      const std::uint64_t first = std::uint64_t{info.Offset} + file.offset;
      const std::uint64_t end = first + file.length;
      // This finds the first range ending past the file's start. Because the ranges are sorted,
      // they overlap if that range starts before the file's end. For example, the range
      // [0x1000,0x2000) and a file at 0x1800 of 0x100 bytes overlap.
      const auto range = std::lower_bound(
          ranges.begin(), ranges.end(), first,
          [](const TByteRange& r, std::uint64_t position) { return r.end <= position; });
      if (file.length == 0 || range == ranges.end() || range->start >= end) return;
      if (list.first.size() < listed) list.first.push_back(file.path);
      ++list.count;
    });
  } catch (const rtl::EInOutError&) {
  }
  return list;
}

namespace {

const TFileList kNoFiles;

}  // namespace

const TFileList& TMissingFiles::Of(TGcmFile& container, const TGcmInfo& info) {
  if (info.MissingBytes == 0 || info.CutByNumber != 0) return kNoFiles;
  // Only the highest start can run past the container's end; a table may
  // name it many times.
  if (start_ != info.Offset || number_ == 0) {
    start_ = info.Offset;
    number_ = info.Number;
    files_ = FilesIn(container, info, {{container.Size(), UINT64_MAX}}, listed_);
  }
  return files_;
}

TImageResult AnalysedResult(const TGcmInfo& info, TGcmFile& container, TMissingFiles& missing) {
  TImageResult result;
  result.info = info;
  if (info.ReadErrorCode != 0) {
    result.error = ReadError(info.ReadErrorCode);
    result.headers_unreadable = true;
    return result;
  }
  result.missing_files = missing.Of(container, info);
  return result;
}

std::vector<TByteRange> MappedDamage(const TImageSettings& settings, const TGcmFile& container,
                                     const TGcmInfo& info) {
  if (settings.damage == nullptr) return {};
  const std::uint64_t size = container.Size();
  // These are the bytes the container holds from the image's start, or 0 when the image starts
  // past the end, so the span asked for never runs past the container.
  const std::uint64_t held = size > info.Offset ? size - info.Offset : 0;
  return settings.damage->UnreadableSectors(info.Offset, std::min(info.ExtractedSize, held));
}

TCopySettings CopySettingsFor(const TImageSettings& settings, const TImagePipeline& pipeline) {
  TCopySettings copy;
  copy.salvage = settings.salvage;
  copy.damage = settings.damage;
  copy.whole_size = pipeline.WholeSize();
  return copy;
}

TCopyReport ReadThrough(const TImageSettings& settings, TGcmFile& container, const TGcmInfo& info,
                        TImagePipeline& pipeline, const TCopyProgress& progress) {
  return container.CopyImage(info, pipeline.Writer(nullptr), CopySettingsFor(settings, pipeline),
                             progress);
}

void AddDamage(TImageResult& result, const TImageSettings& settings, TGcmFile& container,
               std::vector<TByteRange> needed, const TImagePipeline& pipeline) {
  if (needed.empty()) return;
  result.sector_counts =
      (settings.damage ? *settings.damage : TDamageMap::None()).CountSectors(needed);
  result.damaged_files = FilesIn(container, result.info, needed, settings.listed_files);
  if (pipeline.WholeSize() != 0) result.junk_sectors = pipeline.JunkSectors(needed);
  result.unreadable = std::move(needed);
}
