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

#include "disc/junk_areas.h"
#include "gcmfile/container_format.h"
#include "gcmfile/extraction_plan.h"
#include "gcmfile/fst_files.h"
#include "gcmfile/fst_walk.h"
#include "gcmfile/gcm_info.h"
#include "gcmfile/image_copy.h"
#include "gcmfile/image_index.h"
#include "gcmfile/image_reader.h"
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

  // Bad areas of the container (a rescue's mapfile), set first: the head,
  // the table entries and the headers of images that lie in one are never
  // read. An image whose headers or file system table lie in one is not
  // analysed, its record telling kErrorInsideBadArea or kErrorNotYetRescued.
  void SetDamageMap(const TDamageMap* damage) { damage_ = damage; }

  // True when the file starts with the magic of a container format the tool
  // reads; false also when the magic lies in a bad area (HeadReadError).
  bool IsMultiBoot();
  // After IsMultiBoot: the read error of a magic that lies in a bad area; 0
  // when it was read.
  int HeadReadError() const { return head_error_code_; }

  // Finds the images by their headers instead of the table: set before
  // GetGcmList. The table is then read only to be compared.
  void SetScan(bool scan) { scan_ = scan; }

  // Walks the image table once (or scans the container once), keeping the
  // distinct starts; later calls return the same list. A table cut short
  // gives the entries before the cut (TableCutShort says why). Images are
  // analysed as their records are made: one that cannot be read costs itself
  // only, its record telling its read error.
  const TGcmList& GetGcmList();

  // After GetGcmList: 0 when the table ends with its zero entry, else the
  // I/O error code of the read that cut it short (100 at the container's
  // end). Always 0 for a scan.
  int TableCutShort() const { return scan_ ? 0 : table_error_code_; }

  // After a scan: how many distinct starts the readable part of the table
  // names, when the container's magic could be read, and whether they are
  // the starts that the scan found.
  struct TTableComparison {
    bool table_read = false;
    std::size_t table_starts = 0;
    bool same_starts = true;
  };
  const TTableComparison& CompareTable() const { return comparison_; }
  // True when a scan found other starts than the readable table names.
  bool TableDisagrees() const { return comparison_.table_read && !comparison_.same_starts; }

  // Tells `add` every area that listing and extracting the images read: the
  // head and the table, each image's system areas, file system table and
  // files (up to its Need, at most a disc's size), in no order and
  // overlapping. Where the head or the table stops at a bad area, that whole
  // area; where an image's headers cannot be read, the areas that hold them.
  void VisitNeededAreas(const std::function<void(TByteRange area)>& add);

  // The sectors of the sorted `sectors` that touch an area the image needs
  // (VisitNeededAreas), cut as they come: damage elsewhere damages no file.
  std::vector<TByteRange> NeededSectors(const TGcmInfo& info,
                                        const std::vector<TByteRange>& sectors);

  // The files of the image at `start`, as VisitImageFiles gives them.
  void VisitFiles(std::uint32_t start, const std::function<void(const TFstFile& file)>& visit) {
    VisitImageFiles(reader_, start, visit);
  }

  // The table of the image at `start` as VisitImageTree gives it, and the
  // image's system areas.
  void VisitTree(std::uint32_t start, TFstTreeVisitor& visitor) {
    VisitImageTree(reader_, start, visitor);
  }
  std::vector<TFstFile> SystemAreas(std::uint32_t start) {
    return ImageSystemAreas(reader_, start);
  }

  // The container's size when it was opened, and again when its table was
  // walked.
  std::uint64_t Size() const { return container_size_; }

  // True when `path` names the container's own file.
  bool IsStoredAt(const std::string& path) const { return FFile->IsStoredAt(path); }

  // Copies the image into `writer`, as CopyImage does.
  TCopyReport CopyImage(const TGcmInfo& info, TImageSink& writer, const TCopySettings& settings,
                        const TCopyProgress& progress) {
    return ::CopyImage(*FFile, container_size_, info, writer, settings, progress);
  }

  // Where the image, made a whole disc, holds junk: between its files and
  // system areas, from the end of its file system table on.
  std::vector<TDiscExtent> JunkAreas(const TGcmInfo& info);

  // A reader of the image's bytes at any offset, which reads the container
  // only, so that its reads may run on several threads beside this file's
  // own use. Raises rtl::EInOutError where a whole disc's files cannot be
  // read.
  TImageReader ImageReader(const TGcmInfo& info, const TImageReadSettings& settings);

 private:
  friend class TGcmList;

  // The analysis of the image at `start`, or the code of the read error
  // that left it unanalysed.
  struct TAnalysed {
    bool filled = false;
    std::uint32_t start = 0;
    int read_error_code = 0;
    TImageAnalysis analysis;
  };
  // Analyses kept of the images last asked for: a table that names one image
  // many times in a row, or a few in turn, analyses each about once.
  static constexpr std::size_t kRecentAnalyses = 64;

  const TDamageMap& Damage() const { return damage_ ? *damage_ : TDamageMap::None(); }
  TGcmInfo RecordAt(std::size_t index);
  const TAnalysed& AnalysedAt(std::uint32_t start);
  // The read error of the first of the image's headers that lies in a bad
  // area, reading only those outside: 0 when none does.
  int HeadersReadError(std::uint32_t start);
  // The table's entries up to the zero entry or the first that cannot be
  // read, each told to `add`; the code that cut it, 0 for none.
  int WalkTable(const std::function<void(std::uint32_t start, std::size_t index)>& add);
  void ScanImages();
  void VisitImageAreas(std::uint32_t start, const std::function<void(TByteRange area)>& add);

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
  int head_error_code_ = 0;
  const TDamageMap* damage_ = nullptr;
  bool scan_ = false;
  // The scan's starts, in offset order: the scan's numbering.
  std::vector<std::uint32_t> scanned_;
  TTableComparison comparison_;
};

#endif  // ZOLVANE_GCMFILE_GCM_FILE_H_
