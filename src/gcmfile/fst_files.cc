#include "gcmfile/fst_files.h"

#include <algorithm>
#include <cstddef>

#include "gcmfile/gcm_analysis.h"
#include "io/byte_order.h"
#include "rtl/errors.h"

using namespace gcm_layout;

namespace {

constexpr std::size_t kLongestName = 255;
// Folders nested deeper than this many bytes of path add no more to it.
constexpr std::size_t kLongestPath = 4096;

// The bytes of the name at `position`, up to its NUL or kLongestName.
std::string ReadName(TBlockReader& reader, std::uint64_t position) {
  char bytes[kLongestName];
  const std::size_t got = reader.Peek(position, bytes, sizeof(bytes));
  const auto end = std::find(bytes, bytes + got, '\0');
  return std::string(bytes, end);
}

void VisitTableFiles(TBlockReader& reader, std::uint32_t image_start, const TGcmHeader& header,
                     const std::function<void(const TFstFile& file)>& visit) {
  const std::uint32_t fst_offset = BigEndianToUInt(header.disc.fst_offset);
  const std::uint32_t fst = image_start + fst_offset;
  const std::uint32_t names_at = GetStringTablePos(reader, image_start, fst_offset);
  const std::uint32_t entries = GetFstSize(header) / sizeof(TFstEntry);
  // The folders that hold the entry being read: where each ends, and the
  // length of the path before it. The path of the innermost one is held once
  // and kept to kLongestPath bytes, so that folders nested a million deep
  // cost no memory.
  std::vector<std::pair<std::uint32_t, std::size_t>> folders;
  std::string folder_path;
  for (std::uint32_t index = 1; index < entries; ++index) {
    while (!folders.empty() && index >= folders.back().first) {
      folder_path.resize(folders.back().second);
      folders.pop_back();
    }
    TFstEntry entry;
    reader.ReadExact(std::uint64_t{fst} + std::uint64_t{sizeof(TFstEntry)} * index, &entry,
                     sizeof(entry));
    if (entry.type != kFstFile && entry.type != kFstDirectory) break;
    const std::uint32_t name_offset = BytesToInt(entry.name_offset, sizeof(entry.name_offset));
    const std::string name = ReadName(reader, static_cast<std::uint32_t>(names_at + name_offset));
    if (entry.type == kFstDirectory) {
      // A folder ends no later than the folder that holds it.
      std::uint32_t end = BigEndianToUInt(entry.length);
      if (!folders.empty()) end = std::min(end, folders.back().first);
      if (end > index + 1) {
        folders.emplace_back(end, folder_path.size());
        if (folder_path.size() < kLongestPath) folder_path += name + "/";
      }
      continue;
    }
    visit({folder_path + name, BigEndianToUInt(entry.data_offset), BigEndianToUInt(entry.length)});
  }
}

}  // namespace

void VisitImageFiles(TBlockReader& reader, std::uint32_t image_start,
                     const std::function<void(const TFstFile& file)>& visit) {
  const TGcmHeader header = ReadHeader(reader, image_start);
  const TDolHeader dol = ReadDolHeader(reader, image_start, header);
  const std::uint32_t dol_offset = BigEndianToUInt(header.disc.dol_offset);
  const TFstFile system_areas[] = {
      {"sys/boot.bin", 0, sizeof(TDiscHeader)},
      {"sys/bi2.bin", sizeof(TDiscHeader), kApploaderOffset - sizeof(TDiscHeader)},
      {"sys/apploader.img", kApploaderOffset,
       kApploaderBodyOffset - kApploaderOffset + GetApploaderSize(header)},
      {"sys/main.dol", dol_offset, static_cast<std::uint32_t>(GetDolEnd(header, dol) - dol_offset)},
      {"sys/fst.bin", BigEndianToUInt(header.disc.fst_offset), GetFstSize(header)},
  };
  for (const TFstFile& area : system_areas) visit(area);
  try {
    VisitTableFiles(reader, image_start, header, visit);
  } catch (const EEndOfData&) {
    // The table runs past the container's end: its files so far.
  }
}
