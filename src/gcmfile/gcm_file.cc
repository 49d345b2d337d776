#include "gcmfile/gcm_file.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "disc/image_header.h"
#include "gcmfile/extraction_plan.h"
#include "gcmfile/gcm_analysis.h"
#include "io/byte_order.h"
#include "io/range_set.h"
#include "rescue/sector_scan.h"
#include "rtl/errors.h"

namespace {

// Where a scan looks for images: the table's 32-bit starts reach no further.
constexpr std::uint64_t kScanLimit = std::uint64_t{1} << 32;

}  // namespace

TGcmInfo TGcmList::operator[](std::size_t index) const {
  return file_->RecordAt(index);
}

std::size_t TGcmList::distinct_size() const {
  return file_->index_.size();
}

TGcmFile::TGcmFile(const std::string& file_name)
    : TGcmFile(std::make_unique<TFileSource>(file_name)) {}

TGcmFile::TGcmFile(std::unique_ptr<TByteSource> source)
    : FFile(std::move(source)), reader_(*FFile), walker_(reader_), container_size_(FFile->Size()) {
  FList.file_ = this;
}

bool TGcmFile::IsMultiBoot() {
  const TDamageMap& damage = Damage();
  head_error_code_ = damage.ReadErrorOf(0, LongestContainerMagic());
  if (head_error_code_ != 0) return false;
  format_ = RecogniseContainer(reader_);
  return format_ != nullptr;
}

int TGcmFile::WalkTable(const std::function<void(std::uint32_t start, std::size_t index)>& add) {
  const TDamageMap& damage = Damage();
  for (std::size_t index = 0;; ++index) {
    const TByteRange entry = format_->EntryAt(index);
    if (const int code = damage.ReadErrorOf(entry.start, entry.Size()); code != 0) return code;
    std::uint32_t image_start = 0;
    try {
      image_start = format_->ImageStart(reader_, index);
    } catch (const rtl::EInOutError& error) {
      return error.Code();
    }
    if (image_start == 0) return 0;
    add(image_start, index);
  }
}

const TGcmList& TGcmFile::GetGcmList() {
  if (listed_) return FList;
  container_size_ = FFile->Size();
  if (scan_) {
    ScanImages();
  } else {
    if (format_ == nullptr && !IsMultiBoot()) throw std::logic_error("not a container");
    std::size_t count = 0;
    table_error_code_ = WalkTable([&](std::uint32_t start, std::size_t index) {
      index_.Add(start, static_cast<std::int32_t>(index + 1));
      count = index + 1;
    });
    index_.Finish();
    FList.count_ = count;
  }
  listed_ = true;
  return FList;
}

void TGcmFile::ScanImages() {
  // Inside an image too: packed by their total size, images whose files lie
  // further on start inside the one before, which is then cut at the next
  // start as a table's overlapping images are.
  ScanSectors(*FFile, Damage(), std::min(container_size_, kScanLimit), kHeaderTestSize,
              [&](std::uint64_t position, const std::uint8_t* bytes) {
                if (!LooksLikeImageHeader(bytes)) return;
                const auto start = static_cast<std::uint32_t>(position);
                scanned_.push_back(start);
                index_.Add(start, static_cast<std::int32_t>(scanned_.size()));
              });
  index_.Finish();
  FList.count_ = scanned_.size();
  // The table, where it can be read, tells what the scan may have missed;
  // a magic that cannot be read is no error, as the scan needs none.
  try {
    if (format_ == nullptr && !IsMultiBoot()) return;
  } catch (const rtl::EInOutError&) {
    return;
  }
  TImageIndex table;
  WalkTable([&](std::uint32_t start, std::size_t index) {
    table.Add(start, static_cast<std::int32_t>(index + 1));
  });
  table.Finish();
  comparison_.table_read = true;
  comparison_.table_starts = table.size();
  comparison_.same_starts = table.size() == scanned_.size();
  auto scanned = scanned_.begin();
  for (auto next = table.NextAfter(0); comparison_.same_starts && next; ++scanned) {
    comparison_.same_starts = *scanned == next->start;
    next = table.NextAfter(static_cast<std::uint32_t>(next->start));
  }
}

int TGcmFile::HeadersReadError(std::uint32_t start) {
  if (damage_ == nullptr) return 0;
  // The headers up to the apploader's, then the DOL's header and the table
  // that they point at.
  if (const int code = damage_->ReadErrorOf(start, gcm_layout::kApploaderBodyOffset)) return code;
  const TGcmHeader header = ReadHeader(reader_, start);
  const std::uint32_t dol = start + BigEndianToUInt(header.disc.dol_offset);
  if (const int code = damage_->ReadErrorOf(dol, gcm_layout::kDolHeaderBytes)) return code;
  const std::uint32_t fst = start + BigEndianToUInt(header.disc.fst_offset);
  return damage_->ReadErrorOf(fst, std::max<std::uint32_t>(GetFstSize(header), 1));
}

