#include "core/output_disk.h"

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/files.h"

namespace {

class TSystemTemporary : public TOutputTemporary {
 public:
  explicit TSystemTemporary(const std::string& path) : file_(path), output_(file_.File()) {}

  std::unique_ptr<TImageSink> MakeWriter(const TOutputFormat& format,
                                         const TWriterSettings& settings) override {
    return format.make_writer(output_, settings);
  }
  void Close() override { file_.File().Close(); }
  void RenameTo(const std::string& path) override { file_.RenameTo(path); }
  bool RenameToIfFree(const std::string& path) override { return file_.RenameToIfFree(path); }

 private:
  rtl::TTemporaryFile file_;
  TFileOutput output_;
};

class TSystemDisk : public TOutputDisk {
 public:
  bool Exists(const std::string& path) override {
    return rtl::FileExists(path) || rtl::DirectoryExists(path);
  }
  bool IsPlainFile(const std::string& path) override { return rtl::IsPlainFile(path); }
  bool MakeFolder(const std::string& path) override { return rtl::MakeDirectory(path); }
  void RemoveEmptyFolder(const std::string& path) noexcept override {
    rtl::RemoveEmptyDirectory(path);
  }
  std::unique_ptr<TOutputTemporary> CreateTemporary(const std::string& path) override {
    return std::make_unique<TSystemTemporary>(path);
  }
  std::string ReadFirstBytes(const std::string& path, std::size_t count) override {
    return rtl::ReadFirstBytes(path, count);
  }
};

}  // namespace

TOutputDisk& SystemOutputDisk() {
  static TSystemDisk disk;
  return disk;
}
