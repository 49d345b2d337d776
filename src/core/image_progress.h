// An image's progress as a copy tells it, handed on to the front end's
// callback, with its cancel flag looked at between blocks.
#ifndef ZOLVANE_CORE_IMAGE_PROGRESS_H_
#define ZOLVANE_CORE_IMAGE_PROGRESS_H_

#include <atomic>
#include <string>

#include "core/process_image.h"
#include "gcmfile/image_copy.h"

inline TCopyProgress CopyProgress(const TProgressCallback& progress,
                                  const std::atomic<bool>* cancel, const std::string& output_name) {
  return [&progress, cancel, &output_name](std::uint64_t done, std::uint64_t total) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw ECancelled();
    if (progress) progress({done, total, false, output_name});
  };
}

inline void TellFinished(const TProgressCallback& progress, const std::string& output_name) {
  if (progress) progress({0, 0, true, output_name});
}

#endif  // ZOLVANE_CORE_IMAGE_PROGRESS_H_
