// The analyses of one GCM image. Positions inside the image are 32-bit sums
// of the image start and an offset, wrapping modulo 2^32 like the sizes.
#include <cstring>

#include "gcmfile/big_endian.h"
#include "gcmfile/gcm_file.h"
#include "gcmfile/gcm_layout.h"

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
  reader_.Seek(position);
  reader_.ReadExact(word, sizeof(word));
  return BigEndianToUInt(word);
}

std::string TGcmFile::GetTitle(std::uint32_t image_start) {
  char field[kTitleFieldSize];
  reader_.Seek(image_start + kTitleOffset);
  reader_.ReadExact(field, sizeof(field));
  // A field without a NUL is a title of all its bytes.
  const void* nul = std::memchr(field, 0, sizeof(field));
  return std::string(field, nul ? static_cast<const char*>(nul) - field : sizeof(field));
}

void TGcmFile::SeekToPointer(std::uint32_t image_start, std::uint32_t field_offset) {
  std::uint32_t target = ReadWordAt(image_start + field_offset);
  reader_.Seek(image_start + target);
}

std::uint32_t TGcmFile::GetDolSize(std::uint32_t image_start) {
  std::uint8_t header[kDolHeaderSize];
  SeekToPointer(image_start, kDolOffsetField);
  reader_.ReadExact(header, sizeof(header));
  std::uint32_t text = 0;
  for (std::size_t i = 0; i < kDolTextSectionCount; ++i) {
    text += BigEndianToUInt(header + kDolTextSizes + 4 * i);
  }
  std::uint32_t data = 0;
  for (std::size_t i = 0; i < kDolDataSectionCount; ++i) {
    data += BigEndianToUInt(header + kDolDataSizes + 4 * i);
  }
  return data + text + kDolHeaderBytes;
}

std::uint32_t TGcmFile::GetFstSize(std::uint32_t image_start) {
  return ReadWordAt(image_start + kFstSizeField);
}

std::uint32_t TGcmFile::GetStringTablePos(std::uint32_t image_start, std::uint32_t fst_offset) {
  std::uint32_t fst = image_start + fst_offset;
  std::uint32_t entry_count = ReadWordAt(fst + std::uint32_t{kFstEntryLength});
  return fst + std::uint32_t{kFstEntrySize} * entry_count;
}

std::uint32_t TGcmFile::GetApploaderSize(std::uint32_t image_start) {
  std::uint8_t sizes[8];
  reader_.Seek(image_start + kApploaderSizeField);
  reader_.ReadExact(sizes, sizeof(sizes));
  return BigEndianToUInt(sizes) + BigEndianToUInt(sizes + 4);
}

std::uint32_t TGcmFile::GetHeaderSize(std::uint32_t image_start) {
  std::uint32_t fst_size = GetFstSize(image_start);
  SeekToPointer(image_start, kFstOffsetField);
  return static_cast<std::uint32_t>(reader_.Position()) - image_start + fst_size;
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
TFstInfo TGcmFile::ScanFst(std::uint32_t image_start) {
  std::uint32_t size = GetFstSize(image_start);
  std::uint32_t fst_offset = ReadWordAt(image_start + kFstOffsetField);
  std::uint32_t names_at = GetStringTablePos(image_start, fst_offset);
  SeekToPointer(image_start, kFstOffsetField);
  const std::uint32_t fst = image_start + fst_offset;

  // Images that share a table (the same bytes, names and size) share its walk.
  const auto key = std::make_tuple(fst, size, names_at);
  auto known = walks_.find(key);
  if (known == walks_.end()) known = walks_.emplace(key, WalkFst(size, names_at)).first;
  const TFstWalk& walk = known->second;

  TFstInfo result;
  result.FilesCount = walk.files_count;
  result.FoldersCount = walk.folders_count;
  result.FilesSize = walk.files_size;
  result.TotalSize = walk.TotalFrom(fst_offset + size);
  return result;
}

// The walk from the reader's position. Where the files land depends on the
// total the image starts from, but only through that total's remainder by 4
// up to the first streamed file, which then starts on a 32 KiB boundary: so
// the walk follows the four remainders side by side until then, and one total
// counted from that boundary after it. TotalFrom puts the two together.
TFstWalk TGcmFile::WalkFst(std::uint32_t size, std::uint32_t names_at) {
  TFstWalk walk;
  for (std::uint32_t residue = 0; residue < 4; ++residue) walk.from_residue[residue] = residue;

  for (std::uint32_t walked = 0; walked < size; walked += kFstEntrySize) {
    // A damaged entry ends the walk quietly with what was counted so far: a
    // read that fails here has reached the end of the container, where every
    // further read would fail too.
    std::uint8_t entry[kFstEntrySize];
    try {
      reader_.ReadExact(entry, sizeof(entry));
      if (entry[kFstEntryType] == kFstDirectory) {
        ++walk.folders_count;
        continue;
      }
      if (entry[kFstEntryType] != kFstFile) break;
      ++walk.files_count;
      std::uint32_t name_offset = BytesToInt(entry + kFstEntryNameOffset, kFstEntryNameOffsetSize);
      std::string name_ending = ReadStringAt(names_at + name_offset, 4);
      std::uint32_t length = BigEndianToUInt(entry + kFstEntryLength);
      walk.files_size += length;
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
