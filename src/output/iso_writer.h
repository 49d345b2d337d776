// The plain disc image: the image's bytes as they are.
#ifndef ZOLVANE_OUTPUT_ISO_WRITER_H_
#define ZOLVANE_OUTPUT_ISO_WRITER_H_

#include "io/image_sink.h"
#include "io/output_file.h"

class TIsoWriter : public TImageSink {
 public:
  explicit TIsoWriter(TOutputFile& file) : file_(file) {}

  void Write(const void* bytes, std::size_t count) override { file_.Write(bytes, count); }
  // The bytes are stored as they are, so the system may move them itself.
  std::uint64_t CopyFrom(rtl::TFile& container, std::uint64_t position,
                         std::uint64_t count) override {
    return file_.CopyFrom(container, position, count);
  }
  void Finish(std::uint64_t size) override { file_.SetSize(size); }

 private:
  TOutputFile& file_;
};

#endif  // ZOLVANE_OUTPUT_ISO_WRITER_H_
