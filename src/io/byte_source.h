// Where the reader gets a container's bytes: an open file, or memory.
#ifndef ZOLVANE_IO_BYTE_SOURCE_H_
#define ZOLVANE_IO_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rtl/errors.h"
#include "rtl/files.h"

// The end of the data, reached by a read that needed more bytes than are
// left: the run time's short exact read (code 100). Bytes that cannot be
// read (a failing disc) raise a plain rtl::EInOutError instead, so that a
// walk can stop at the end of the data and nowhere else.
class EEndOfData : public rtl::EInOutError {
 public:
  explicit EEndOfData(const rtl::EInOutError& located) : rtl::EInOutError(located) {}
};

// Raises EEndOfData.
[[noreturn]] void RaiseEndOfData();

class TByteSource {
 public:
  virtual ~TByteSource() = default;

  // Reads up to `count` bytes at `position`; fewer only at the end of the
  // data. Raises rtl::EInOutError when the data cannot be read, never
  // EEndOfData.
  virtual std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) = 0;

  virtual std::uint64_t Size() = 0;

  // The open file the bytes come from, for copies that the system makes;
  // null when there is none.
  virtual rtl::TFile* File() { return nullptr; }

  // True when `path` names the file these bytes come from.
  virtual bool IsStoredAt(const std::string& path) const = 0;
};

// Reads up to `count` bytes at `position` as ReadAt does; none when the data
// cannot be read, for readers that go on around a failure.
std::optional<std::size_t> TryReadAt(TByteSource& source, std::uint64_t position, void* buffer,
                                     std::size_t count);

// A container file, open for reading.
class TFileSource : public TByteSource {
 public:
  explicit TFileSource(const std::string& path) : file_(rtl::TFile::OpenRead(path)) {}

  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override {
    return file_.ReadAt(position, buffer, count);
  }
  std::uint64_t Size() override { return file_.Size(); }
  rtl::TFile* File() override { return &file_; }
  bool IsStoredAt(const std::string& path) const override { return file_.IsSameFile(path); }

 private:
  rtl::TFile file_;
};

// A container held in memory, for tests and fuzzing.
class TMemorySource : public TByteSource {
 public:
  explicit TMemorySource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override;
  std::uint64_t Size() override { return bytes_.size(); }
  bool IsStoredAt(const std::string&) const override { return false; }

 private:
  std::vector<std::uint8_t> bytes_;
};

#endif  // ZOLVANE_IO_BYTE_SOURCE_H_
