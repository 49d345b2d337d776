// What an image's bytes pass through on their way out, as the options ask:
// a whole disc's junk restored (--full), hashes taken (--hash) and checked
// against a DAT file (--dat), then the output format's writer, or nothing
// when the image is only read (-t, -j).
#ifndef ZOLVANE_CORE_IMAGE_PIPELINE_H_
#define ZOLVANE_CORE_IMAGE_PIPELINE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/image_settings.h"
#include "gcmfile/gcm_file.h"
#include "io/byte_range.h"
#include "io/image_sink.h"
#include "verify/dat_verdict.h"

// What the pipeline found, for the report and the JSON listing.
struct TImageChecks {
  bool whole_asked = false;
  bool made_whole = false;
  std::string not_whole_reason;  // why --full could not make it whole
  bool hashed = false;
  // The CRC32 is also known of an unhashed copy when copies are compared.
  std::string crc32, md5, sha1;
  std::uint64_t size = 0;  // the bytes hashed
  bool dat_asked = false;
  TDatVerdict dat;
  bool dat_of_disc = false;  // the DAT was searched for the whole disc too
};

// True when the image's bytes are read although nothing is written: its
// hashes are asked for.
bool ReadsImageData(const TImageSettings& settings);

class TImagePipeline {
 public:
  TImagePipeline(const TImageSettings& settings, TGcmFile& container, const TGcmInfo& info);
  ~TImagePipeline();
  TImagePipeline(const TImagePipeline&) = delete;
  TImagePipeline& operator=(const TImagePipeline&) = delete;

  // The size the copy writes: a whole disc's, or 0 for the extracted image.
  std::uint64_t WholeSize() const;
  // True when the bytes must be read although nothing is written (hashes).
  bool ReadsData() const;
  // The writer the copy writes into, ending in `output` (null: none).
  TImageSink& Writer(TImageSink* output);
  // After the copy.
  const TImageChecks& Checks();
  // How many of the `unreadable` sectors (container positions) lie wholly in
  // the whole disc's junk areas, where their zeros became junk.
  std::uint64_t JunkSectors(const std::vector<TByteRange>& unreadable) const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

#endif  // ZOLVANE_CORE_IMAGE_PIPELINE_H_
