#include "rescue/sector_scan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Large enough that reading costs what `cat` pays, small enough to stay in
// the processor's caches.
constexpr std::size_t kScanBlockSize = 1024 * 1024;

// The bytes read so far that a later window may still need, from the next
// sector start to offer, with room behind them for one more block.
class TScanWindow {
 public:
  TScanWindow(std::uint64_t limit, std::size_t window, const TSectorVisitor& visit)
      : limit_(limit), window_(window), visit_(visit), buffer_(kScanBlockSize + window) {}

  // Where the next byte to read lies: after those held, or further on
  // past bytes that cannot be read.
  std::uint64_t NextRead() const { return std::max(HeldEnd(), next_); }
  bool Done() const { return next_ >= limit_; }

  // Room for the bytes at NextRead(), up to `count`.
  std::uint8_t* Room(std::size_t& count) {
    Compact();
    count = std::min(count, buffer_.size() - held_);
    return buffer_.data() + held_;
  }
  // Takes in `count` bytes read into Room() and offers what they complete.
  void Took(std::size_t count) {
    held_ += count;
    Offer();
  }
  // Bytes from NextRead() to `end` cannot be read: no window holding any of
  // them is offered.
  void Lost(std::uint64_t end) {
    next_ = std::max(next_, SectorCeil(end));
    held_start_ = next_;
    held_ = 0;
  }

 private:
  std::uint64_t HeldEnd() const { return held_start_ + held_; }

  // Keeps only the held bytes from the next sector start on.
  void Compact() {
    if (next_ >= HeldEnd()) {
      held_start_ = next_;
      held_ = 0;
      return;
    }
    const auto drop = static_cast<std::size_t>(next_ - held_start_);
    std::memmove(buffer_.data(), buffer_.data() + drop, held_ - drop);
    held_ -= drop;
    held_start_ = next_;
  }

  void Offer() {
    while (next_ < limit_ && next_ >= held_start_ && next_ + window_ <= HeldEnd()) {
      visit_(next_, buffer_.data() + (next_ - held_start_));
      next_ += kSectorSize;
    }
  }

  const std::uint64_t limit_;
  const std::size_t window_;
  const TSectorVisitor& visit_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t held_start_ = 0;  // where buffer_[0] lies
  std::size_t held_ = 0;
  std::uint64_t next_ = 0;  // the next sector start to offer
};

}  // namespace

void ScanSectors(TByteSource& source, const TDamageMap& damage, std::uint64_t limit,
                 std::size_t window, const TSectorVisitor& visit) {
  const std::uint64_t size = source.Size();
  const std::uint64_t read_end = limit >= size ? size : std::min(size, limit + window);
  TScanWindow scan(limit, window, visit);
  while (!scan.Done()) {
    const std::uint64_t position = scan.NextRead();
    if (position >= read_end) return;
    const TByteRange bad = damage.NextBadArea(position);
    if (bad.start <= position) {
      scan.Lost(bad.end);
      continue;
    }
    std::size_t count = static_cast<std::size_t>(
        std::min({read_end, bad.start, position + kScanBlockSize}) - position);
    std::uint8_t* room = scan.Room(count);
    if (const std::optional<std::size_t> got = TryReadAt(source, position, room, count)) {
      scan.Took(*got);
      if (*got < count) return;  // the data ended
      continue;
    }
    // Sector by sector, so that a bad one costs only the windows holding it.
    for (std::uint64_t at = position; at < position + count && scan.NextRead() == at;) {
      const std::uint64_t next = std::min(SectorFloor(at) + kSectorSize, position + count);
      std::size_t piece = static_cast<std::size_t>(next - at);
      std::uint8_t* into = scan.Room(piece);
      if (const std::optional<std::size_t> got = TryReadAt(source, at, into, piece)) {
        scan.Took(*got);
        if (*got < piece) return;
      } else {
        scan.Lost(next);
      }
      at = next;
    }
  }
}
