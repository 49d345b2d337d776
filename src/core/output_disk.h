// The file system the outputs go to, the images and the files beside them
// (a report, a domain mapfile): one real one over the run-time layer, and a
// recording one in the tests, so that the rules of naming and placing
// outputs are tested without a disk.
#ifndef ZOLVANE_CORE_OUTPUT_DISK_H_
#define ZOLVANE_CORE_OUTPUT_DISK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "io/byte_source.h"
#include "io/image_sink.h"
#include "io/output_file.h"
#include "output/writer_factory.h"
#include "rtl/directories.h"
#include "rtl/files.h"

// A file being written that takes its name only when complete; removed when
// dropped before it was renamed. Failures raise rtl::EInOutError.
class TOutputTemporary {
 public:
  virtual ~TOutputTemporary() = default;

  // A writer of `format` into the file.
  virtual std::unique_ptr<TImageSink> MakeWriter(const TOutputFormat& format,
                                                 const TWriterSettings& settings) = 0;
  // The file itself, for text written as it is.
  virtual TOutputFile& Output() = 0;
  // Gives the file the name `partial_path` while it is still written, so
  // that what was written so far outlives even a killed process; from then
  // an interruption renames it onto `path` instead of removing it: for a
  // record of the run.
  virtual void NameWhileWritten(const std::string& partial_path, const std::string& path) = 0;
  // Before the rename: some file systems tell only now that the data could
  // not be stored.
  virtual void Close() = 0;
  // Onto `path`, replacing whatever entry has that name (a link itself).
  virtual void RenameTo(const std::string& path) = 0;
  // Onto `path` only when no entry has that name; false, the file kept for
  // another name, when one has.
  virtual bool RenameToIfFree(const std::string& path) = 0;
};

class TOutputDisk {
 public:
  virtual ~TOutputDisk() = default;

  // True when `path` leads, through links too, to a file or a folder.
  virtual bool Exists(const std::string& path) = 0;
  // True when `path` itself is a regular file, not a link to one.
  virtual bool IsPlainFile(const std::string& path) = 0;
  // True when `path` leads, through links too, to a folder.
  virtual bool IsFolder(const std::string& path) = 0;
  // True when no entry has that name, not even a link that leads nowhere.
  virtual bool NameIsFree(const std::string& path) = 0;
  // Makes the folder unless a real folder is there; true when it was made.
  // Anything else of that name, a link to a folder too, is refused.
  virtual bool MakeFolder(const std::string& path) = 0;
  virtual void RemoveEmptyFolder(const std::string& path) noexcept = 0;
  // A new temporary file in the folder of `path`, what it becomes.
  virtual std::unique_ptr<TOutputTemporary> CreateTemporary(const std::string& path) = 0;
  // The first bytes (up to `count`) of what `path` leads to through links;
  // empty when nothing there can be read.
  virtual std::string ReadFirstBytes(const std::string& path, std::size_t count) = 0;
  // What `path` leads to, open for reading; raises rtl::EInOutError when it
  // cannot be opened.
  virtual std::unique_ptr<TByteSource> OpenRead(const std::string& path) = 0;
  // The entries of a folder; none when it cannot be read.
  virtual std::vector<rtl::TDirectoryEntry> ListFolder(const std::string& path) = 0;
};

// The system's own file system, through the run-time layer. Its temporary
// files report to the front end's `cleanup` what an interruption of the
// process must remove.
class TSystemOutputDisk : public TOutputDisk {
 public:
  explicit TSystemOutputDisk(rtl::TInterruptCleanup& cleanup) : cleanup_(cleanup) {}

  bool Exists(const std::string& path) override;
  bool IsPlainFile(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  bool NameIsFree(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  void RemoveEmptyFolder(const std::string& path) noexcept override;
  std::unique_ptr<TOutputTemporary> CreateTemporary(const std::string& path) override;
  std::string ReadFirstBytes(const std::string& path, std::size_t count) override;
  std::unique_ptr<TByteSource> OpenRead(const std::string& path) override;
  std::vector<rtl::TDirectoryEntry> ListFolder(const std::string& path) override;

 private:
  rtl::TInterruptCleanup& cleanup_;
};

#endif  // ZOLVANE_CORE_OUTPUT_DISK_H_
