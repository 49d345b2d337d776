// One image of an open container processed as the settings say: analysed,
// read through for its checks, or written under its name and place. What
// became of it is the value returned; nothing is printed, progress goes to a
// callback, and a flag can cancel between blocks.
#ifndef ZOLVANE_CORE_PROCESS_IMAGE_H_
#define ZOLVANE_CORE_PROCESS_IMAGE_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/image_reading.h"
#include "core/image_result.h"
#include "core/image_settings.h"
#include "core/library_index.h"
#include "core/output_disk.h"
#include "core/output_naming.h"
#include "core/run_inputs.h"
#include "gcmfile/gcm_file.h"

enum class TImageAction {
  kAnalyse,       // its report, and the damage a mapfile tells; nothing read
  kCheck,         // read through when the checks need its bytes
  kCheckAndName,  // the same, and the output name it would take
  kWrite,         // written under its name in the output folder
};

// How far an image's bytes have come, counted in whole copy blocks.
struct TProgress {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  // The last call for the image's bytes: all of them are through.
  bool finished = false;
  // Where the output is being written, relative to the output folder; empty
  // when nothing is written.
  std::string_view output_name;
};
using TProgressCallback = std::function<void(const TProgress& progress)>;

// Raised out of ProcessImage when the cancel flag was seen set; whatever was
// being written is removed.
class ECancelled : public std::runtime_error {
 public:
  ECancelled() : std::runtime_error("cancelled") {}
};

// What the images of one run share, over one container or a shelf of them:
// where the outputs go, the names taken so far (unique across the
// containers), and the outputs written so far by their bytes, so that a disc
// found on two containers is written once.
class TImageRun {
 public:
  // `disk` null: nothing is written (kWrite is then not asked for). No
  // output takes the place of one of the `inputs`.
  explicit TImageRun(TOutputDisk* disk = nullptr, std::string output_dir = {},
                     TRunInputs inputs = {});

  // Before the images of each container, in order; the first one makes the
  // names in the settings' layout and format.
  void BeginContainer(TGcmFile& container, const TImageSettings& settings);
  TOutputNames& Names() { return *names_; }

  // What becomes of `image` of `container` (the one begun last). A read
  // error of the container, or a failure to write (its name leading to the
  // container among them), is the result's error, nothing left written.
  TImageResult ProcessImage(TGcmFile& container, const TGcmInfo& image,
                            const TImageSettings& settings, TImageAction action,
                            const TProgressCallback& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

 private:
  void Write(TGcmFile& container, const TImageSettings& settings, TImagePipeline& pipeline,
             TImageResult& result, const TProgressCallback& progress,
             const std::atomic<bool>* cancel);

  // The image's files as a folder in place of its image file.
  void WriteTree(TGcmFile& container, const TImageSettings& settings,
                 const TImagePipeline& pipeline, TImageResult& result,
                 const TProgressCallback& progress, const std::atomic<bool>* cancel);

  // What holds the existing entry at a tree's path against `image`: any
  // file, or a folder but one that holds the same disc (a link never).
  std::optional<TNameHolder> TreeHolderAt(const std::string& path, const TDiscIdentity& image);

  // What holds the existing entry at an output path against `image`.
  std::optional<TNameHolder> HolderAt(const std::string& path, const TDiscIdentity& image);

  TOutputDisk* disk_;
  std::string output_dir_;
  TRunInputs inputs_;
  // What the output folder held when the run began to write, with
  // --skip-existing; made at the first image written.
  std::optional<TLibraryIndex> library_;
  // The container begun last: its own name refuses an output instead.
  const TGcmFile* container_ = nullptr;
  std::optional<TOutputNames> names_;
  // By disc, size and hashes (the CRC32 alone when not hashed): the name a
  // copy was written under, and the container it came from.
  struct TWrittenCopy {
    std::string name;
    int container;
  };
  std::unordered_map<std::string, TWrittenCopy> written_copies_;
  int containers_begun_ = 0;
  // The files that the container's end cuts, kept for the table entries that
  // repeat its last image.
  std::optional<TMissingFiles> missing_;
};

#endif  // ZOLVANE_CORE_PROCESS_IMAGE_H_
