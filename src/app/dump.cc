#include "app/dump.h"

#include <charconv>
#include <cstdint>

#include "gcmfile/gcm_layout.h"
#include "rtl/console.h"
#include "rtl/files.h"
#include "utils/console.h"

namespace {

// The output as a file of the run-time layer.
class TFileOutput : public TImageOutput {
 public:
  explicit TFileOutput(rtl::TFile& file) : file_(file) {}

  void Write(const void* bytes, std::size_t count) override { file_.Write(bytes, count); }
  std::uint64_t CopyFrom(rtl::TFile& container, std::uint64_t position,
                         std::uint64_t count) override {
    return file_.CopyFrom(container, position, count);
  }
  void SetSize(std::uint64_t size) override { file_.SetSize(size); }

 private:
  rtl::TFile& file_;
};

// Written after every 64 KiB block, tens of thousands of times for a disc
// that is cloned at once: the numbers are formatted without allocating.
void WriteProgress(const std::string& name, std::uint64_t copied, std::uint64_t total) {
  // An empty image is complete from the start.
  const std::uint64_t percent = total == 0 ? 100 : copied * 100 / total;
  char counts[48];
  char* end = std::to_chars(counts, counts + 20, copied).ptr;
  *end++ = '/';
  end = std::to_chars(end, counts + sizeof(counts), total).ptr;
  char percent_text[24];
  char* percent_end = std::to_chars(percent_text, percent_text + 20, percent).ptr;
  *percent_end++ = '%';
  rtl::Write("Dumping to \"");
  WriteColored(name, kLightGreen);
  rtl::Write("\"... [");
  WriteColored(std::string_view(counts, static_cast<std::size_t>(end - counts)), kLightRed);
  rtl::Write("] - ");
  TextColors(kLightMagenta, kBlack);
  rtl::WriteLn(
      std::string_view(percent_text, static_cast<std::size_t>(percent_end - percent_text)));
  TextColors(kNormalColor, kBlack);
}

// Renaming onto the path would replace the container: the same file (through
// a link there too), or a file that starts like one, which is how the
// container shows through a mirror that hides its identity.
void RefuseContainerAt(TGcmFile& container, const std::string& path) {
  using gcm_layout::kMultiBootMagic;
  if (container.IsStoredAt(path) ||
      rtl::FileStartsWith(path, {kMultiBootMagic, gcm_layout::kMultiBootMagicSize})) {
    throw EOutputIsContainer(path);
  }
}

}  // namespace

void DumpGcm(TGcmFile& container, const TGcmInfo& info, const std::string& output_path) {
  RefuseContainerAt(container, output_path);
  // The image takes its name only when whole; a failure leaves what was there.
  rtl::TTemporaryFile file(output_path);
  int x = 0;
  int y = 0;
  WhereXY(x, y);
  const std::string name = rtl::ExtractFileName(output_path);
  {
    rtl::TRapidUpdates progress_line;
    TFileOutput output(file.File());
    container.CopyImage(info, output, [&](std::uint64_t copied, std::uint64_t total) {
      GotoXY(x, y);
      WriteProgress(name, copied, total);
    });
  }
  // Closed before "done !": on some file systems only the close reports
  // that the data could not be stored.
  file.File().Close();
  // Another name may have come to lead to the container meanwhile.
  RefuseContainerAt(container, output_path);
  file.RenameTo(output_path);

  rtl::Write("Dumping to \"");
  WriteColored(name, kLightGreen);
  rtl::WriteLn("\" done !");
}
