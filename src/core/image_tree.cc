#include "core/image_tree.h"

#include <algorithm>
#include <optional>

#include "core/name_mapping.h"
#include "core/name_table.h"
#include "core/titles.h"
#include "disc/title_text.h"
#include "rtl/directories.h"
#include "rtl/errors.h"

namespace {

// Bytes read and written at once.
constexpr std::size_t kTreeBufferSize = 1 << 20;
// Paths in the table longer than this are shown cut.
constexpr std::size_t kLongestShownPath = 4096;

// `suffix` before the name's extension (from its last "."; a leading dot
// starts no extension).
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

// The bytes the table's files hold in all, with the system areas.
class TByteCounter : public TFstTreeVisitor {
 public:
  void OpenFolder(const std::string&) override {}
  void CloseFolder() override {}
  void File(const std::string&, std::uint32_t, std::uint32_t length) override { total += length; }
  std::uint64_t total = 0;
};

class TTreeWriter : public TFstTreeVisitor {
 public:
  TTreeWriter(TGcmFile& container, const TGcmInfo& image, const TImageSettings& settings,
              std::string root, std::uint64_t total, const TCopyProgress& progress)
      : image_(image),
        salvaging_(settings.salvage || settings.damage != nullptr),
        reader_(container.ImageReader(image, {false, false, settings.damage})),
        progress_(progress),
        total_(total),
        buffer_(kTreeBufferSize),
        path_(std::move(root)) {}

  // sys/ and its files, which keep their own names.
  void WriteSystemAreas(const std::vector<TFstFile>& areas) {
    const std::string sys = path_ + rtl::kPathDelim + "sys" + rtl::kPathDelim;
    rtl::MakeDirectory(sys);
    for (const TFstFile& area : areas) {
      std::optional<rtl::TFile> file = rtl::TFile::CreateNew(sys + area.path.substr(4));
      if (!file) rtl::RaiseInOutError(rtl::kErrorAccessDenied);
      WriteData(*file, area.offset, area.length);
    }
  }

  // files/, which the table's entries go into.
  void OpenFiles() {
    path_ += rtl::kPathDelim + std::string("files");
    rtl::MakeDirectory(path_);
    written_path_ = "files/";
    Enter(true);
  }

  void OpenFolder(const std::string& name) override {
    if (!folders_.back().made) {
      Enter(false);
      return;
    }
    Make(name, true, 0, 0);
  }
  void CloseFolder() override {
    folders_.pop_back();
    const TFolder& parent = folders_.back();
    path_.resize(parent.path_length);
    shown_.resize(parent.shown_length);
    written_path_.resize(parent.written_length);
  }
  void File(const std::string& name, std::uint32_t offset, std::uint32_t length) override {
    if (folders_.back().made) {
      Make(name, false, offset, length);
    } else {
      Done(length);
    }
  }

  TTreeWritten Take() { return std::move(written_); }

 private:
  // A folder of the table being written: where its paths end, and the names
  // taken in it.
  struct TFolder {
    std::size_t path_length;
    std::size_t shown_length;
    std::size_t written_length;
    TNameTable<std::uint8_t> names;
    bool made;  // false: it could not be made, and what it holds is lost with it
  };

  // A folder entered, its paths as they stand now.
  void Enter(bool made) {
    folders_.push_back(
        {path_.size(), shown_.size(), written_path_.size(), TNameTable<std::uint8_t>(), made});
  }

  // Makes the entry `name` of the innermost folder under its safe name,
  // unique in the folder: a folder entered, a file written.
  void Make(const std::string& name, bool folder, std::uint32_t offset, std::uint32_t length) {
    TFolder& parent = folders_.back();
    const std::u32string decoded = DecodedText(image_, name);
    const std::string as_named = title_text::ToUtf8(decoded);
    const std::string shown = shown_ + as_named;
    const std::string safe = MakeTableEntryName(decoded);
    std::string taken = safe;
    std::optional<rtl::TFile> file;
    std::string path;
    for (int copy = 2;; ++copy) {
      if (parent.names.Find(taken) == nullptr) {
        path = path_ + rtl::kPathDelim + taken;
        try {
          if (folder ? rtl::MakeDirectory(path)
                     : (file = rtl::TFile::CreateNew(path)).has_value()) {
            break;
          }
          // Else the system holds the name for another one already made.
        } catch (const rtl::EInOutError& error) {
          // Too long, too deep, or refused: this entry alone is lost.
          written_.unwritten.emplace_back(shown, error.what());
          if (folder) {
            Enter(false);
          } else {
            Done(length);
          }
          return;
        }
      }
      taken = WithSuffix(safe, " (" + std::to_string(copy) + ")");
    }
    parent.names.Set(taken, 0);
    if (taken != as_named) written_.renamed.emplace_back(shown, written_path_ + taken);
    if (folder) {
      path_ = path;
      if (shown_.size() < kLongestShownPath) shown_ = shown + "/";
      written_path_ += taken + "/";
      Enter(true);
      return;
    }
    try {
      WriteData(*file, offset, length);
    } catch (const EImageReadError&) {
      if (!salvaging_) throw;
      file->Close();
      rtl::RemoveFile(path);
      ++written_.damaged;
    }
  }

  void WriteData(rtl::TFile& file, std::uint64_t offset, std::uint64_t length) {
    for (std::uint64_t done = 0; done < length;) {
      const auto chunk =
          static_cast<std::size_t>(std::min<std::uint64_t>(length - done, buffer_.size()));
      const std::size_t got = reader_.Read(offset + done, buffer_.data(), chunk);
      // Past the image's end: zeros, as a copy of a cut image writes.
      std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(got),
                buffer_.begin() + static_cast<std::ptrdiff_t>(chunk), 0);
      file.Write(buffer_.data(), chunk);
      done += chunk;
      Done(chunk);
    }
    file.Close();
  }

  void Done(std::uint64_t bytes) {
    done_ += bytes;
    if (progress_) progress_(done_, total_);
  }

  const TGcmInfo& image_;
  const bool salvaging_;
  TImageReader reader_;
  const TCopyProgress& progress_;
  const std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::vector<std::uint8_t> buffer_;
  // The innermost folder's path on the system, in the table (from files/),
  // and as written (from the tree's folder), each held once.
  std::string path_;
  std::string shown_;
  std::string written_path_;
  std::vector<TFolder> folders_;
  TTreeWritten written_;
};

}  // namespace

TTreeWritten WriteImageTree(TGcmFile& container, const TGcmInfo& image,
                            const TImageSettings& settings, const std::string& root,
                            const TCopyProgress& progress) {
  const std::vector<TFstFile> areas = container.SystemAreas(image.Offset);
  TByteCounter counter;
  for (const TFstFile& area : areas) counter.total += area.length;
  container.VisitTree(image.Offset, counter);
  TTreeWriter writer(container, image, settings, root, counter.total, progress);
  writer.WriteSystemAreas(areas);
  writer.OpenFiles();
  container.VisitTree(image.Offset, writer);
  return writer.Take();
}

std::string TreeName(const std::string& output_name) {
  const std::size_t dot = output_name.rfind('.');
  const std::size_t slash = output_name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return output_name;
  return output_name.substr(0, dot);
}
