/*
 * Implements the output file system over the run-time layer: each TSystemOutputDisk method
 * forwards to one rtl call. Temporary files are rtl::TTemporaryFile objects wrapped so that image
 * writers, text output and the renames all reach the same file. The disk's cleanup register is
 * passed to every temporary it creates, so an interruption can remove or rename what was being
 * written.
 */
#include "core/output_disk.h"

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/files.h"

namespace {

// file_ is declared before output_, so it is built first and output_ can take its File().
class TSystemTemporary : public TOutputTemporary {
 public:
  TSystemTemporary(const std::string& path, rtl::TInterruptCleanup& cleanup)
      : file_(path, cleanup), output_(file_.File()) {}

  std::unique_ptr<TImageSink> MakeWriter(const TOutputFormat& format,
                                         const TWriterSettings& settings) override {
    return format.make_writer(output_, settings);
  }
  TOutputFile& Output() override { return output_; }
  void NameWhileWritten(const std::string& partial_path, const std::string& path) override {
    file_.NameWhileWritten(partial_path);
    file_.RenameOnInterrupt(path);
  }
  // Closes the underlying file so that a failure to store data shows up before RenameTo or
  // RenameToIfFree is called.
  void Close() override { file_.File().Close(); }
  void RenameTo(const std::string& path) override { file_.RenameTo(path); }
  bool RenameToIfFree(const std::string& path) override { return file_.RenameToIfFree(path); }

 private:
  rtl::TTemporaryFile file_;
  TFileOutput output_;
};

}  // namespace

bool TSystemOutputDisk::Exists(const std::string& path) {
  // A folder counts as existing too, so a name held by a folder is never taken for free.
  return rtl::FileExists(path) || rtl::DirectoryExists(path);
}

bool TSystemOutputDisk::IsPlainFile(const std::string& path) {
  return rtl::IsPlainFile(path);
}

bool TSystemOutputDisk::IsFolder(const std::string& path) {
  return rtl::DirectoryExists(path);
}

bool TSystemOutputDisk::NameIsFree(const std::string& path) {
  return rtl::NameIsFree(path);
}

bool TSystemOutputDisk::MakeFolder(const std::string& path) {
  return rtl::MakeDirectory(path);
}

void TSystemOutputDisk::RemoveEmptyFolder(const std::string& path) noexcept {
  rtl::RemoveEmptyDirectory(path);
}

std::unique_ptr<TOutputTemporary> TSystemOutputDisk::CreateTemporary(const std::string& path) {
  return std::make_unique<TSystemTemporary>(path, cleanup_);
}

std::string TSystemOutputDisk::ReadFirstBytes(const std::string& path, std::size_t count) {
  return rtl::ReadFirstBytes(path, count);
}

std::unique_ptr<TByteSource> TSystemOutputDisk::OpenRead(const std::string& path) {
  return std::make_unique<TFileSource>(path);
}

std::vector<rtl::TDirectoryEntry> TSystemOutputDisk::ListFolder(const std::string& path) {
  return rtl::ListDirectory(path);
}
