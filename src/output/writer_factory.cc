/*
 * One table holds the output formats. Each row names a writer maker and two readers of a file's
 * first bytes: one finds the disc, one finds the image size. Formats are looked up by name, and a
 * file's disc is found by trying each row's reader. Row 0 is the plain image, built with or
 * without the disc features.
 */
#include "output/writer_factory.h"

#include <iterator>

#include "output/iso_writer.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "output/ciso_writer.h"
#include "output/rvz_writer.h"
#endif

namespace {

// For formats whose writer needs only the file; the settings go unused.
template <typename Writer>
std::unique_ptr<TImageSink> Make(TOutputFile& file, const TWriterSettings&) {
  return std::make_unique<Writer>(file);
}

#ifdef ZOLVANE_DISC_FEATURES
// RVZ alone takes part of the settings: its own options and the threading.
std::unique_ptr<TImageSink> MakeRvz(TOutputFile& file, const TWriterSettings& settings) {
  return std::make_unique<TRvzWriter>(file, settings.rvz, settings.threading);
}
#endif

}  // namespace

const TOutputFormat kOutputFormats[] = {
    {"iso", ".gcm", ".iso", true, Make<TIsoWriter>, DiscInPlainImage, PlainImageSize},
#ifdef ZOLVANE_DISC_FEATURES
    {"rvz", ".rvz", ".rvz", false, MakeRvz, DiscInRvzOrWia, RvzOrWiaSize},
    {"ciso", ".ciso", ".ciso", true, Make<TCisoWriter>, DiscInCiso, CisoSize},
#endif
};
const std::size_t kOutputFormatCount = std::size(kOutputFormats);

const TOutputFormat& IsoFormat() {
  return kOutputFormats[0];
}

const TOutputFormat* FindOutputFormat(std::string_view name) {
  for (const TOutputFormat& format : kOutputFormats) {
    if (name == format.name) return &format;
  }
  return nullptr;
}

std::optional<TDiscInFile> DiscAndSizeInOutput(std::string_view head, std::uint64_t file_size) {
  // The plain image, the first row, last: it has no magic word at the start,
  // and the bytes where it keeps one are anything in the other formats.
  for (std::size_t row = kOutputFormatCount; row-- > 0;) {
    const TOutputFormat& format = kOutputFormats[row];
    if (std::optional<TDiscIdentity> disc = format.disc_in_file(head)) {
      return TDiscInFile{*disc, format.size_in_file(head, file_size)};
    }
  }
  return std::nullopt;
}

std::optional<TDiscIdentity> DiscInOutput(std::string_view head) {
  // A file size of 0 is passed because only the disc is wanted here; the size computed from it is
  // dropped.
  const std::optional<TDiscInFile> found = DiscAndSizeInOutput(head, 0);
  return found ? std::optional<TDiscIdentity>(found->disc) : std::nullopt;
}
