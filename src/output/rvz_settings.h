// How an RVZ is written: Dolphin's recommended settings by default.
#ifndef ZOLVANE_OUTPUT_RVZ_SETTINGS_H_
#define ZOLVANE_OUTPUT_RVZ_SETTINGS_H_

#include <cstdint>

struct TRvzSettings {
  static constexpr int kMinZstdLevel = 1;
  static constexpr int kMaxZstdLevel = 22;
  static constexpr std::uint32_t kMinChunkSize = 0x8000;    // 32 KiB
  static constexpr std::uint32_t kMaxChunkSize = 0x200000;  // 2 MiB

  int zstd_level = 5;
  std::uint32_t chunk_size = 0x20000;  // a power of two from kMinChunkSize to kMaxChunkSize
  unsigned threads = 0;                // threads that compress; 0: one per core
};

#endif  // ZOLVANE_OUTPUT_RVZ_SETTINGS_H_
