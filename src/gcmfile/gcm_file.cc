#include "gcmfile/gcm_file.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "gcmfile/big_endian.h"
#include "gcmfile/extraction_plan.h"
#include "gcmfile/gcm_analysis.h"
#include "rtl/errors.h"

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
  for (;; ++index) {
    std::uint32_t image_start = 0;
    try {
      image_start = format_->image_start(reader_, index);
    } catch (const rtl::EInOutError& error) {
      table_error_code_ = error.Code();
      break;
    }
    if (image_start == 0) break;
    if (analysed_.count(image_start) != 0 || unreadable_.count(image_start) != 0) continue;
    const auto number = static_cast<std::int32_t>(index + 1);
    try {
      if (HeadersInBadArea(image_start)) {
        unreadable_.emplace(image_start, std::make_pair(kErrorInsideBadArea, number));
        continue;
      }
      TImageAnalysis image = AnalyseImage(reader_, walker_, image_start);
      image.Number = number;
      analysed_.emplace(image_start, image);
    } catch (const rtl::EInOutError& error) {
      unreadable_.emplace(image_start, std::make_pair(error.Code(), number));
    }
  }
  FList.count_ = index;
  container_size_ = FFile->Size();
  listed_ = true;
  return FList;
}

bool TGcmFile::HeadersInBadArea(std::uint32_t start) {
  if (damage_ == nullptr) return false;
  // The headers up to the apploader's, then the table they point at.
  if (damage_->IsUnreadable(start, gcm_layout::kApploaderBodyOffset)) return true;
  const TGcmHeader header = ReadHeader(reader_, start);
  const std::uint32_t fst = start + BigEndianToUInt(header.disc.fst_offset);
  return damage_->IsUnreadable(fst, std::max<std::uint32_t>(GetFstSize(header), 1));
}

std::optional<TNextImage> TGcmFile::NextImageAfter(std::uint32_t start) const {
  std::optional<TNextImage> next;
  if (const auto higher = analysed_.upper_bound(start); higher != analysed_.end()) {
    next = TNextImage{higher->first, higher->second.Number};
  }
  const auto unreadable = unreadable_.upper_bound(start);
  if (unreadable != unreadable_.end() && (!next || unreadable->first < next->start)) {
    next = TNextImage{unreadable->first, unreadable->second.second};
  }
  return next;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  const std::uint32_t start = format_->image_start(reader_, index);
  const auto image = analysed_.find(start);
  if (image == analysed_.end()) {
    const auto unreadable = unreadable_.find(start);
    if (unreadable == unreadable_.end()) throw std::out_of_range("no image at this table entry");
    TGcmInfo info;
    info.Number = static_cast<std::int32_t>(index + 1);
    info.Offset = start;
    info.ReadErrorCode = unreadable->second.first;
    return info;
  }
  TGcmInfo info{image->second};
  info.Offset = image->first;
  PlanExtraction(info, NextImageAfter(start), container_size_);
  info.Number = static_cast<std::int32_t>(index + 1);
  return info;
}
