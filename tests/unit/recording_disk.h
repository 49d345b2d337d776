// An output disk in memory that records what is done to it, one line per
// operation, so that the rules of placing outputs are tested without a disk.
#ifndef ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_
#define ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/output_disk.h"
#include "output/null_writer.h"
#include "rtl/errors.h"
#include "rtl/files.h"

class TRecordingDisk : public TOutputDisk {
 public:
  enum class TKind { kFile, kFolder, kLink };
  // Paths as the placing code makes them, "/" between their parts.
  std::map<std::string, TKind> entries;
  // The first bytes of the files that have some.
  std::map<std::string, std::string> heads;
  std::vector<std::string> log;
  // Before each of this many renames, the folder of the temporary file
  // vanishes, as when another run removes it as empty.
  int folder_vanishes = 0;

  // The path with "/" between its parts, as the platform's separator may
  // be another.
  static std::string Slashed(std::string path) {
    for (char& c : path) {
      if (c == rtl::kPathDelim) c = '/';
    }
    return path;
  }

  bool Exists(const std::string& path) override { return entries.count(Slashed(path)) != 0; }
  bool IsPlainFile(const std::string& path) override {
    const auto entry = entries.find(Slashed(path));
    return entry != entries.end() && entry->second == TKind::kFile;
  }
  bool IsFolder(const std::string& path) override {
    const auto entry = entries.find(Slashed(path));
    return entry != entries.end() && entry->second == TKind::kFolder;
  }
  bool NameIsFree(const std::string& path) override { return !Exists(path); }
  bool MakeFolder(const std::string& native_path) override {
    const std::string path = Slashed(native_path);
    const auto entry = entries.find(path);
    if (entry != entries.end()) {
      if (entry->second != TKind::kFolder) rtl::RaiseInOutError(rtl::kErrorAccessDenied);
      return false;
    }
    entries[path] = TKind::kFolder;
    log.push_back("mkdir " + path);
    return true;
  }
  void RemoveEmptyFolder(const std::string& native_path) noexcept override {
    const std::string path = Slashed(native_path);
    if (entries.count(path) == 0) return;
    const auto after = entries.upper_bound(path + "/");
    if (after != entries.end() && after->first.rfind(path + "/", 0) == 0) return;
    entries.erase(path);
    log.push_back("rmdir " + path);
  }
  std::unique_ptr<TOutputTemporary> CreateTemporary(const std::string& native_path) override {
    const std::string path = Slashed(native_path);
    log.push_back("temporary " + path);
    return std::make_unique<TTemporary>(*this, path.substr(0, path.rfind('/')));
  }
  std::string ReadFirstBytes(const std::string& path, std::size_t count) override {
    const auto head = heads.find(Slashed(path));
    return head == heads.end() ? "" : head->second.substr(0, count);
  }

 private:
  class TTemporary : public TOutputTemporary {
   public:
    TTemporary(TRecordingDisk& disk, std::string folder)
        : disk_(disk), folder_(std::move(folder)) {}
    ~TTemporary() override {
      if (!renamed_) disk_.log.push_back("removed temporary");
    }
    std::unique_ptr<TImageSink> MakeWriter(const TOutputFormat&, const TWriterSettings&) override {
      return std::make_unique<TNullWriter>();
    }
    void Close() override {}
    void RenameTo(const std::string& native_path) override {
      const std::string path = Slashed(native_path);
      Arrive(path, "rename ");
      disk_.entries[path] = TKind::kFile;
      disk_.heads.erase(path);
    }
    bool RenameToIfFree(const std::string& native_path) override {
      const std::string path = Slashed(native_path);
      if (disk_.entries.count(path) != 0) return false;
      Arrive(path, "rename if free ");
      disk_.entries[path] = TKind::kFile;
      return true;
    }

   private:
    // The file's folder may have gone; else it takes its name.
    void Arrive(const std::string& path, const std::string& operation) {
      if (disk_.folder_vanishes > 0) {
        --disk_.folder_vanishes;
        disk_.RemoveEmptyFolder(folder_);
      }
      if (!disk_.Exists(folder_)) {
        disk_.log.push_back(operation + path + " failed");
        rtl::RaiseInOutError(rtl::kErrorFileNotFound);
      }
      disk_.log.push_back(operation + path);
      renamed_ = true;
    }

    TRecordingDisk& disk_;
    std::string folder_;
    bool renamed_ = false;
  };
};

#endif  // ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_
