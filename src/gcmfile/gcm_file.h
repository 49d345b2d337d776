// A multiboot container: several GameCube disc images in one file, with a
// table of their start offsets at its head.
#ifndef ZOLVANE_GCMFILE_GCM_FILE_H_
#define ZOLVANE_GCMFILE_GCM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gcmfile/block_reader.h"
#include "gcmfile/byte_source.h"
#include "gcmfile/gcm_info.h"

// Raised by DumpGcm, before anything is written, when the output path names
// the open container itself.
class EOutputIsContainer {
 public:
  explicit EOutputIsContainer(std::string output_path) : output_path_(std::move(output_path)) {}
  const std::string& OutputPath() const { return output_path_; }

 private:
  std::string output_path_;
};

// Rounds up to a multiple of 4, wrapping to 0 at the top of the 32-bit range.
inline std::uint32_t Align4(std::uint32_t value) {
  return value % 4 == 0 ? value : (value / 4 + 1) * 4;
}

class TGcmFile {
 public:
  // Opens the container for reading; raises rtl::EInOutError when it cannot.
  explicit TGcmFile(const std::string& file_name);
  // Reads a container from any source; `file_name` is for messages only.
  TGcmFile(std::unique_ptr<TByteSource> source, std::string file_name);
  virtual ~TGcmFile() = default;

  TGcmFile(const TGcmFile&) = delete;
  TGcmFile& operator=(const TGcmFile&) = delete;

  // True when the file starts with the multiboot magic.
  bool IsMultiBoot();

  // Walks the image table and analyses every image it names. The records
  // stay owned by this object.
  const std::vector<TGcmInfo>& GetGcmList();

  // Writes the eleven-line report of one image.
  void ShowGcmInfo(const TGcmInfo& info);

  // Copies one image into a file of exactly its TotalSize bytes at
  // `output_path`, with a progress line.
  void DumpGcm(const TGcmInfo& info, const std::string& output_path);

 private:
  // The analyses of one image, each given the image's start and positioning
  // the container itself.
  std::string GetTitle(std::uint32_t image_start);
  void SeekToPointer(std::uint32_t image_start, std::uint32_t field_offset);
  std::uint32_t GetDolSize(std::uint32_t image_start);
  std::uint32_t GetFstSize(std::uint32_t image_start);
  std::uint32_t GetStringTablePos(std::uint32_t image_start, std::uint32_t fst_offset);
  std::uint32_t GetApploaderSize(std::uint32_t image_start);
  std::uint32_t GetHeaderSize(std::uint32_t image_start);
  TFstInfo ScanFst(std::uint32_t image_start);
  TFstWalk WalkFst(std::uint32_t size, std::uint32_t names_at);
  // The last `keep_last` bytes (all, when shorter) of the NUL-terminated
  // string at `position`; only a name's extension matters to the walk.
  std::string ReadStringAt(std::uint32_t position, std::size_t keep_last);
  std::uint32_t ReadWordAt(std::uint64_t position);
  TGcmInfo AnalyseImage(std::uint32_t image_start);

  std::unique_ptr<TByteSource> FFile;
  TBlockReader reader_;
  std::vector<TGcmInfo> FList;
  std::string FFileName;
  // Index in FList of the first record of each image start, so that table
  // entries naming one image share its analysis.
  std::map<std::uint32_t, std::size_t> analysed_;
  // Walks already made, by the table's position, its size and the position of
  // its names: many images can point at one table.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, TFstWalk> walks_;
};

#endif  // ZOLVANE_GCMFILE_GCM_FILE_H_
