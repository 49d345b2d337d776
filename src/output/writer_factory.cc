#include "output/writer_factory.h"

#include <iterator>

#include "output/iso_writer.h"
#ifdef ZOLVANE_DISC_FEATURES
#include "output/ciso_writer.h"
#include "output/rvz_writer.h"
#endif

namespace {

template <typename Writer>
std::unique_ptr<TImageSink> Make(rtl::TFile& file) {
  return std::make_unique<Writer>(file);
}

}  // namespace

const TOutputFormat kOutputFormats[] = {
    {"iso", ".gcm", ".iso", Make<TIsoWriter>, true},
#ifdef ZOLVANE_DISC_FEATURES
    {"rvz", ".rvz", ".rvz", Make<TRvzWriter>, false},
    {"ciso", ".ciso", ".ciso", Make<TCisoWriter>, true},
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
