// Built without whole discs, hashes and DAT files, whose options are then
// unknown: the bytes go straight to the output.
#include "core/image_pipeline.h"
#include "output/null_writer.h"

bool ReadsImageData(const TImageSettings&) {
  return false;
}

struct TImagePipeline::TState {
  TImageChecks checks;
  TNullWriter none;
};

TImagePipeline::TImagePipeline(const TImageSettings&, TGcmFile&, const TGcmInfo&)
    : state_(new TState) {}

TImagePipeline::~TImagePipeline() = default;

std::uint64_t TImagePipeline::WholeSize() const {
  return 0;
}

bool TImagePipeline::ReadsData() const {
  return false;
}

TImageSink& TImagePipeline::Writer(TImageSink* output) {
  return output != nullptr ? *output : state_->none;
}

const TImageChecks& TImagePipeline::Checks() {
  return state_->checks;
}

std::uint64_t TImagePipeline::JunkSectors(const std::vector<TByteRange>&) const {
  return 0;
}
