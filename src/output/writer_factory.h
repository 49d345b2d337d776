// The output formats, and the writer that each is written by.
#ifndef ZOLVANE_OUTPUT_WRITER_FACTORY_H_
#define ZOLVANE_OUTPUT_WRITER_FACTORY_H_

#include <memory>

#include "output/image_writer.h"

enum class TOutputFormat {
  kIso,  // the image's bytes as they are
};

// A writer of `format` into `file`, which the caller created and names.
std::unique_ptr<TImageWriter> MakeImageWriter(TOutputFormat format, rtl::TFile& file);

#endif  // ZOLVANE_OUTPUT_WRITER_FACTORY_H_
