// The file that a writer fills: a file on disk, or a buffer in memory for
// the tests and for a front end that has no disk of its own. Failures raise
// rtl::EInOutError, as the disk's do.
#ifndef ZOLVANE_IO_OUTPUT_FILE_H_
#define ZOLVANE_IO_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rtl/files.h"

class TOutputFile {
 public:
  virtual ~TOutputFile() = default;

  // Appends all `count` bytes behind those appended before.
  virtual void Write(const void* bytes, std::size_t count) = 0;
  // Writes all `count` bytes at `position`, zeros before them where the file
  // ends short of it, for formats whose tables are known only at the end.
  // Where Write goes on afterwards is left open: a file is written one way or
  // the other.
  virtual void WriteAt(std::uint64_t position, const void* bytes, std::size_t count) = 0;
  // Cuts the file to `size` bytes, or lengthens it with zeros.
  virtual void SetSize(std::uint64_t size) = 0;

  // Appends up to `count` bytes of `container` from `position` without a trip
  // through the process, as rtl::TFile::CopyFrom does; returns how many, 0
  // when it declines.
  virtual std::uint64_t CopyFrom(rtl::TFile& /*container*/, std::uint64_t /*position*/,
                                 std::uint64_t /*count*/) {
    return 0;
  }
};

// A file on disk, not owned.
class TFileOutput : public TOutputFile {
 public:
  explicit TFileOutput(rtl::TFile& file) : file_(file) {}

  void Write(const void* bytes, std::size_t count) override { file_.Write(bytes, count); }
  void WriteAt(std::uint64_t position, const void* bytes, std::size_t count) override {
    file_.WriteAt(position, bytes, count);
  }
  void SetSize(std::uint64_t size) override { file_.SetSize(size); }
  std::uint64_t CopyFrom(rtl::TFile& container, std::uint64_t position,
                         std::uint64_t count) override {
    return file_.CopyFrom(container, position, count);
  }

 private:
  rtl::TFile& file_;
};

// A file held in memory; the system's copy is declined.
class TMemoryOutput : public TOutputFile {
 public:
  void Write(const void* bytes, std::size_t count) override;
  void WriteAt(std::uint64_t position, const void* bytes, std::size_t count) override;
  void SetSize(std::uint64_t size) override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t appended_ = 0;  // where Write goes on
};

#endif  // ZOLVANE_IO_OUTPUT_FILE_H_
