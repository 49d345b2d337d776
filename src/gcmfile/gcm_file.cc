#include "gcmfile/gcm_file.h"

#include <cstring>

#include "gcmfile/big_endian.h"
#include "gcmfile/gcm_layout.h"

TGcmFile::TGcmFile(const std::string& file_name)
    : TGcmFile(std::make_unique<TFileSource>(file_name), file_name) {}

TGcmFile::TGcmFile(std::unique_ptr<TByteSource> source, std::string file_name)
    : FFile(std::move(source)), reader_(*FFile), FFileName(std::move(file_name)) {}

bool TGcmFile::IsMultiBoot() {
  std::uint8_t magic[gcm_layout::kMultiBootMagicSize];
  reader_.Seek(0);
  reader_.ReadExact(magic, sizeof(magic));
  return std::memcmp(magic, gcm_layout::kMultiBootMagic, sizeof(magic)) == 0;
}

const std::vector<TGcmInfo>& TGcmFile::GetGcmList() {
  // The table position is a plain file position: it never wraps back onto
  // the head of a container larger than 4 GiB.
  for (std::uint64_t table_position = gcm_layout::kImageTableOffset;;
       table_position += gcm_layout::kImageTableEntrySize) {
    std::uint8_t entry[gcm_layout::kImageTableEntrySize];
    reader_.Seek(table_position);
    reader_.ReadExact(entry, sizeof(entry));
    std::uint32_t image_start = BigEndianToUInt(entry);
    if (image_start == 0) return FList;

    auto known = analysed_.find(image_start);
    TGcmInfo info = known != analysed_.end() ? FList[known->second] : AnalyseImage(image_start);
    info.Number = static_cast<std::int32_t>(FList.size() + 1);
    if (known == analysed_.end()) analysed_.emplace(image_start, FList.size());
    FList.push_back(std::move(info));
  }
}

// The order of the reads decides which failure comes first in a damaged image.
TGcmInfo TGcmFile::AnalyseImage(std::uint32_t image_start) {
  TFstInfo fst = ScanFst(image_start);
  TGcmInfo info;
  info.Title = GetTitle(image_start);
  info.Offset = image_start;
  info.DolSize = GetDolSize(image_start);
  info.FilesCount = fst.FilesCount;
  info.FoldersCount = fst.FoldersCount;
  info.FilesSize = fst.FilesSize;
  info.ApploaderSize = GetApploaderSize(image_start);
  info.FstSize = GetFstSize(image_start);
  info.HeaderSize = GetHeaderSize(image_start);
  info.TotalSize = fst.TotalSize;
  return info;
}
