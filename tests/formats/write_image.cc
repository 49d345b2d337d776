// Writes a plain image file in an output format, as an extraction would: read
// in 64 KiB pieces and handed to the format's writer, into a temporary file
// renamed at the end. For the benchmarks and for trying the writers by hand:
//   write_image rvz|ciso <image> <output> [threads]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "output/ciso_writer.h"
#include "output/rvz_writer.h"
#include "rtl/errors.h"
#include "rtl/files.h"

int main(int argc, char** argv) {
  const std::string format = argc > 1 ? argv[1] : "";
  if (argc < 4 || (format != "rvz" && format != "ciso")) {
    std::fprintf(stderr, "usage: %s rvz|ciso <image> <output> [threads]\n", argv[0]);
    return 2;
  }
  try {
    rtl::TFile image = rtl::TFile::OpenRead(argv[2]);
    rtl::TTemporaryFile output(argv[3]);
    TFileOutput file(output.File());
    std::unique_ptr<TImageSink> writer;
    if (format == "rvz") {
      TRvzSettings settings;
      if (argc > 4) settings.threads = static_cast<unsigned>(std::atoi(argv[4]));
      writer = std::make_unique<TRvzWriter>(file, settings);
    } else {
      writer = std::make_unique<TCisoWriter>(file);
    }
    std::vector<char> buffer(65536);
    std::uint64_t size = 0;
    while (std::size_t got = image.ReadAt(size, buffer.data(), buffer.size())) {
      writer->Write(buffer.data(), got);
      size += got;
    }
    writer->Finish(size);
    writer.reset();
    output.File().Close();
    output.RenameTo(argv[3]);
  } catch (const rtl::Exception& error) {
    std::fprintf(stderr, "%s: %s\n", error.ClassName(), error.Message().c_str());
    return 1;
  }
  return 0;
}
