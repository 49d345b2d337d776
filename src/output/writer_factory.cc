#include "output/writer_factory.h"

#include <iterator>

#include "output/iso_writer.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "output/ciso_writer.h"
#include "output/rvz_writer.h"
#endif

namespace {

template <typename Writer>
std::unique_ptr<TImageSink> Make(TOutputFile& file, const TWriterSettings&) {
  return std::make_unique<Writer>(file);
}

#ifdef ZOLVANE_DISC_FEATURES
std::unique_ptr<TImageSink> MakeRvz(TOutputFile& file, const TWriterSettings& settings) {
  return std::make_unique<TRvzWriter>(file, settings.rvz);
}
#endif

}  // namespace

const TOutputFormat kOutputFormats[] = {
    {"iso", ".gcm", ".iso", true, Make<TIsoWriter>},
#ifdef ZOLVANE_DISC_FEATURES
    {"rvz", ".rvz", ".rvz", false, MakeRvz},
    {"ciso", ".ciso", ".ciso", true, Make<TCisoWriter>},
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
