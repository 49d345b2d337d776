/*
 * Writes a CISO file: a header holding one map byte per 2 MiB block, then only the blocks that
 * hold data, in order. Write splits the input at block bounds and writes each nonzero piece at
 * `file_end_ + filled_`. EndBlock records the block and moves `file_end_` only for blocks with
 * data. Finish comes after every Write.
 */
#include "output/ciso_writer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "io/byte_order.h"
#include "output/format_limit.h"
#include "output/zeros.h"

namespace {

void CheckBlocks(std::uint64_t blocks) {
  if (blocks > ciso::kMaxBlocks) {
    throw EFormatLimit("A CISO holds at most " + std::to_string(ciso::kMaxBlocks) +
                       " blocks of 2 MiB");
  }
}

}  // namespace

TCisoWriter::TCisoWriter(TOutputFile& file) : file_(file) {}

void TCisoWriter::Write(const void* bytes, std::size_t count) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  while (count != 0) {
    // The block being filled counts toward the limit before any of it is written.
    CheckBlocks(map_.size() + 1);
    const std::size_t take = std::min<std::size_t>(count, kBlockSize - filled_);
    // Zero pieces are not written; they read back as zeros, or are overwritten when the block is
    // not kept.
    if (!IsAllZeros(data, take)) {
      file_.WriteAt(file_end_ + filled_, data, take);
      holds_data_ = true;
    }
    filled_ += static_cast<std::uint32_t>(take);
    data += take;
    count -= take;
    if (filled_ == kBlockSize) EndBlock();
  }
}

void TCisoWriter::EndBlock() {
  map_.push_back(holds_data_);
  // An all-zero block takes no room, so the next block goes to the same place.
  if (holds_data_) file_end_ += kBlockSize;
  holds_data_ = false;
  filled_ = 0;
}

void TCisoWriter::Finish(std::uint64_t size) {
  const std::uint64_t appended = map_.size() * std::uint64_t{kBlockSize} + filled_;
  if (size < appended) throw std::invalid_argument("CISO image ends before its last bytes");
  // The zero tail up to `size` must fit the limit as well.
  CheckBlocks((size + kBlockSize - 1) / kBlockSize);
  if (filled_ != 0) EndBlock();
  // The last block stored is whole, its end zeros.
  file_.SetSize(file_end_);

  // Blocks past those ended are zeros: absent from the map, as unused.
  const auto header = std::make_unique<ciso::THeader>();
  ciso::kMagic.copy(header->magic, sizeof(header->magic));
  PutLittleEndian32(header->block_size, kBlockSize);
  std::copy(map_.begin(), map_.end(), header->map);
  // The header goes last, because the map is complete only now.
  file_.WriteAt(0, header.get(), sizeof(ciso::THeader));
}
