// A container of GameCube disc images: its format recognised by its magic,
// its image table walked, each image analysed and planned when its record is
// made.
#ifndef ZOLVANE_GCMFILE_GCM_FILE_H_
#define ZOLVANE_GCMFILE_GCM_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gcmfile/container_format.h"
#include "gcmfile/extraction_plan.h"
#include "gcmfile/fst_files.h"
#include "gcmfile/fst_walk.h"
#include "gcmfile/gcm_info.h"
#include "gcmfile/image_copy.h"
#include "gcmfile/image_index.h"
#include "io/block_reader.h"
#include "io/byte_source.h"
#include "rescue/damage_map.h"

class TGcmFile;

// The images of the container's table, in table order. Each record is made
// when asked for, from the analysis of its start, so that a table that names
// one image a million times costs no more memory than one naming it once,
// and a distinct image costs an entry of the index alone.
class TGcmList {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // How many distinct images the entries name.
  std::size_t distinct_size() const;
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

class TGcmFile {
 public:
  // Opens the container for reading; raises rtl::EInOutError when it cannot.
  explicit TGcmFile(const std::string& file_name);
  // Reads a container from any source.
  explicit TGcmFile(std::unique_ptr<TByteSource> source);

  TGcmFile(const TGcmFile&) = delete;
  TGcmFile& operator=(const TGcmFile&) = delete;

  // True when the file starts with the magic of a container format the tool
  // reads.
  bool IsMultiBoot();

  // Bad areas of the container (a rescue's mapfile), set before GetGcmList:
  // an image whose headers or file system table lie in one is not analysed,
  // its record telling kErrorInsideBadArea.
  void SetDamageMap(const TDamageMap* damage) { damage_ = damage; }

  // Walks the image table once, keeping its distinct starts; later calls
  // return the same list. A table cut short gives the entries before the cut
  // (TableCutShort says why). Images are analysed as their records are made:
  // one that cannot be read costs itself only, its record telling its read
  // error.
  const TGcmList& GetGcmList();

  // After GetGcmList: 0 when the table ends with its zero entry, else the
  // I/O error code of the read that cut it short (100 at the container's
  // end).
  int TableCutShort() const { return table_error_code_; }

  // The files of the image at `start`, as VisitImageFiles gives them.
  void VisitFiles(std::uint32_t start, const std::function<void(const TFstFile& file)>& visit) {
    VisitImageFiles(reader_, start, visit);
  }

  // The container's size when its table was walked.
  std::uint64_t Size() const { return container_size_; }

  // True when `path` names the container's own file.
  bool IsStoredAt(const std::string& path) const { return FFile->IsStoredAt(path); }

  // Copies the image into `writer`, as CopyImage does.
  TCopyReport CopyImage(const TGcmInfo& info, TImageSink& writer, const TCopySettings& settings,
                        const TCopyProgress& progress) {
    return ::CopyImage(*FFile, container_size_, info, writer, settings, progress);
  }

 private:
  friend class TGcmList;

  // The analysis of the image at `start`, or the code of the read error
  // that left it unanalysed.
  struct TAnalysed {
    std::uint32_t start = 0;  // 0: an empty slot
    int read_error_code = 0;
    TImageAnalysis analysis;
  };
  // Analyses kept of the images last asked for: a table that names one image
  // many times in a row, or a few in turn, analyses each about once.
  static constexpr std::size_t kRecentAnalyses = 64;

  TGcmInfo RecordAt(std::size_t index);
  const TAnalysed& AnalysedAt(std::uint32_t start);
  bool HeadersInBadArea(std::uint32_t start);

  std::unique_ptr<TByteSource> FFile;
  TBlockReader reader_;
  TFstWalker walker_;
  const TContainerFormat* format_ = nullptr;
  TGcmList FList;
  bool listed_ = false;
  // The container's size when the table was walked, for the plans and the
  // copies.
  std::uint64_t container_size_ = 0;
  // Every distinct start, readable or not, for the room each image has.
  TImageIndex index_;
  std::array<TAnalysed, kRecentAnalyses> recent_;
  std::size_t next_recent_ = 0;  // the slot that the next analysis takes
  int table_error_code_ = 0;
  const TDamageMap* damage_ = nullptr;
};

#endif  // ZOLVANE_GCMFILE_GCM_FILE_H_
