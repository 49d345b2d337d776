#include "gcmfile/extraction_plan.h"

#include <algorithm>

void PlanExtraction(TGcmInfo& info, std::optional<TNextImage> next, std::uint64_t container_size) {
  const std::uint64_t start = info.Offset;
  const bool cut_by_next = next && next->start < container_size;
  const std::uint64_t room_end = cut_by_next ? next->start : container_size;
  const std::uint64_t room = room_end > start ? room_end - start : 0;
  info.Room = room;
  // Past the container's end the image is written whole with zeros for
  // what is missing, so that disc tools still open it: up to the next
  // start, and never past a disc's size.
  std::uint64_t bound = room;
  if (!cut_by_next) bound = next ? next->start - start : gcm_layout::kGameCubeDiscSize;
  bound = std::max(room, std::min(bound, gcm_layout::kGameCubeDiscSize));
  const std::uint64_t total = info.TotalSize;
  info.ExtractedSize = std::max(total, std::min(info.Need(), bound));
  const bool incomplete = info.Need() > room || start + total > container_size;
  info.MissingBytes = incomplete ? std::max(info.Need(), total) - room : 0;
  info.CutByNumber = incomplete && info.Need() > room && cut_by_next ? next->number : 0;
}
