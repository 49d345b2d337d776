#include <vector>

#include "gcmfile/gcm_file.h"
#include "rtl/rtl.h"
#include "utils/console.h"

namespace {

constexpr std::size_t kDumpBlockSize = 65536;
constexpr std::uint8_t kNameColor = 10;
constexpr std::uint8_t kCountColor = 12;
constexpr std::uint8_t kPercentColor = 13;

void WriteProgress(const std::string& name, std::int64_t written, std::int64_t total_size) {
  // An empty image is complete from the start.
  std::int64_t percent = total_size == 0 ? 100 : written * 100 / total_size;
  rtl::Write("Dumping to \"");
  WriteColored(name, kNameColor, kBlack);
  rtl::Write("\"... [");
  WriteColored(std::to_string(written) + "/" + std::to_string(total_size), kCountColor, kBlack);
  rtl::Write("] - ");
  TextColors(kPercentColor, kBlack);
  rtl::WriteLn(std::to_string(percent) + "%");
  TextColors(kNormalColor, kBlack);
}

}  // namespace

// Copies whole blocks from the image's start, the last one too, then cuts
// the file back (or lengthens it, when the container ended early) to the
// image's size.
void TGcmFile::DumpGcm(const TGcmInfo& info, const std::string& output_path) {
  // Creating the output would empty the container.
  if (FFile->IsStoredAt(output_path)) throw EOutputIsContainer(output_path);

  rtl::TFile output = rtl::TFile::Create(output_path);
  std::int64_t written = 0;
  int x = 0;
  int y = 0;
  WhereXY(x, y);
  std::string name = rtl::ExtractFileName(output_path);
  std::vector<std::uint8_t> buffer(kDumpBlockSize);

  {
    rtl::TRapidUpdates progress_line;
    for (;;) {
      const std::uint64_t read_position = info.Offset + static_cast<std::uint64_t>(written);
      std::size_t copied =
          FFile->CopyTo(output, read_position, kDumpBlockSize, buffer.data(), buffer.size());
      written += static_cast<std::int64_t>(copied);
      GotoXY(x, y);
      WriteProgress(name, written, info.TotalSize);
      if (copied == 0) break;
      if (static_cast<std::int64_t>(output.Position()) >= info.TotalSize) break;
    }
  }
  output.Seek(static_cast<std::uint64_t>(info.TotalSize));
  output.Truncate();
  // Closed before "done !": on some file systems only the close reports
  // that the data could not be stored.
  output.Close();

  rtl::Write("Dumping to \"");
  WriteColored(name, kNameColor, kBlack);
  rtl::WriteLn("\" done !");
}
