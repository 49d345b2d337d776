#include "output/writer_factory.h"

#include "output/iso_writer.h"

std::unique_ptr<TImageWriter> MakeImageWriter(TOutputFormat format, rtl::TFile& file) {
  switch (format) {
    case TOutputFormat::kIso:
      break;
  }
  return std::make_unique<TIsoWriter>(file);
}
