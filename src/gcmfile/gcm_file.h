// A multiboot container: several GameCube disc images in one file, with a
// table of their start offsets at its head.
#ifndef ZOLVANE_GCMFILE_GCM_FILE_H_
#define ZOLVANE_GCMFILE_GCM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "gcmfile/block_reader.h"
#include "gcmfile/byte_source.h"
#include "gcmfile/fst_walk.h"
#include "gcmfile/gcm_info.h"
#include "gcmfile/gcm_layout.h"
#include "gcmfile/image_output.h"

class TGcmFile;

// The images of the container's table, in table order. Each record is made
// when asked for, from the analysis of its start, so that a table that names
// one image a million times costs no more memory than one naming it once.
class TGcmList {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The record of the table entry `index`, from 0; its Number is index + 1.
  TGcmInfo operator[](std::size_t index) const;

  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TGcmInfo;
    using difference_type = std::ptrdiff_t;
    using pointer = const TGcmInfo*;
    using reference = TGcmInfo;

    const_iterator(const TGcmList* list, std::size_t index) : list_(list), index_(index) {}
    TGcmInfo operator*() const { return (*list_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
    bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

   private:
    const TGcmList* list_;
    std::size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  friend class TGcmFile;
  TGcmFile* file_ = nullptr;
  std::size_t count_ = 0;
};

// Told the bytes copied so far (counted in whole blocks) and the image's
// extracted size, after every block.
using TCopyProgress = std::function<void(std::uint64_t copied, std::uint64_t total)>;

class TGcmFile {
 public:
  // Opens the container for reading; raises rtl::EInOutError when it cannot.
  explicit TGcmFile(const std::string& file_name);
  // Reads a container from any source.
  explicit TGcmFile(std::unique_ptr<TByteSource> source);

  TGcmFile(const TGcmFile&) = delete;
  TGcmFile& operator=(const TGcmFile&) = delete;

  // True when the file starts with the multiboot magic.
  bool IsMultiBoot();

  // Walks the image table and analyses every image it names, once; later
  // calls return the same list.
  const TGcmList& GetGcmList();

  // True when `path` names the container's own file.
  bool IsStoredAt(const std::string& path) const { return FFile->IsStoredAt(path); }

  // The bytes a copy moves per progress step.
  static constexpr std::size_t kCopyBlockSize = 65536;

  // Copies the image into `output`: exactly its ExtractedSize bytes, those
  // the container lacks as zeros. `progress` hears of every block.
  void CopyImage(const TGcmInfo& info, TImageOutput& output, const TCopyProgress& progress);

 private:
  friend class TGcmList;

  // An image's headers, read once.
  struct TGcmHeader {
    gcm_layout::TDiscHeader disc;
    gcm_layout::TApploaderHeader apploader;
  };

  // What is kept of an analysed image: all of its record but the table
  // entry's number and the extraction plan, which are worked out when the
  // record is asked for. The title is held inline, and every field is at
  // most 4-byte aligned, so that an image's map node takes 152 bytes.
  struct TImageRecord {
    std::int32_t first_number = 0;  // of the first table entry naming the image
    std::uint32_t dol_size = 0;
    std::int32_t files_count = 0;
    std::int32_t folders_count = 0;
    std::uint32_t files_size = 0;
    std::uint32_t apploader_size = 0;
    std::uint32_t fst_size = 0;
    std::uint32_t header_size = 0;
    std::uint32_t total_size = 0;
    // The end of what the image references, from its start: a sum of three
    // 32-bit numbers at most, so below 2^34.
    std::uint32_t need_low = 0;
    std::uint8_t need_high = 0;
    char game_id[6] = {};
    std::uint8_t disc_number = 0;
    std::uint8_t version = 0;
    bool has_gamecube_magic = false;
    char title[gcm_layout::kTitleFieldSize] = {};  // NUL-padded; all 65 bytes without a NUL

    std::uint64_t Need() const { return std::uint64_t{need_high} << 32 | need_low; }
  };
  using TImages = std::map<std::uint32_t, TImageRecord>;

  TGcmInfo RecordAt(std::size_t index);
  std::uint32_t TableEntry(std::size_t index);
  TImageRecord AnalyseImage(std::uint32_t image_start);
  // The image's record, its extraction bounded by the room up to the next
  // higher start or the container's end.
  TGcmInfo Restore(TImages::const_iterator image) const;

  // The analyses of one image, each given all it reads from.
  TGcmHeader ReadHeader(std::uint32_t image_start);
  template <typename Field>
  void ReadField(std::uint32_t base, std::size_t offset, Field& field,
                 std::size_t size = sizeof(Field));
  // The title in a title field: its bytes up to the first NUL, all of them
  // when there is none.
  static std::string GetTitle(const char* field);
  gcm_layout::TDolHeader ReadDolHeader(std::uint32_t image_start, const TGcmHeader& header);
  std::uint32_t GetDolSize(const gcm_layout::TDolHeader& dol);
  // The end of the main DOL's last section, from the image start.
  std::uint64_t GetDolEnd(const TGcmHeader& header, const gcm_layout::TDolHeader& dol);
  std::uint32_t GetFstSize(const TGcmHeader& header);
  std::uint32_t GetApploaderSize(const TGcmHeader& header);
  std::uint32_t GetHeaderSize(const TGcmHeader& header);
  std::uint32_t GetStringTablePos(std::uint32_t image_start, std::uint32_t fst_offset);
  TFstInfo ScanFst(std::uint32_t image_start, const TGcmHeader& header);
  std::uint32_t ReadWordAt(std::uint64_t position);

  std::unique_ptr<TByteSource> FFile;
  TBlockReader reader_;
  TGcmList FList;
  bool listed_ = false;
  // The container's size when the table was walked, for the plans and the
  // copies.
  std::uint64_t container_size_ = 0;
  // The analysis of each image start: table entries naming one image share
  // it.
  TImages analysed_;
  // Shares the walks of tables that overlap: many images can point into one.
  TFstWalker walker_{reader_};
};

#endif  // ZOLVANE_GCMFILE_GCM_FILE_H_
