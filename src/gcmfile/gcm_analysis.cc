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

namespace {

// Streamed audio (".adp", ".pcm", any case) must start on a 32 KiB boundary.
bool IsStreamedAudio(const std::string& name_ending) {
  if (name_ending.size() != 4) return false;
  std::string upper = name_ending;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == ".ADP" || upper == ".PCM";
}

// The next 32 KiB boundary at or after `position`, wrapping to 0 at the top
// of the 32-bit range.
std::uint32_t AlignToStream(std::uint32_t position) {
  return position % kStreamAlignment == 0 ? position
                                          : (position / kStreamAlignment + 1) * kStreamAlignment;
}

}  // namespace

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

std::string TGcmFile::ReadStringAt(std::uint32_t position, std::size_t keep_last) {
  std::uint64_t nul = reader_.FindNul(position);
  std::uint64_t first = nul - position > keep_last ? nul - keep_last : position;
  std::string ending(static_cast<std::size_t>(nul - first), '\0');
  reader_.Peek(first, ending.data(), ending.size());
  return ending;
}

std::uint32_t TFstWalk::TotalFrom(std::uint32_t start) const {
  const std::uint32_t residue = start % 4;
  const std::uint32_t before_streamed = start - residue + from_residue[residue];
  if (!streamed) return before_streamed;
  return AlignToStream(before_streamed) + from_first_streamed;
}

// Lays the image's files out one behind the other from the end of the file
// system table, in table order, to find the image's size. The table's size,
// not its root's entry count, bounds the walk.
TFstInfo TGcmFile::ScanFst(std::uint32_t image_start, const TGcmHeader& header) {
  const std::uint32_t size = GetFstSize(header);
  const std::uint32_t fst_offset = BigEndianToUInt(header.disc.fst_offset);
  const std::uint32_t names_at = GetStringTablePos(image_start, fst_offset);
  const std::uint32_t fst = image_start + fst_offset;

  // Images that share a table (the same bytes, names and size) share its walk.
  const TWalkKey key(fst, size);
  auto known = walks_.find(key);
  if (known == walks_.end()) known = walks_.emplace(key, WalkFst(fst, size, names_at)).first;
  const TFstWalk& walk = known->second;

  TFstInfo result;
  result.FilesCount = walk.files_count;
  result.FoldersCount = walk.folders_count;
  result.FilesSize = walk.files_size;
  result.TotalSize = walk.TotalFrom(fst_offset + size);
  result.DataEnd = walk.data_end;
  return result;
}

// Where the files land depends on the total the image starts from, but only
// through that total's remainder by 4 up to the first streamed file, which
// then starts on a 32 KiB boundary: so the walk follows the four remainders
// side by side until then, and one total counted from that boundary after it.
// TotalFrom puts the two together.
TFstWalk TGcmFile::WalkFst(std::uint32_t fst, std::uint32_t size, std::uint32_t names_at) {
  TFstWalk walk;
  for (std::uint32_t residue = 0; residue < 4; ++residue) walk.from_residue[residue] = residue;

  for (std::uint32_t walked = 0; walked < size; walked += sizeof(TFstEntry)) {
    // A damaged entry ends the walk quietly with what was counted so far: a
    // read that fails here has reached the end of the container, where every
    // further read would fail too.
    TFstEntry entry;
    try {
      reader_.ReadExact(std::uint64_t{fst} + walked, &entry, sizeof(entry));
      if (entry.type == kFstDirectory) {
        ++walk.folders_count;
        continue;
      }
      if (entry.type != kFstFile) break;
      ++walk.files_count;
      std::uint32_t name_offset = BytesToInt(entry.name_offset, sizeof(entry.name_offset));
      std::string name_ending = ReadStringAt(names_at + name_offset, 4);
      std::uint32_t length = BigEndianToUInt(entry.length);
      walk.files_size += length;
      if (length != 0) {
        walk.data_end =
            std::max(walk.data_end, std::uint64_t{BigEndianToUInt(entry.data_offset)} + length);
      }
      if (walk.streamed) {
        std::uint32_t placed = Align4(walk.from_first_streamed);
        if (IsStreamedAudio(name_ending)) placed = AlignToStream(placed);
        walk.from_first_streamed = placed + length;
      } else if (IsStreamedAudio(name_ending)) {
        walk.streamed = true;
        walk.from_first_streamed = length;
      } else {
        for (std::uint32_t& total : walk.from_residue) total = Align4(total) + length;
      }
    } catch (const rtl::EInOutError&) {
      break;
    }
  }
  return walk;
}
