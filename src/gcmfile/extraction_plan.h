// How much of the container an image takes when extracted.
#ifndef ZOLVANE_GCMFILE_EXTRACTION_PLAN_H_
#define ZOLVANE_GCMFILE_EXTRACTION_PLAN_H_

#include <cstdint>
#include <optional>

#include "gcmfile/gcm_info.h"

// The image that starts next above another in the container.
struct TNextImage {
  std::uint64_t start = 0;
  std::int32_t number = 0;  // the first table entry naming it
};

// Fills the plan of `info`, whose analysis is done: the image may fill the
// room up to the next higher start, or up to the container's end.
void PlanExtraction(TGcmInfo& info, std::optional<TNextImage> next, std::uint64_t container_size);

#endif  // ZOLVANE_GCMFILE_EXTRACTION_PLAN_H_
