// A writer that keeps nothing: for an image that is read only to be hashed.
#ifndef ZOLVANE_OUTPUT_NULL_WRITER_H_
#define ZOLVANE_OUTPUT_NULL_WRITER_H_

#include "io/image_sink.h"

class TNullWriter : public TImageSink {
 public:
  void Write(const void*, std::size_t) override {}
  void Finish(std::uint64_t) override {}
};

#endif  // ZOLVANE_OUTPUT_NULL_WRITER_H_
