#include "app/dump.h"

#include <cstdint>
#include <vector>

#include "app/output_naming.h"
#include "gcmfile/container_format.h"
#include "rtl/directories.h"
#include "rtl/files.h"

namespace {

// Renaming onto the path would replace the container: the same file (through
// a link there too), or a file that starts like one, which is how the
// container shows through a mirror that hides its identity.
void RefuseContainerAt(TGcmFile& container, const std::string& path) {
  if (container.IsStoredAt(path) || StartsLikeContainer(path)) throw EOutputIsContainer(path);
}

// The folders of an output path, made as needed and removed again, when they
// were made, unless kept.
class TOutputFolders {
 public:
  TOutputFolders(const std::string& output_dir, const std::string& relative_path) {
    for (std::size_t slash = relative_path.find('/'); slash != std::string::npos;
         slash = relative_path.find('/', slash + 1)) {
      const std::string folder = MakeOutputPath(relative_path.substr(0, slash), output_dir);
      if (rtl::MakeDirectory(folder)) made_.push_back(folder);
    }
  }
  ~TOutputFolders() {
    if (kept_) return;
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      rtl::RemoveEmptyDirectory(*folder);
    }
  }
  TOutputFolders(const TOutputFolders&) = delete;
  TOutputFolders& operator=(const TOutputFolders&) = delete;

  void Keep() { kept_ = true; }

 private:
  std::vector<std::string> made_;
  bool kept_ = false;
};

}  // namespace

namespace {

// `<stem>.incomplete<ext>`: where a damaged copy goes when a file has its
// name.
std::string IncompleteName(const std::string& relative_path) {
  const std::size_t dot = relative_path.rfind('.');
  const std::size_t slash = relative_path.rfind('/');
  const std::size_t stem_end =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? relative_path.size()
                                                                              : dot;
  return relative_path.substr(0, stem_end) + ".incomplete" + relative_path.substr(stem_end);
}

}  // namespace

TDumpResult DumpGcm(TGcmFile& container, const TGcmInfo& info, const std::string& output_dir,
                    const std::string& relative_path, const TDumpSettings& settings,
                    TImagePipeline& pipeline, const TCopyProgress& progress) {
  TDumpResult result;
  const std::string output_path = MakeOutputPath(relative_path, output_dir);
  if (settings.skip_existing &&
      (rtl::FileExists(output_path) || rtl::DirectoryExists(output_path))) {
    result.skipped = true;
    return result;
  }
  RefuseContainerAt(container, output_path);
  TOutputFolders folders(output_dir, relative_path);
  try {
    // The image takes its name only when whole; a failure leaves what was
    // there.
    rtl::TTemporaryFile file(output_path);
    {
      const auto writer = settings.format->make_writer(file.File());
      result.copy =
          container.CopyImage(info, pipeline.Writer(writer.get()), settings.copy, progress);
    }
    // Closed before "done !": on some file systems only the close reports
    // that the data could not be stored.
    file.File().Close();
    // Another name may have come to lead to the container meanwhile.
    RefuseContainerAt(container, output_path);
    // A damaged copy never takes the place of a file that has its name.
    const bool damaged = info.MissingBytes != 0 || !result.copy.unreadable.empty() ||
                         !pipeline.Checks().not_whole_reason.empty();
    result.name = relative_path;
    if (!damaged) {
      file.RenameTo(output_path);
    } else if (!file.RenameToIfFree(output_path)) {
      result.name = IncompleteName(relative_path);
      const std::string incomplete_path = MakeOutputPath(result.name, output_dir);
      RefuseContainerAt(container, incomplete_path);
      file.RenameTo(incomplete_path);
      result.kept_existing = true;
    }
  } catch (const EImageReadError& error) {
    result.read_error_code = error.Code();
    return result;
  }
  folders.Keep();
  return result;
}
