/*
 * Serves small reads from 16 cached blocks, each refilled from the least recently used. BlockAt
 * finds or reads the block for a position. Peek and ReadExact copy across blocks, and ScanForNul
 * searches them. FindNul keeps a map of long scanned runs, so a later name inside one is answered
 * without scanning again.
 */
#include "io/block_reader.h"

#include <algorithm>
#include <cstring>

#include "rtl/errors.h"

const TBlockReader::Block& TBlockReader::BlockAt(std::uint64_t position) {
  // Misses are read from a page-aligned start.
  const std::uint64_t page = position - position % kPageSize;
  bool continues_scan = false;
  // Blocks never filled keep last_use 0, while filled ones get at least 1, so empty blocks are
  // taken first.
  Block* oldest = &blocks_.front();
  for (Block& block : blocks_) {
    if (block.Holds(position)) {
      block.last_use = ++use_counter_;
      return block;
    }
    // A miss exactly where a cached block ends reads as a sequential scan, so it gets a 64 KiB
    // block.
    continues_scan = continues_scan || block.EndsAt(page);
    if (block.last_use < oldest->last_use) oldest = &block;
  }
  // A miss inside the last failed block skips the large read and goes straight to one sector.
  if (page < failed_block_.start || page >= failed_block_.end) {
    const std::size_t size = continues_scan ? kScanBlockSize : kPageSize;
    try {
      Fill(*oldest, page, size);
      return *oldest;
    } catch (const rtl::EInOutError&) {
      failed_block_ = {page, page + size};
    }
  }
  // If this single-sector read fails too, the EInOutError reaches the caller.
  Fill(*oldest, SectorFloor(position), kSectorSize);
  return *oldest;
}

void TBlockReader::Fill(Block& block, std::uint64_t start, std::size_t size) {
  block.bytes.resize(size);
  block.start = UINT64_MAX;  // stays invalid if the read fails
  // At the end of the data `size` falls short, so Holds fails past it; BlockAt's callers take that
  // as the end.
  block.size = source_.ReadAt(start, block.bytes.data(), size);
  block.start = start;
  block.last_use = ++use_counter_;
}

std::size_t TBlockReader::Peek(std::uint64_t position, void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const Block& block = BlockAt(position + done);
    // Stopping here makes Peek return fewer bytes at the end of the data.
    if (!block.Holds(position + done)) break;
    std::size_t offset = static_cast<std::size_t>(position + done - block.start);
    std::size_t n = std::min(count - done, block.size - offset);
    std::memcpy(out + done, block.bytes.data() + offset, n);
    done += n;
  }
  return done;
}

void TBlockReader::ReadExact(std::uint64_t position, void* buffer, std::size_t count) {
  if (Peek(position, buffer, count) < count) RaiseEndOfData();
}

std::uint64_t TBlockReader::ScanForNul(std::uint64_t position, std::uint64_t stop) {
  while (position < stop) {
    const Block& block = BlockAt(position);
    // When the data ends with no NUL found, the answer is kNoNulBeforeEnd.
    if (!block.Holds(position)) return kNoNulBeforeEnd;
    std::size_t offset = static_cast<std::size_t>(position - block.start);
    std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size - offset, stop - position));
    const void* nul = std::memchr(block.bytes.data() + offset, 0, n);
    if (nul != nullptr)
      return block.start + (static_cast<const std::uint8_t*>(nul) - block.bytes.data());
    position += n;
  }
  // If `stop` is kNoNulBeforeEnd, this also means no NUL was found.
  return stop;
}

std::uint64_t TBlockReader::FindNul(std::uint64_t position) {
  // `next` is the first run starting after `position`; the one before it is the last run starting
  // at or before it.
  auto next = nul_after_.upper_bound(position);
  if (next != nul_after_.begin()) {
    auto known = std::prev(next);
    if (position <= known->second) {  // inside a run already scanned
      // That run reached the end of the data with no NUL.
      if (known->second == kNoNulBeforeEnd) RaiseEndOfData();
      return known->second;
    }
  }
  // Scan up to the next known run at most; from there its answer is ours.
  std::uint64_t stop = next == nul_after_.end() ? kNoNulBeforeEnd : next->first;
  std::uint64_t nul = ScanForNul(position, stop);
  if (nul == stop && next != nul_after_.end()) {
    // The run now starts here: one entry for it, however many names start
    // inside it one before the other.
    nul = next->second;
    nul_after_.erase(next);
  }
  // Short names are cheaper to scan again than to remember.
  if (nul - position >= kShortestRemembered) nul_after_.emplace(position, nul);
  // Raising only after the entry is stored means a later ask inside the run raises without
  // scanning again.
  if (nul == kNoNulBeforeEnd) RaiseEndOfData();
  return nul;
}
