// The analyses of one GCM image. Positions inside the image are 32-bit sums
// of the image start and an offset, wrapping modulo 2^32 like the sizes.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gcmfile/big_endian.h"
#include "gcmfile/gcm_file.h"
#include "gcmfile/gcm_layout.h"
#include "rtl/errors.h"

using namespace gcm_layout;

std::uint32_t TGcmFile::ReadWordAt(std::uint64_t position) {
  std::uint8_t word[4];
  reader_.ReadExact(position, word, sizeof(word));
  return BigEndianToUInt(word);
}

// Each field lies at the image start plus its offset, wrapping at 4 GiB on its
// own as every position within an image does.
template <typename Field>
void TGcmFile::ReadField(std::uint32_t base, std::size_t offset, Field& field, std::size_t size) {
  reader_.ReadExact(static_cast<std::uint32_t>(base + offset), &field, size);
}

TGcmFile::TGcmHeader TGcmFile::ReadHeader(std::uint32_t image_start) {
  TGcmHeader header{};
  TDiscHeader& disc = header.disc;
  // The identity fields only describe the image; where the container lacks
  // them, they stay zero.
  reader_.Peek(image_start, &disc, offsetof(TDiscHeader, unused_008));
  reader_.Peek(static_cast<std::uint32_t>(image_start + offsetof(TDiscHeader, magic)), disc.magic,
               sizeof(disc.magic));
  ReadField(image_start, offsetof(TDiscHeader, title), disc.title, kTitleFieldSize);
  ReadField(image_start, offsetof(TDiscHeader, dol_offset), disc.dol_offset);
  ReadField(image_start, offsetof(TDiscHeader, fst_offset), disc.fst_offset);
  ReadField(image_start, offsetof(TDiscHeader, fst_size), disc.fst_size);
  ReadField(image_start, kApploaderOffset + offsetof(TApploaderHeader, size), header.apploader.size,
            sizeof(header.apploader.size) + sizeof(header.apploader.trailer_size));
  return header;
}

std::string TGcmFile::GetTitle(const char* field) {
  const void* nul = std::memchr(field, 0, kTitleFieldSize);
  return std::string(field, nul ? static_cast<const char*>(nul) - field : kTitleFieldSize);
}

TDolHeader TGcmFile::ReadDolHeader(std::uint32_t image_start, const TGcmHeader& header) {
  TDolHeader dol;
  reader_.ReadExact(std::uint32_t{image_start + BigEndianToUInt(header.disc.dol_offset)}, &dol,
                    sizeof(dol));
  return dol;
}

std::uint32_t TGcmFile::GetDolSize(const TDolHeader& dol) {
  std::uint32_t size = kDolHeaderBytes;
  for (const auto& section_size : dol.sizes) size += BigEndianToUInt(section_size);
  return size;
}

std::uint64_t TGcmFile::GetDolEnd(const TGcmHeader& header, const TDolHeader& dol) {
  // Sections may leave gaps between them, so the furthest one counts.
  std::uint64_t end = kDolHeaderBytes;
  for (std::size_t i = 0; i < kDolSectionCount; ++i) {
    const std::uint32_t size = BigEndianToUInt(dol.sizes[i]);
    if (size != 0)
      end = std::max<std::uint64_t>(end, std::uint64_t{BigEndianToUInt(dol.offsets[i])} + size);
  }
  return BigEndianToUInt(header.disc.dol_offset) + end;
}

std::uint32_t TGcmFile::GetFstSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.disc.fst_size);
}

std::uint32_t TGcmFile::GetStringTablePos(std::uint32_t image_start, std::uint32_t fst_offset) {
  std::uint32_t fst = image_start + fst_offset;
  std::uint32_t entry_count =
      ReadWordAt(static_cast<std::uint32_t>(fst + offsetof(TFstEntry, length)));
  return fst + std::uint32_t{sizeof(TFstEntry)} * entry_count;
}

std::uint32_t TGcmFile::GetApploaderSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.apploader.size) + BigEndianToUInt(header.apploader.trailer_size);
}

std::uint32_t TGcmFile::GetHeaderSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.disc.fst_offset) + GetFstSize(header);
}

// Lays the image's files out one behind the other from the end of the file
// system table, in table order, to find the image's size. The table's size,
// not its root's entry count, bounds the walk.
TFstInfo TGcmFile::ScanFst(std::uint32_t image_start, const TGcmHeader& header) {
  const std::uint32_t size = GetFstSize(header);
  const std::uint32_t fst_offset = BigEndianToUInt(header.disc.fst_offset);
  const std::uint32_t names_at = GetStringTablePos(image_start, fst_offset);
  const std::uint32_t fst = image_start + fst_offset;

  const TFstWalk walk = walker_.Walk(fst, size, names_at);

  TFstInfo result;
  result.FilesCount = walk.files_count;
  result.FoldersCount = walk.folders_count;
  result.FilesSize = walk.files_size;
  result.TotalSize = walk.TotalFrom(fst_offset + size);
  result.DataEnd = walk.data_end;
  return result;
}
