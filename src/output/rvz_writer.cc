/*
 * Streams an image into an RVZ file. Write copies bytes into the group being filled and submits
 * each full group to the ordered workers, where each worker's own encoder compresses it. Retire
 * then appends the stored groups in disc order and records their entries. Finish submits the last
 * partial group, drains the rest, appends the compressed tables and writes the headers at offset 0
 * last, because they need every offset and size.
 */
#include "output/rvz_writer.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "output/format_limit.h"

namespace {

unsigned ThreadCount(const TRvzSettings& settings, const rtl::TThreading& threading) {
  // Without threads the workers run each job as it is submitted, as worker 0, so a single encoder
  // is enough.
  if (!threading.threads) return 1;  // the calling thread
  if (settings.threads != 0) return settings.threads;
  return rtl::ProcessorCount();
}

// Enough groups in flight that every worker has the next one ready while
// the caller writes out the oldest.
std::size_t SlotCount(unsigned threads) {
  return 2 * std::size_t{threads} + 2;
}

std::vector<TRvzGroupEncoder> Encoders(unsigned threads, int zstd_level) {
  std::vector<TRvzGroupEncoder> encoders;
  for (unsigned i = 0; i < threads; ++i) encoders.emplace_back(zstd_level);
  return encoders;
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& bytes, int level) {
  std::vector<std::uint8_t> compressed(ZSTD_compressBound(bytes.size()));
  const std::size_t size =
      ZSTD_compress(compressed.data(), compressed.size(), bytes.data(), bytes.size(), level);
  if (ZSTD_isError(size)) throw std::bad_alloc();  // its only failure with room enough
  compressed.resize(size);
  return compressed;
}

}  // namespace

TRvzWriter::TRvzWriter(TOutputFile& file, TRvzSettings settings, const rtl::TThreading& threading)
    : file_(file),
      settings_(settings),
      groups_(SlotCount(ThreadCount(settings, threading))),
      encoders_(Encoders(ThreadCount(settings, threading), settings.zstd_level)),
      workers_(
          ThreadCount(settings, threading), groups_.size(),
          [this](std::size_t slot, unsigned worker) {
            Group& group = groups_[slot];
            encoders_[worker].Encode(group.data.data(), group.size, group.disc_offset,
                                     group.stored);
          },
          threading) {
  for (Group& group : groups_) group.data.resize(settings.chunk_size);
}

void TRvzWriter::Write(const void* bytes, std::size_t count) {
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  if (appended_ < disc_head_.size()) {
    // Only the first kDiscHeadSize bytes written are kept as the disc head, however the calls to
    // Write split them.
    const std::size_t head = std::min<std::uint64_t>(count, disc_head_.size() - appended_);
    std::memcpy(disc_head_.data() + appended_, data, head);
  }
  appended_ += count;
  while (count != 0) {
    if (filling_ == kNone) {
      filling_ = workers_.Acquire([this](std::size_t slot) { Retire(slot); });
      groups_[filling_].size = 0;
    }
    Group& group = groups_[filling_];
    const std::size_t take = std::min(count, group.data.size() - group.size);
    std::memcpy(group.data.data() + group.size, data, take);
    group.size += take;
    data += take;
    count -= take;
    // A group is submitted only when it is full. The last, partial group waits for Finish.
    if (group.size == group.data.size()) SubmitFilling();
  }
}

void TRvzWriter::SubmitFilling() {
  if (submitted_ == 0) {
    // The disc header is in by now: junk grows from its game ID and disc number.
    const char* game_id = reinterpret_cast<const char*>(disc_head_.data());
    for (TRvzGroupEncoder& encoder : encoders_) encoder.SetDisc(game_id, disc_head_[6]);
  }
  Group& group = groups_[filling_];
  // Groups are submitted in disc order, and only the last one may be short, so the bytes submitted
  // so far are this group's disc offset. For example, with 0x20000-byte chunks the third group
  // starts at 0x40000.
  group.disc_offset = submitted_;
  submitted_ += group.size;
  workers_.Submit(filling_);
  filling_ = kNone;
}

void TRvzWriter::Retire(std::size_t slot) {
  const TStoredGroup& stored = groups_[slot].stored;
  rvz::GroupEntry entry = stored.entry;
  // A group of zeros keeps data_offset4 at 0 and takes no space in the file.
  if (!stored.bytes.empty()) {
    const std::uint64_t offset = Append(stored.bytes);
    entry.data_offset4 = static_cast<std::uint32_t>(offset / 4);
  }
  entries_.push_back(entry);
}

std::uint64_t TRvzWriter::Append(const std::vector<std::uint8_t>& bytes) {
  // Group offsets are stored divided by 4 in 32 bits.
  if (file_end_ + bytes.size() > (std::uint64_t{1} << 34)) {
    throw EFormatLimit("An RVZ holds at most 16 GiB of compressed data");
  }
  const std::uint64_t offset = file_end_;
  file_.WriteAt(offset, bytes.data(), bytes.size());
  file_end_ += bytes.size();
  return offset;
}

void TRvzWriter::Finish(std::uint64_t size) {
  // size may exceed the bytes written; the missing tail counts as zeros.
  if (size < appended_) throw std::invalid_argument("RVZ image ends before its last bytes");
  const std::uint32_t chunk = settings_.chunk_size;
  // Zeros up to the end of the group being filled, or of the image.
  if (filling_ != kNone) {
    Group& group = groups_[filling_];
    // For example, with a chunk of 0x20000, a group holding 0x1000 bytes and 0x800 bytes left in
    // the image, 0x800 zeros are added and the group becomes 0x1800 bytes.
    const std::uint64_t end = std::min<std::uint64_t>(chunk - group.size, size - appended_);
    std::fill_n(group.data.begin() + static_cast<std::ptrdiff_t>(group.size), end, 0);
    group.size += end;
    SubmitFilling();
  }
  workers_.Drain([this](std::size_t slot) { Retire(slot); });

  // The groups past those written hold zeros. The raw data starts behind
  // the disc head, so an image that ends within it has no group.
  const std::uint64_t group_count = size > rvz::kDiscHeadSize ? (size + chunk - 1) / chunk : 0;
  entries_.resize(group_count);

  rvz::Headers headers;
  headers.iso_size = size;
  headers.compression_level = settings_.zstd_level;
  headers.chunk_size = chunk;
  headers.disc_head = disc_head_;
  // The partitions table is empty, so its offset is simply the current end of the data.
  headers.partitions_offset = file_end_;
  const std::vector<std::uint8_t> raw_data = Compressed(
      rvz::RawDataTable(size, static_cast<std::uint32_t>(group_count)), settings_.zstd_level);
  headers.raw_data_offset = Append(raw_data);
  headers.raw_data_size = static_cast<std::uint32_t>(raw_data.size());
  const std::vector<std::uint8_t> groups =
      Compressed(rvz::GroupTable(entries_), settings_.zstd_level);
  headers.groups = static_cast<std::uint32_t>(group_count);
  headers.groups_offset = Append(groups);
  headers.groups_size = static_cast<std::uint32_t>(groups.size());
  // file_size is read after both tables have been appended, so it includes them.
  headers.file_size = file_end_;
  const std::vector<std::uint8_t> head = rvz::EncodeHeaders(headers);
  // The headers go into the kDataStart bytes that file_end_ skipped at the start of the file.
  file_.WriteAt(0, head.data(), head.size());
}
