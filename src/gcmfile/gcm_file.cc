#include "gcmfile/gcm_file.h"

#include <iterator>
#include <stdexcept>

#include "gcmfile/extraction_plan.h"
#include "gcmfile/gcm_analysis.h"

TGcmInfo TGcmList::operator[](std::size_t index) const {
  return file_->RecordAt(index);
}

TGcmFile::TGcmFile(const std::string& file_name)
    : TGcmFile(std::make_unique<TFileSource>(file_name)) {}

TGcmFile::TGcmFile(std::unique_ptr<TByteSource> source)
    : FFile(std::move(source)), reader_(*FFile), walker_(reader_) {
  FList.file_ = this;
}

bool TGcmFile::IsMultiBoot() {
  format_ = RecogniseContainer(reader_);
  return format_ != nullptr;
}

const TGcmList& TGcmFile::GetGcmList() {
  if (listed_) return FList;
  if (format_ == nullptr && !IsMultiBoot()) throw std::logic_error("not a container");
  std::size_t index = 0;
  for (std::uint32_t image_start; (image_start = format_->image_start(reader_, index)) != 0;
       ++index) {
    if (analysed_.count(image_start) != 0) continue;
    TImageAnalysis image = AnalyseImage(reader_, walker_, image_start);
    image.Number = static_cast<std::int32_t>(index + 1);
    analysed_.emplace(image_start, image);
  }
  FList.count_ = index;
  container_size_ = FFile->Size();
  listed_ = true;
  return FList;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  const auto image = analysed_.find(format_->image_start(reader_, index));
  if (image == analysed_.end()) throw std::out_of_range("no image at this table entry");
  TGcmInfo info{image->second};
  info.Offset = image->first;
  std::optional<TNextImage> next;
  if (const auto higher = std::next(image); higher != analysed_.end()) {
    next = TNextImage{higher->first, higher->second.Number};
  }
  PlanExtraction(info, next, container_size_);
  info.Number = static_cast<std::int32_t>(index + 1);
  return info;
}
