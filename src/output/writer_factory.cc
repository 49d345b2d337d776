#include "output/writer_factory.h"

#include <iterator>

#include "output/iso_writer.h"

namespace {

template <typename Writer>
std::unique_ptr<TImageWriter> Make(rtl::TFile& file) {
  return std::make_unique<Writer>(file);
}

}  // namespace

const TOutputFormat kOutputFormats[] = {
    {"iso", ".gcm", ".iso", Make<TIsoWriter>},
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
