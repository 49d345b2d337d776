/*
 * Reads the disc header, the apploader header and the DOL header of one image through the block
 * reader, and fills a TImageAnalysis from them. Reads go to 32-bit positions (the image start plus
 * an offset), so they wrap at 4 GiB. The ends that raise Need are summed in 64 bits. AnalyseImage
 * reads the headers first, then walks the file system table through the shared TFstWalker, then
 * reads the DOL header. Need ends as the furthest of the walk's data end, the DOL's end, the
 * apploader's end and the table's end.
 */
#include "gcmfile/gcm_analysis.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "io/byte_order.h"

using namespace gcm_layout;

namespace {

// Reads a 4-byte big-endian word, such as the root table entry's length field, which holds the
// table's entry count.
std::uint32_t ReadWordAt(TBlockReader& reader, std::uint64_t position) {
  std::uint8_t word[4];
  reader.ReadExact(position, word, sizeof(word));
  return BigEndianToUInt(word);
}

// Each field lies at the image start plus its offset, wrapping at 4 GiB on its
// own as every position within an image does.
template <typename Field>
void ReadField(TBlockReader& reader, std::uint32_t base, std::size_t offset, Field& field,
               std::size_t size = sizeof(Field)) {
  reader.ReadExact(static_cast<std::uint32_t>(base + offset), &field, size);
}

}  // namespace

std::string TImageAnalysis::Title() const {
  // Without a NUL the whole field is the title, so a title that fills the field keeps every byte.
  const void* nul = std::memchr(TitleField, 0, sizeof(TitleField));
  return std::string(TitleField,
                     nul ? static_cast<const char*>(nul) - TitleField : sizeof(TitleField));
}

TGcmHeader ReadHeader(TBlockReader& reader, std::uint32_t image_start) {
  TGcmHeader header{};
  TDiscHeader& disc = header.disc;
  // The identity fields only describe the image; where the container lacks
  // them, they stay zero.
  reader.Peek(image_start, &disc, offsetof(TDiscHeader, unused_008));
  reader.Peek(static_cast<std::uint32_t>(image_start + offsetof(TDiscHeader, magic)), disc.magic,
              sizeof(disc.magic));
  ReadField(reader, image_start, offsetof(TDiscHeader, title), disc.title, kTitleFieldSize);
  ReadField(reader, image_start, offsetof(TDiscHeader, dol_offset), disc.dol_offset);
  ReadField(reader, image_start, offsetof(TDiscHeader, fst_offset), disc.fst_offset);
  ReadField(reader, image_start, offsetof(TDiscHeader, fst_size), disc.fst_size);
  // One read fills size and trailer_size together, so the two fields must lie next to each other
  // in TApploaderHeader, as they do on the disc.
  ReadField(reader, image_start, kApploaderOffset + offsetof(TApploaderHeader, size),
            header.apploader.size,
            sizeof(header.apploader.size) + sizeof(header.apploader.trailer_size));
  return header;
}

TDolHeader ReadDolHeader(TBlockReader& reader, std::uint32_t image_start,
                         const TGcmHeader& header) {
  TDolHeader dol;
  reader.ReadExact(std::uint32_t{image_start + BigEndianToUInt(header.disc.dol_offset)}, &dol,
                   sizeof(dol));
  return dol;
}

std::uint32_t GetDolSize(const TDolHeader& dol) {
  std::uint32_t size = kDolHeaderBytes;
  // The sum is taken in 32 bits, so section sizes that add past 4 GiB wrap.
  for (const auto& section_size : dol.sizes) size += BigEndianToUInt(section_size);
  return size;
}

