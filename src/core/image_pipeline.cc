/*
 * Stacks the sinks an image's bytes pass through: optional hashing, an optional whole-disc DAT
 * check and optional padding into a whole disc, all over `output` or a null sink. The constructor
 * works out what is asked and possible. Writer builds the chain. Checks, called after the bytes
 * have passed through, copies the hashes and the DAT verdict into TImageChecks. JunkSectors uses
 * the junk areas that Writer kept for a whole disc.
 */
#include "core/image_pipeline.h"

#include <algorithm>
#include <optional>

#include "disc/gcm_layout.h"
#include "output/hashing_writer.h"
#include "output/null_writer.h"
#include "output/whole_disc_check.h"
#include "output/whole_disc_writer.h"
#include "verify/dat_file.h"

namespace {

// Why the image cannot be made a whole disc; empty when it can.
std::string NotWholeReason(const TGcmInfo& info) {
  if (!info.HasGameCubeMagic) return "no GameCube magic word";
  // If the larger of Need() and TotalSize exceeds kGameCubeDiscSize, no padding can turn the image
  // into a disc.
  if (std::max<std::uint64_t>(info.Need(), info.TotalSize) > gcm_layout::kGameCubeDiscSize) {
    return "its data ends past 1,459,978,240 bytes";
  }
  if (!info.FstWalkedToEnd) return "its file system table could not be walked to its end";
  return "";
}

}  // namespace

// A DAT check compares hashes, so any DAT requires reading and hashing the data, as --hash does.
bool ReadsImageData(const TImageSettings& settings) {
  return settings.hash || settings.dat != nullptr;
}

struct TImagePipeline::TState {
  const TImageSettings& settings;
  TGcmFile& container;
  const TGcmInfo& info;
  TImageChecks checks;
  TNullWriter none;
  std::optional<THashingWriter> hashing;
  std::optional<TWholeDiscWriter> whole;
  std::vector<TDiscExtent> junk_areas;
  // --dat without --full: the whole disc, checked beside the copy.
  bool checks_disc = false;
  std::optional<TWholeDiscCheck> disc_check;
};

TImagePipeline::TImagePipeline(const TImageSettings& settings, TGcmFile& container,
                               const TGcmInfo& info)
    : state_(new TState{settings, container, info, {}, {}, {}, {}, {}, {}, {}}) {
  TImageChecks& checks = state_->checks;
  checks.whole_asked = settings.full;
  if (checks.whole_asked) checks.not_whole_reason = NotWholeReason(info);
  // made_whole needs both --full and an empty reason.
  checks.made_whole = checks.whole_asked && checks.not_whole_reason.empty();
  checks.hashed = ReadsImageData(settings);
  checks.dat_asked = settings.dat != nullptr;
  // This calls NotWholeReason itself, because not_whole_reason is filled only when --full is
  // asked.
  state_->checks_disc = checks.dat_asked && !settings.full && NotWholeReason(info).empty();
}

TImagePipeline::~TImagePipeline() = default;

std::uint64_t TImagePipeline::WholeSize() const {
  return state_->checks.made_whole ? gcm_layout::kGameCubeDiscSize : 0;
}

bool TImagePipeline::ReadsData() const {
  return state_->checks.hashed;
}

// Each layer wraps the previous one, so bytes given to the returned sink pass through the
// whole-disc writer, then the disc check, then hashing, then `output`. With --full, the hashes are
// therefore those of the padded disc. A null `output` ends at the null writer, so the checks still
// run when nothing is written.
TImageSink& TImagePipeline::Writer(TImageSink* output) {
  TState& state = *state_;
  TImageSink* top = output != nullptr ? output : &state.none;
  if (state.checks.hashed) {
    top = &state.hashing.emplace(*top, state.settings.writer.threading);
  } else if (output != nullptr && state.settings.compare_copies) {
    top = &state.hashing.emplace(*top, state.settings.writer.threading, THashSet::kCrc32);
  }
  if (state.checks_disc) {
    // The disc's bytes end where the next image's start, as --full's do.
    state.disc_check.reset();
    top = &state.disc_check.emplace(
        *top, *state.settings.dat, state.container.JunkAreas(state.info), state.info.GameIdField,
        state.info.DiscNumber, std::min(state.info.ExtractedSize, state.info.Room),
        state.settings.writer.threading);
  }
  if (state.checks.made_whole) {
    // Kept in the state because the whole-disc writer receives them and JunkSectors reads them
    // later; when no whole disc is made they stay empty and JunkSectors returns 0.
    state.junk_areas = state.container.JunkAreas(state.info);
    top =
        &state.whole.emplace(*top, state.junk_areas, state.info.GameIdField, state.info.DiscNumber);
  }
  return *top;
}

const TImageChecks& TImagePipeline::Checks() {
  TState& state = *state_;
  // An empty crc32 shows the hashes have not been copied yet, so later calls return the same
  // checks without asking the DAT again.
  if (state.hashing && state.checks.crc32.empty()) {
    const THashes& hashes = state.hashing->Hashes();
    state.checks.crc32 = hashes.crc32;
    state.checks.md5 = hashes.md5;
    state.checks.sha1 = hashes.sha1;
    state.checks.size = hashes.size;
    if (state.settings.dat != nullptr) {
      TDatVerdict& verdict = state.checks.dat;
      verdict = state.settings.dat->Check(hashes.size, hashes.crc32, hashes.md5, hashes.sha1);
      // The verdict is the disc's; the bytes as written still match a DAT of
      // such copies.
      if (state.disc_check) {
        const TDatVerdict& disc = state.disc_check->Verdict();
        // The disc's verdict replaces the copy's when it matches, or when it is partial and the
        // copy's is not a match. A copy match therefore beats a disc partial. dat_of_disc is set
        // whenever a disc check ran, even when the copy's verdict is kept.
        if (disc.kind == TDatVerdict::TKind::kMatch ||
            (disc.kind == TDatVerdict::TKind::kPartial &&
             verdict.kind != TDatVerdict::TKind::kMatch)) {
          verdict = disc;
        }
        state.checks.dat_of_disc = true;
      }
    }
  }
  return state.checks;
}

// Counts the unreadable sectors that lie wholly inside a junk area. Each range is walked from its
// start rounded down to a sector, in image-relative offsets. With sector size S and a range [S+10,
// 3S), the sectors at S and 2S are tested. Each counts only if one area covers its full S bytes.
std::uint64_t TImagePipeline::JunkSectors(const std::vector<TByteRange>& unreadable) const {
  const std::vector<TDiscExtent>& areas = state_->junk_areas;
  std::uint64_t count = 0;
  for (const TByteRange& range : unreadable) {
    for (std::uint64_t sector = SectorFloor(range.start); sector < range.end;
         sector += kSectorSize) {
      const std::uint64_t offset = sector - state_->info.Offset;
      count += std::any_of(areas.begin(), areas.end(),
                           [&](const TDiscExtent& area) {
                             return area.offset <= offset && offset + kSectorSize <= area.End();
                           })
                   ? 1
                   : 0;
    }
  }
  return count;
}