void TGcmFile::VisitImageAreas(std::uint32_t start,
                               const std::function<void(TByteRange area)>& add) {
  const TAnalysed& analysed = AnalysedAt(start);
  if (analysed.read_error_code != 0) {
    // Where its headers lie, as far as they tell, so that the next round
    // can read the rest.
    add({start, std::uint64_t{start} + gcm_layout::kApploaderBodyOffset});
    if (damage_ != nullptr && damage_->IsUnreadable(start, gcm_layout::kApploaderBodyOffset)) {
      return;
    }
    try {
      const TGcmHeader header = ReadHeader(reader_, start);
      const std::uint32_t dol = start + BigEndianToUInt(header.disc.dol_offset);
      const std::uint32_t fst = start + BigEndianToUInt(header.disc.fst_offset);
      add({dol, std::uint64_t{dol} + gcm_layout::kDolHeaderBytes});
      add({fst, std::uint64_t{fst} + std::max<std::uint32_t>(GetFstSize(header), 1)});
    } catch (const rtl::EInOutError&) {
      // The headers end with the container.
    }
    return;
  }
  const std::uint64_t end =
      start + std::min<std::uint64_t>(analysed.analysis.Need(), gcm_layout::kGameCubeDiscSize);
  try {
    VisitImageFiles(reader_, start, [&](const TFstFile& file) {
      const std::uint64_t first = std::uint64_t{start} + file.offset;
      add({first, std::min(first + file.length, end)});
    });
  } catch (const rtl::EInOutError&) {
    // The files up to the one that cannot be read.
  }
}

void TGcmFile::VisitNeededAreas(const std::function<void(TByteRange area)>& add) {
  const TDamageMap& damage = Damage();
  // The head up to where it stops, and the bad area it stops at.
  const auto add_head = [&](TByteRange stop) {
    add({0, stop.end});
    const TByteRange bad = damage.NextBadArea(stop.start);
    if (bad.start < stop.end) add(bad);
  };
  // A scan learns here whether the head can be read.
  if (scan_) GetGcmList();
  if (head_error_code_ != 0) {
    add_head({0, LongestContainerMagic()});
    // The images that a scan found need their areas all the same: a head
    // that stays lost costs none of them.
    if (!scan_) return;
  } else if (format_ != nullptr) {
    std::size_t entries = 0;
    WalkTable([&](std::uint32_t, std::size_t index) { entries = index + 1; });
    add_head(format_->EntryAt(entries));
  } else if (!scan_) {
    return;
  }
  GetGcmList();
  if (scan_) {
    for (const std::uint32_t start : scanned_) VisitImageAreas(start, add);
    return;
  }
  for (auto next = index_.NextAfter(0); next;
       next = index_.NextAfter(static_cast<std::uint32_t>(next->start))) {
    VisitImageAreas(static_cast<std::uint32_t>(next->start), add);
  }
}

std::vector<TByteRange> TGcmFile::NeededSectors(const TGcmInfo& info,
                                                const std::vector<TByteRange>& sectors) {
  std::vector<TByteRange> needed;
  if (sectors.empty()) return needed;
  TRangeSet touched;
  VisitImageAreas(info.Offset, [&](TByteRange area) {
    // The sectors it touches, whole, among the damaged ones.
    const std::uint64_t first = SectorFloor(area.start);
    const std::uint64_t reach = SectorCeil(area.end);
    auto sector = std::lower_bound(
        sectors.begin(), sectors.end(), first,
        [](const TByteRange& range, std::uint64_t position) { return range.end <= position; });
    for (; sector != sectors.end() && sector->start < reach; ++sector) {
      touched.Add(
          {SectorFloor(std::max(sector->start, first)), SectorCeil(std::min(sector->end, reach))});
    }
  });
  // Cut back to the damaged bytes: areas were rounded out to sectors.
  const std::vector<TByteRange>& areas = touched.Ranges();
  auto area = areas.begin();
  for (const TByteRange& sector : sectors) {
    while (area != areas.end() && area->end <= sector.start) ++area;
    for (auto cut = area; cut != areas.end() && cut->start < sector.end; ++cut) {
      AppendRange(needed, {std::max(cut->start, sector.start), std::min(cut->end, sector.end)});
    }
  }
  return needed;
}

std::vector<TDiscExtent> TGcmFile::JunkAreas(const TGcmInfo& info) {
  std::vector<TDiscExtent> data;
  VisitFiles(info.Offset, [&](const TFstFile& file) {
    data.push_back({file.offset, file.length});
  });
  return ::JunkAreas(std::move(data), info.HeaderSize);
}

TImageReader TGcmFile::ImageReader(const TGcmInfo& info, const TImageReadSettings& settings) {
  return TImageReader(*FFile, container_size_, info, settings,
                      settings.whole ? JunkAreas(info) : std::vector<TDiscExtent>{});
}

const TGcmFile::TAnalysed& TGcmFile::AnalysedAt(std::uint32_t start) {
  for (const TAnalysed& recent : recent_) {
    if (recent.filled && recent.start == start) return recent;
  }
  TAnalysed& slot = recent_[next_recent_];
  next_recent_ = (next_recent_ + 1) % recent_.size();
  slot = TAnalysed{};
  try {
    slot.read_error_code = HeadersReadError(start);
    if (slot.read_error_code == 0) slot.analysis = AnalyseImage(reader_, walker_, start);
  } catch (const rtl::EInOutError& error) {
    slot.read_error_code = error.Code();
  }
  slot.start = start;
  slot.filled = true;
  return slot;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  const std::uint32_t start = scan_ ? scanned_[index] : format_->ImageStart(reader_, index);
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
