// An output disk in memory that records what is done to it, one line per
// operation, so that the rules of placing outputs, and the files beside
// them, are tested without a disk.
#ifndef ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_
#define ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/output_disk.h"
#include "io/output_file.h"
#include "output/null_writer.h"
#include "rtl/errors.h"
#include "rtl/files.h"

class TRecordingDisk : public TOutputDisk {
 public:
  enum class TKind { kFile, kFolder, kLink };
  // Paths as the placing code makes them, "/" between their parts.
  std::map<std::string, TKind> entries;
  // What the files hold: the first bytes of those given some, all that was
  // written into those that a temporary file became.
  std::map<std::string, std::string> heads;
  // How many bytes a temporary file takes before the disk is full.
  std::size_t room = SIZE_MAX;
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
  std::unique_ptr<TByteSource> OpenRead(const std::string& path) override {
    if (!IsPlainFile(path)) rtl::RaiseInOutError(rtl::kErrorFileNotFound);
    const std::string head = ReadFirstBytes(path, std::string::npos);
    return std::make_unique<TMemorySource>(std::vector<std::uint8_t>(head.begin(), head.end()));
  }
  std::vector<rtl::TDirectoryEntry> ListFolder(const std::string& native_path) override {
    const std::string folder = Slashed(native_path) + "/";
    std::vector<rtl::TDirectoryEntry> found;
    for (auto entry = entries.upper_bound(folder);
         entry != entries.end() && entry->first.rfind(folder, 0) == 0; ++entry) {
      const std::string name = entry->first.substr(folder.size());
      if (name.find('/') == std::string::npos) {
        found.push_back({name, entry->second == TKind::kFolder});
      }
    }
    return found;
  }

 private:
  class TTemporary : public TOutputTemporary {
   public:
    TTemporary(TRecordingDisk& disk, std::string folder)
        : disk_(disk), folder_(std::move(folder)), output_(disk.room) {}
    ~TTemporary() override {
      if (renamed_) return;
      disk_.log.push_back("removed temporary");
      disk_.entries.erase(name_);
    }
    std::unique_ptr<TImageSink> MakeWriter(const TOutputFormat&, const TWriterSettings&) override {
      return std::make_unique<TNullWriter>();
    }
    TOutputFile& Output() override { return output_; }
    void NameWhileWritten(const std::string& partial_path, const std::string& path) override {
      name_ = Slashed(partial_path);
      disk_.log.push_back("name " + name_ + " while written, " + Slashed(path) + " if interrupted");
      disk_.entries[name_] = TKind::kFile;
    }
    void Close() override {}
    void RenameTo(const std::string& native_path) override {
      const std::string path = Slashed(native_path);
      Arrive(path, "rename ");
    }
    bool RenameToIfFree(const std::string& native_path) override {
      const std::string path = Slashed(native_path);
      if (disk_.entries.count(path) != 0) return false;
      Arrive(path, "rename if free ");
      return true;
    }

   private:
    // Bytes in memory, refused past the disk's room.
    class TFileBytes : public TMemoryOutput {
     public:
      explicit TFileBytes(std::size_t room) : room_(room) {}
      void Write(const void* bytes, std::size_t count) override {
        if (count > room_ - std::min(room_, Bytes().size())) {
          rtl::RaiseInOutError(rtl::kErrorDiskFull);
        }
        TMemoryOutput::Write(bytes, count);
      }

     private:
      std::size_t room_;
    };

    // The file's folder may have gone; else it takes its name, and what was
    // written into it.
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
      disk_.entries.erase(name_);
      disk_.entries[path] = TKind::kFile;
      const std::vector<std::uint8_t>& bytes = output_.Bytes();
      if (bytes.empty()) {
        disk_.heads.erase(path);
      } else {
        disk_.heads[path].assign(bytes.begin(), bytes.end());
      }
    }

    TRecordingDisk& disk_;
    std::string folder_;
    std::string name_;  // while written; empty when it has none
    TFileBytes output_;
    bool renamed_ = false;
  };
};

#endif  // ZOLVANE_TESTS_UNIT_RECORDING_DISK_H_
