// Reading a container's data whatever its damage, for copies that go on past
// unreadable sectors and say which they filled.
#ifndef ZOLVANE_RESCUE_SALVAGING_READ_H_
#define ZOLVANE_RESCUE_SALVAGING_READ_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/byte_range.h"
#include "io/byte_source.h"
#include "rescue/damage_map.h"

// Times a sector is read before it counts as unreadable.
constexpr int kSectorReadAttempts = 3;

// Reads the `count` bytes at `position` into `buffer`. The sectors that
// `damage` marks unreadable are not read at all; where a read fails, the
// sectors it covered are read one by one, each up to kSectorReadAttempts
// times. What stays unreadable is filled with zeros and returned as sorted,
// joined ranges cut to the bytes asked for (empty when all were read).
// Raises EEndOfData when the data ends before `count` bytes.
std::vector<TByteRange> ReadSalvaging(TByteSource& source, const TDamageMap& damage,
                                      std::uint64_t position, std::uint8_t* buffer,
                                      std::size_t count);

#endif  // ZOLVANE_RESCUE_SALVAGING_READ_H_