std::uint64_t GetDolEnd(const TGcmHeader& header, const TDolHeader& dol) {
  // Sections may leave gaps between them, so the furthest one counts.
  std::uint64_t end = kDolHeaderBytes;
  for (std::size_t i = 0; i < kDolSectionCount; ++i) {
    const std::uint32_t size = BigEndianToUInt(dol.sizes[i]);
    // Empty sections are skipped whatever their offset. For example, a section at 0x2000 of 0x1000
    // bytes gives an end of 0x3000, and a DOL at 0x10000 then ends at 0x13000 from the image
    // start.
    if (size != 0)
      end = std::max<std::uint64_t>(end, std::uint64_t{BigEndianToUInt(dol.offsets[i])} + size);
  }
  return BigEndianToUInt(header.disc.dol_offset) + end;
}

std::uint32_t GetFstSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.disc.fst_size);
}

std::uint32_t GetStringTablePos(TBlockReader& reader, std::uint32_t image_start,
                                std::uint32_t fst_offset) {
  std::uint32_t fst = image_start + fst_offset;
  // The root entry's length field counts the table's entries, and the name table follows the last
  // of them.
  std::uint32_t entry_count =
      ReadWordAt(reader, static_cast<std::uint32_t>(fst + offsetof(TFstEntry, length)));
  // For example, 3 entries put the names 3 × sizeof(TFstEntry) bytes past the table start. The
  // product and the sum both wrap at 2^32.
  return fst + std::uint32_t{sizeof(TFstEntry)} * entry_count;
}

std::uint32_t GetApploaderSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.apploader.size) + BigEndianToUInt(header.apploader.trailer_size);
}

std::uint32_t GetHeaderSize(const TGcmHeader& header) {
  return BigEndianToUInt(header.disc.fst_offset) + GetFstSize(header);
}

void ScanFst(TBlockReader& reader, TFstWalker& walker, std::uint32_t image_start,
             const TGcmHeader& header, TImageAnalysis& info) {
  const std::uint32_t size = GetFstSize(header);
  const std::uint32_t fst_offset = BigEndianToUInt(header.disc.fst_offset);
  const std::uint32_t names_at = GetStringTablePos(reader, image_start, fst_offset);
  const TFstWalk& walk = walker.Walk(image_start + fst_offset, size, names_at);
  info.FilesCount = walk.files_count;
  info.FoldersCount = walk.folders_count;
  info.FilesSize = walk.files_size;
  info.TotalSize = walk.TotalFrom(fst_offset + size);
  // Need only grows here: it keeps the furthest byte that any part of the image points at.
  info.SetNeed(std::max(info.Need(), walk.data_end));
  // cut is set when the container ended before the table's last entry, so the counts cover only
  // part of the table.
  info.FstWalkedToEnd = !walk.cut;
}

// The order of the reads decides which failure comes first in a damaged image.
TImageAnalysis AnalyseImage(TBlockReader& reader, TFstWalker& walker, std::uint32_t image_start) {
  const TGcmHeader header = ReadHeader(reader, image_start);
  TImageAnalysis info;
  ScanFst(reader, walker, image_start, header, info);
  const TDolHeader dol = ReadDolHeader(reader, image_start, header);
  std::memcpy(info.TitleField, header.disc.title, sizeof(info.TitleField));
  std::memcpy(info.GameIdField, header.disc.game_id, sizeof(info.GameIdField));
  info.DiscNumber = header.disc.disc_number;
  info.Version = header.disc.version;
  info.HasGameCubeMagic = BigEndianToUInt(header.disc.magic) == kGameCubeMagic;
  info.DolSize = GetDolSize(dol);
  info.ApploaderSize = GetApploaderSize(header);
  info.FstSize = GetFstSize(header);
  info.HeaderSize = GetHeaderSize(header);

  // These ends are summed in 64 bits, so a table near 4 GiB pushes Need past 4 GiB instead of
  // wrapping to a small end.
  const std::uint64_t fst_end =
      std::uint64_t{BigEndianToUInt(header.disc.fst_offset)} + info.FstSize;
  const std::uint64_t apploader_end = kApploaderBodyOffset + std::uint64_t{info.ApploaderSize};
  info.SetNeed(
      std::max<std::uint64_t>({info.Need(), GetDolEnd(header, dol), apploader_end, fst_end}));
  return info;
}
