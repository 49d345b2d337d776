// Names taken in an output directory, each with a small value, kept as
// 64-bit hashes rather than as text, so that a container of millions of
// images fits in a few bytes an image.
#ifndef ZOLVANE_CORE_NAME_TABLE_H_
#define ZOLVANE_CORE_NAME_TABLE_H_

#include <cstdint>
#include <string_view>
#include <vector>

// The hash of a name's characters, each lowered; never 0.
std::uint64_t HashLoweredName(std::string_view name);

// Names are compared without regard to case, as NTFS and FAT compare them.
// Two names whose hashes agree count as one name; all that can come of that
// (about once in 10^19 pairs of names) is a suffix that a name did not need,
// never two images under one name.
template <typename Value>
class TNameTable {
 public:
  // Room for `expected` names without growing, made when the first is
  // taken: about 9 bytes a name with a value of one byte.
  explicit TNameTable(std::size_t expected = 0) : expected_(expected) {}

  // The value kept for `name`, or null when the name is free.
  Value* Find(std::string_view name) { return Find(HashLoweredName(name)); }
  // Takes `name` with `value`, replacing the value of a name taken before.
  void Set(std::string_view name, Value value) {
    const std::uint64_t hash = HashLoweredName(name);
    if (Value* kept = Find(hash)) {
      *kept = value;
      return;
    }
    if (hashes_.empty()) Reserve(expected_);
    if ((size_ + 1) * 8 > hashes_.size() * 7) Reserve(hashes_.size());
    const std::size_t slot = FreeSlot(hash);
    hashes_[slot] = hash;
    values_[slot] = value;
    ++size_;
  }

 private:
  // The hash's top 32 bits scaled to the table (which never holds 2^32
  // slots).
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash >> 32) * std::uint64_t{hashes_.size()}) >> 32);
  }
  std::size_t Next(std::size_t slot) const { return slot + 1 == hashes_.size() ? 0 : slot + 1; }
  Value* Find(std::uint64_t hash) {
    if (hashes_.empty()) return nullptr;
    for (std::size_t slot = Home(hash); hashes_[slot] != 0; slot = Next(slot)) {
      if (hashes_[slot] == hash) return &values_[slot];
    }
    return nullptr;
  }
  std::size_t FreeSlot(std::uint64_t hash) const {
    std::size_t slot = Home(hash);
    while (hashes_[slot] != 0) slot = Next(slot);
    return slot;
  }
  // Room for `names` more than are kept, at most seven slots in eight used.
  void Reserve(std::size_t names) {
    std::vector<std::uint64_t> hashes((size_ + names) * 8 / 7 + 8);
    std::vector<Value> values(hashes.size());
    hashes.swap(hashes_);
    values.swap(values_);
    for (std::size_t slot = 0; slot < hashes.size(); ++slot) {
      if (hashes[slot] == 0) continue;
      const std::size_t to = FreeSlot(hashes[slot]);
      hashes_[to] = hashes[slot];
      values_[to] = values[slot];
    }
  }

  std::vector<std::uint64_t> hashes_;  // 0 marks a free slot
  std::vector<Value> values_;
  std::size_t size_ = 0;
  std::size_t expected_;
};

#endif  // ZOLVANE_CORE_NAME_TABLE_H_
