#include "gcmfile/extraction_plan.h"

#include <algorithm>

void PlanExtraction(TGcmInfo& info, std::optional<TNextImage> next, std::uint64_t container_size) {
  const std::uint64_t start = info.Offset;
  const bool cut_by_next = next && next->start < container_size;
  const std::uint64_t room_end = cut_by_next ? next->start : container_size;
  const std::uint64_t room = room_end > start ? room_end - start : 0;
  const std::uint64_t total = info.TotalSize;
  info.ExtractedSize = std::max(total, std::min(info.Need(), room));
  const bool incomplete = info.Need() > room || start + total > container_size;
  info.MissingBytes = incomplete ? std::max(info.Need(), total) - room : 0;
  info.CutByNumber = incomplete && info.Need() > room && cut_by_next ? next->number : 0;
}
