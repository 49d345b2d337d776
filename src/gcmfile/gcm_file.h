// A container of GameCube disc images: its format recognised by its magic,
// its image table walked, each image analysed once and planned.
#ifndef ZOLVANE_GCMFILE_GCM_FILE_H_
#define ZOLVANE_GCMFILE_GCM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "gcmfile/block_reader.h"
#include "gcmfile/byte_source.h"
#include "gcmfile/container_format.h"
#include "gcmfile/fst_walk.h"
#include "gcmfile/gcm_info.h"
#include "gcmfile/image_copy.h"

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

  // Walks the image table and analyses every image it names, once; later
  // calls return the same list.
  const TGcmList& GetGcmList();

  // True when `path` names the container's own file.
  bool IsStoredAt(const std::string& path) const { return FFile->IsStoredAt(path); }

  // Copies the image into `writer`, as CopyImage does.
  void CopyImage(const TGcmInfo& info, TImageWriter& writer, const TCopyProgress& progress) {
    ::CopyImage(*FFile, container_size_, info, writer, progress);
  }

 private:
  friend class TGcmList;

  // By start: the analysis of each image, its Number that of the first table
  // entry naming it.
  using TImages = std::map<std::uint32_t, TImageAnalysis>;

  TGcmInfo RecordAt(std::size_t index);

  std::unique_ptr<TByteSource> FFile;
  TBlockReader reader_;
  TFstWalker walker_;
  const TContainerFormat* format_ = nullptr;
  TGcmList FList;
  bool listed_ = false;
  // The container's size when the table was walked, for the plans and the
  // copies.
  std::uint64_t container_size_ = 0;
  TImages analysed_;
};

#endif  // ZOLVANE_GCMFILE_GCM_FILE_H_
