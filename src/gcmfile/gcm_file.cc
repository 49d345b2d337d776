#include "gcmfile/gcm_file.h"

#include <algorithm>
#include <cstring>

#include "gcmfile/big_endian.h"
#include "gcmfile/gcm_layout.h"

using namespace gcm_layout;

TGcmInfo TGcmList::operator[](std::size_t index) const {
  return file_->RecordAt(index);
}

TGcmFile::TGcmFile(const std::string& file_name)
    : TGcmFile(std::make_unique<TFileSource>(file_name)) {}

TGcmFile::TGcmFile(std::unique_ptr<TByteSource> source)
    : FFile(std::move(source)), reader_(*FFile) {
  FList.file_ = this;
}

bool TGcmFile::IsMultiBoot() {
  std::uint8_t magic[kMultiBootMagicSize];
  reader_.ReadExact(0, magic, sizeof(magic));
  return std::memcmp(magic, kMultiBootMagic, sizeof(magic)) == 0;
}

std::uint32_t TGcmFile::TableEntry(std::size_t index) {
  // The table position is a plain file position: it never wraps back onto
  // the head of a container larger than 4 GiB.
  return ReadWordAt(kImageTableOffset + std::uint64_t{kImageTableEntrySize} * index);
}

const TGcmList& TGcmFile::GetGcmList() {
  if (listed_) return FList;
  std::size_t index = 0;
  for (std::uint32_t image_start; (image_start = TableEntry(index)) != 0; ++index) {
    if (analysed_.count(image_start) != 0) continue;
    TGcmInfo info = AnalyseImage(image_start);
    info.Number = static_cast<std::int32_t>(index + 1);
    analysed_.emplace(image_start, std::move(info));
  }
  FList.count_ = index;
  PlanExtraction();
  listed_ = true;
  return FList;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  TGcmInfo info = analysed_.at(TableEntry(index));
  info.Number = static_cast<std::int32_t>(index + 1);
  return info;
}

// The order of the reads decides which failure comes first in a damaged image.
TGcmInfo TGcmFile::AnalyseImage(std::uint32_t image_start) {
  const TGcmHeader header = ReadHeader(image_start);
  const TFstInfo fst = ScanFst(image_start, header);
  const TDolHeader dol = ReadDolHeader(image_start, header);
  TGcmInfo info;
  info.Title = GetTitle(header);
  info.Offset = image_start;
  info.DolSize = GetDolSize(dol);
  info.FilesCount = fst.FilesCount;
  info.FoldersCount = fst.FoldersCount;
  info.FilesSize = fst.FilesSize;
  info.ApploaderSize = GetApploaderSize(header);
  info.FstSize = GetFstSize(header);
  info.HeaderSize = GetHeaderSize(header);
  info.TotalSize = fst.TotalSize;

  info.GameId.assign(header.disc.game_id, sizeof(header.disc.game_id));
  info.DiscNumber = header.disc.disc_number;
  info.Version = header.disc.version;
  info.HasGameCubeMagic = BigEndianToUInt(header.disc.magic) == kGameCubeMagic;

  // What the image references, from its start; the plan bounds it by the room
  // the container has for it.
  const std::uint64_t fst_end =
      std::uint64_t{BigEndianToUInt(header.disc.fst_offset)} + GetFstSize(header);
  const std::uint64_t apploader_end = kApploaderBodyOffset + std::uint64_t{info.ApploaderSize};
  info.ExtractedSize =
      std::max<std::uint64_t>({GetDolEnd(header, dol), apploader_end, fst_end, fst.DataEnd});
  return info;
}

// Each image may fill the room up to the next higher start in the table, or
// up to the container's end.
void TGcmFile::PlanExtraction() {
  const std::uint64_t container_size = FFile->Size();
  for (auto it = analysed_.begin(); it != analysed_.end(); ++it) {
    TGcmInfo& info = it->second;
    const std::uint64_t need = info.ExtractedSize;
    const std::uint64_t start = info.Offset;
    const auto next = std::next(it);
    const bool cut_by_next = next != analysed_.end() && next->first < container_size;
    const std::uint64_t room_end = cut_by_next ? next->first : container_size;
    const std::uint64_t room = room_end > start ? room_end - start : 0;
    const auto total = static_cast<std::uint64_t>(info.TotalSize);
    info.ExtractedSize = std::max(total, std::min(need, room));
    const bool incomplete = need > room || start + total > container_size;
    info.MissingBytes = incomplete ? std::max(need, total) - room : 0;
    info.CutByNumber = incomplete && need > room && cut_by_next ? next->second.Number : 0;
  }
}
