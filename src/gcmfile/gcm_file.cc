#include "gcmfile/gcm_file.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "gcmfile/extraction_plan.h"
#include "gcmfile/gcm_analysis.h"
#include "io/byte_order.h"
#include "rtl/errors.h"

TGcmInfo TGcmList::operator[](std::size_t index) const {
  return file_->RecordAt(index);
}

std::size_t TGcmList::distinct_size() const {
  return file_->index_.size();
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
    index_.Add(image_start, static_cast<std::int32_t>(index + 1));
  }
  index_.Finish();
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

const TGcmFile::TAnalysed& TGcmFile::AnalysedAt(std::uint32_t start) {
  for (const TAnalysed& recent : recent_) {
    if (recent.start == start) return recent;
  }
  TAnalysed& slot = recent_[next_recent_];
  next_recent_ = (next_recent_ + 1) % recent_.size();
  slot = TAnalysed{};
  try {
    if (HeadersInBadArea(start)) {
      slot.read_error_code = kErrorInsideBadArea;
    } else {
      slot.analysis = AnalyseImage(reader_, walker_, start);
    }
  } catch (const rtl::EInOutError& error) {
    slot.read_error_code = error.Code();
  }
  slot.start = start;
  return slot;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  const std::uint32_t start = format_->image_start(reader_, index);
  const TAnalysed& analysed = AnalysedAt(start);
  TGcmInfo info{analysed.analysis};
  info.Offset = start;
  info.ReadErrorCode = analysed.read_error_code;
  if (info.ReadErrorCode == 0) PlanExtraction(info, index_.NextAfter(start), container_size_);
  info.Number = static_cast<std::int32_t>(index + 1);
  const TImageIndex::TEntries entries = index_.EntriesOf(start);
  info.FirstNumber = entries.first;
  info.NamedAgain = entries.named_again;
  return info;
}
