#include "gcmfile/gcm_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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
    TImageRecord image = AnalyseImage(image_start);
    image.first_number = static_cast<std::int32_t>(index + 1);
    analysed_.emplace(image_start, image);
  }
  FList.count_ = index;
  container_size_ = FFile->Size();
  listed_ = true;
  return FList;
}

TGcmInfo TGcmFile::RecordAt(std::size_t index) {
  const auto image = analysed_.find(TableEntry(index));
  if (image == analysed_.end()) throw std::out_of_range("no image at this table entry");
  TGcmInfo info = Restore(image);
  info.Number = static_cast<std::int32_t>(index + 1);
  return info;
}

// Each image may fill the room up to the next higher start in the table, or
// up to the container's end.
TGcmInfo TGcmFile::Restore(TImages::const_iterator image) const {
  const TImageRecord& kept = image->second;
  TGcmInfo info;
  info.Number = kept.first_number;
  info.Offset = image->first;
  info.Title = GetTitle(kept.title);
  info.DolSize = kept.dol_size;
  info.FilesCount = kept.files_count;
  info.FoldersCount = kept.folders_count;
  info.FilesSize = kept.files_size;
  info.ApploaderSize = kept.apploader_size;
  info.FstSize = kept.fst_size;
  info.HeaderSize = kept.header_size;
  info.TotalSize = kept.total_size;
  info.GameId.assign(kept.game_id, sizeof(kept.game_id));
  info.DiscNumber = kept.disc_number;
  info.Version = kept.version;
  info.HasGameCubeMagic = kept.has_gamecube_magic;

  const std::uint64_t need = kept.Need();
  const std::uint64_t start = info.Offset;
  const auto next = std::next(image);
  const bool cut_by_next = next != analysed_.end() && next->first < container_size_;
  const std::uint64_t room_end = cut_by_next ? next->first : container_size_;
  const std::uint64_t room = room_end > start ? room_end - start : 0;
  const auto total = static_cast<std::uint64_t>(info.TotalSize);
  info.ExtractedSize = std::max(total, std::min(need, room));
  const bool incomplete = need > room || start + total > container_size_;
  info.MissingBytes = incomplete ? std::max(need, total) - room : 0;
  info.CutByNumber = incomplete && need > room && cut_by_next ? next->second.first_number : 0;
  return info;
}

// The order of the reads decides which failure comes first in a damaged image.
TGcmFile::TImageRecord TGcmFile::AnalyseImage(std::uint32_t image_start) {
  const TGcmHeader header = ReadHeader(image_start);
  const TFstInfo fst = ScanFst(image_start, header);
  const TDolHeader dol = ReadDolHeader(image_start, header);
  TImageRecord image;
  std::memcpy(image.title, header.disc.title, sizeof(image.title));
  image.dol_size = GetDolSize(dol);
  image.files_count = fst.FilesCount;
  image.folders_count = fst.FoldersCount;
  image.files_size = fst.FilesSize;
  image.apploader_size = GetApploaderSize(header);
  image.fst_size = GetFstSize(header);
  image.header_size = GetHeaderSize(header);
  image.total_size = fst.TotalSize;
  std::memcpy(image.game_id, header.disc.game_id, sizeof(image.game_id));
  image.disc_number = header.disc.disc_number;
  image.version = header.disc.version;
  image.has_gamecube_magic = BigEndianToUInt(header.disc.magic) == kGameCubeMagic;

  // What the image references, from its start; the record's plan bounds it by
  // the room the container has for it.
  const std::uint64_t fst_end =
      std::uint64_t{BigEndianToUInt(header.disc.fst_offset)} + image.fst_size;
  const std::uint64_t apploader_end = kApploaderBodyOffset + std::uint64_t{image.apploader_size};
  const std::uint64_t need =
      std::max<std::uint64_t>({GetDolEnd(header, dol), apploader_end, fst_end, fst.DataEnd});
  image.need_low = static_cast<std::uint32_t>(need);
  image.need_high = static_cast<std::uint8_t>(need >> 32);
  return image;
}
