// Dolphin's RVZ format for a GameCube disc. The image goes in groups of
// `chunk_size` bytes, each compressed with zstd on a thread of its own
// while the caller goes on (or on the calling thread, without threads); groups of zeros are stored
// as nothing, and runs of the disc's junk (which its first bytes, the game ID and disc number,
// tell) as the seeds they grow from. The groups are written in order, and a
// few of them at most are held at once.
#ifndef ZOLVANE_OUTPUT_RVZ_WRITER_H_
#define ZOLVANE_OUTPUT_RVZ_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/image_sink.h"
#include "io/output_file.h"
#include "output/ordered_workers.h"
#include "output/rvz_format.h"
#include "output/rvz_group_encoder.h"
#include "output/rvz_settings.h"
#include "rtl/threads.h"

class TRvzWriter : public TImageSink {
 public:
  // Writes into `file`, new and empty, from its start.
  explicit TRvzWriter(TOutputFile& file, TRvzSettings settings = {},
                      const rtl::TThreading& threading = {});

  void Write(const void* bytes, std::size_t count) override;
  // Writes out the groups still held, the tables and the headers.
  void Finish(std::uint64_t size) override;

 private:
  // A group being filled, compressed or waiting to be written.
  struct Group {
    std::vector<std::uint8_t> data;
    std::size_t size = 0;
    std::uint64_t disc_offset = 0;
    TStoredGroup stored;
  };

  // Hands the group being filled to the workers.
  void SubmitFilling();
  // Writes a compressed group behind the others.
  void Retire(std::size_t slot);
  // Adds `bytes` behind the group data, returning where they went.
  std::uint64_t Append(const std::vector<std::uint8_t>& bytes);

  TOutputFile& file_;
  TRvzSettings settings_;
  std::array<std::uint8_t, rvz::kDiscHeadSize> disc_head_{};
  std::uint64_t appended_ = 0;
  std::uint64_t submitted_ = 0;           // bytes handed to the workers
  std::vector<rvz::GroupEntry> entries_;  // the groups written so far
  std::uint64_t file_end_ = rvz::kDataStart;
  std::vector<Group> groups_;
  std::vector<TRvzGroupEncoder> encoders_;  // one per worker
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t filling_ = kNone;  // the slot of the group being filled
  // Last: its threads stop before the groups and encoders they use go.
  TOrderedWorkers workers_;
};

#endif  // ZOLVANE_OUTPUT_RVZ_WRITER_H_
