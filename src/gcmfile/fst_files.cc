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

// Walks the table, telling `visitor` each entry; the ends of the folders
// that hold the entry being read are its only memory, so that folders
// nested a million deep cost 4 bytes each.
void WalkTable(TBlockReader& reader, std::uint32_t image_start, const TGcmHeader& header,
               TFstTreeVisitor& visitor, std::vector<std::uint32_t>& folders) {
  const std::uint32_t fst_offset = BigEndianToUInt(header.disc.fst_offset);
  const std::uint32_t fst = image_start + fst_offset;
  const std::uint32_t names_at = GetStringTablePos(reader, image_start, fst_offset);
  const std::uint32_t entries = GetFstSize(header) / sizeof(TFstEntry);
  for (std::uint32_t index = 1; index < entries; ++index) {
    while (!folders.empty() && index >= folders.back()) {
      folders.pop_back();
      visitor.CloseFolder();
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
      if (!folders.empty()) end = std::min(end, folders.back());
      visitor.OpenFolder(name);
      if (end > index + 1) {
        folders.push_back(end);
      } else {
        visitor.CloseFolder();
      }
      continue;
    }
    visitor.File(name, BigEndianToUInt(entry.data_offset), BigEndianToUInt(entry.length));
  }
}

void VisitTable(TBlockReader& reader, std::uint32_t image_start, const TGcmHeader& header,
                TFstTreeVisitor& visitor) {
  std::vector<std::uint32_t> folders;
  try {
    WalkTable(reader, image_start, header, visitor, folders);
  } catch (const EEndOfData&) {
    // The table runs past the container's end: its entries so far.
  }
  for (std::size_t i = 0; i < folders.size(); ++i) visitor.CloseFolder();
}

// Paths of the files for a visit: the path of the innermost folder is held
// once and kept to kLongestPath bytes.
class TPathVisitor : public TFstTreeVisitor {
 public:
  explicit TPathVisitor(const std::function<void(const TFstFile& file)>& visit) : visit_(visit) {}

  void OpenFolder(const std::string& name) override {
    lengths_.push_back(path_.size());
    if (path_.size() < kLongestPath) path_ += name + "/";
  }
  void CloseFolder() override {
    path_.resize(lengths_.back());
    lengths_.pop_back();
  }
  void File(const std::string& name, std::uint32_t offset, std::uint32_t length) override {
    visit_({path_ + name, offset, length});
  }

 private:
  const std::function<void(const TFstFile& file)>& visit_;
  std::string path_;
  std::vector<std::size_t> lengths_;
};

}  // namespace

std::vector<TFstFile> ImageSystemAreas(TBlockReader& reader, std::uint32_t image_start) {
  const TGcmHeader header = ReadHeader(reader, image_start);
  const TDolHeader dol = ReadDolHeader(reader, image_start, header);
  const std::uint32_t dol_offset = BigEndianToUInt(header.disc.dol_offset);
  return {
      {"sys/boot.bin", 0, sizeof(TDiscHeader)},
      {"sys/bi2.bin", sizeof(TDiscHeader), kApploaderOffset - sizeof(TDiscHeader)},
      {"sys/apploader.img", kApploaderOffset,
       kApploaderBodyOffset - kApploaderOffset + GetApploaderSize(header)},
      {"sys/main.dol", dol_offset, static_cast<std::uint32_t>(GetDolEnd(header, dol) - dol_offset)},
      {"sys/fst.bin", BigEndianToUInt(header.disc.fst_offset), GetFstSize(header)},
  };
}

void VisitImageTree(TBlockReader& reader, std::uint32_t image_start, TFstTreeVisitor& visitor) {
  VisitTable(reader, image_start, ReadHeader(reader, image_start), visitor);
}

void VisitImageFiles(TBlockReader& reader, std::uint32_t image_start,
                     const std::function<void(const TFstFile& file)>& visit) {
  for (const TFstFile& area : ImageSystemAreas(reader, image_start)) visit(area);
  TPathVisitor paths(visit);
  VisitImageTree(reader, image_start, paths);
}
