// The CISO format (disc/ciso_layout.h) in blocks of 2 MiB, as Nintendont and
// Swiss read it. Blocks of zeros are not stored. CISO keeps no length: read
// back, the image is followed by zeros.
// Each piece goes to its place in the file as it comes, unless it is zeros:
// those are left as holes, which read as zeros.
#ifndef ZOLVANE_OUTPUT_CISO_WRITER_H_
#define ZOLVANE_OUTPUT_CISO_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "disc/ciso_layout.h"
#include "io/image_sink.h"
#include "io/output_file.h"

class TCisoWriter : public TImageSink {
 public:
  static constexpr std::uint32_t kBlockSize = 2u << 20;

  // Writes into `file`, new and empty, from its start.
  explicit TCisoWriter(TOutputFile& file);

  void Write(const void* bytes, std::size_t count) override;
  // Ends the block being filled and writes the header.
  void Finish(std::uint64_t size) override;

 private:
  // Keeps the block being filled when it holds anything but zeros.
  void EndBlock();

  TOutputFile& file_;
  std::uint32_t filled_ = 0;                        // bytes of the block being filled
  bool holds_data_ = false;                         // whether any of them is not zero
  std::vector<std::uint8_t> map_;                   // one byte per block ended so far
  std::uint64_t file_end_ = sizeof(ciso::THeader);  // where the block being filled goes
};

#endif  // ZOLVANE_OUTPUT_CISO_WRITER_H_
