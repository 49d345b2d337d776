#include "gcmfile/image_reader.h"

#include <algorithm>
#include <cstring>

#include "rescue/salvaging_read.h"

namespace {

// The read error of the sorted `sectors` of `damage`: inside a bad area when
// any of them holds a byte that ddrescue gave up on.
int ReadErrorOfSectors(const TDamageMap& damage, const std::vector<TByteRange>& sectors) {
  for (const TByteRange& range : sectors) {
    const std::uint64_t first = SectorFloor(range.start);
    if (damage.ReadErrorOf(first, SectorCeil(range.end) - first) == kErrorInsideBadArea) {
      return kErrorInsideBadArea;
    }
  }
  return kErrorNotYetRescued;
}

}  // namespace

std::vector<TByteRange> ReadImageData(TByteSource& container, bool salvage,
                                      const TDamageMap* damage, std::uint64_t position,
                                      std::uint8_t* buffer, std::size_t count) {
  try {
    if (salvage) {
      return ReadSalvaging(container, damage ? *damage : TDamageMap::None(), position, buffer,
                           count);
    }
    if (damage != nullptr) {
      const std::vector<TByteRange> bad = damage->UnreadableSectors(position, count);
      if (!bad.empty()) rtl::RaiseInOutError(ReadErrorOfSectors(*damage, bad));
    }
    // Fewer bytes than the container's size promised: it shrank since.
    if (container.ReadAt(position, buffer, count) < count) RaiseEndOfData();
    return {};
  } catch (const rtl::EInOutError& error) {
    throw EImageReadError(error);
  }
}

TImageReader::TImageReader(TByteSource& container, std::uint64_t container_size,
                           const TGcmInfo& info, const TImageReadSettings& settings,
                           std::vector<TDiscExtent> junk_areas)
    : container_(&container),
      settings_(settings),
      start_(info.Offset),
      size_(settings.whole ? gcm_layout::kGameCubeDiscSize : info.ExtractedSize),
      junk_areas_(std::move(junk_areas)),
      disc_number_(info.DiscNumber) {
  // A whole disc holds the image's data, never the next image's, then
  // zeros; the extracted image whatever the container held when opened.
  const std::uint64_t held =
      settings.whole
          ? std::min(info.ExtractedSize, info.Room)
          : std::min(info.ExtractedSize, container_size > start_ ? container_size - start_ : 0);
  held_ = std::min(held, size_);
  std::memcpy(game_id_, info.GameIdField, sizeof(game_id_));
}

std::size_t TImageReader::Read(std::uint64_t offset, void* buffer, std::size_t count) const {
  if (offset >= size_) return 0;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  const auto data =
      offset < held_ ? static_cast<std::size_t>(std::min<std::uint64_t>(count, held_ - offset)) : 0;
  if (data > 0) {
    ReadImageData(*container_, settings_.salvage, settings_.damage, start_ + offset, bytes, data);
  }
  std::memset(bytes + data, 0, count - data);
  if (settings_.whole) {
    TJunkGenerator junk(game_id_, disc_number_);
    RestoreJunk(junk_areas_, junk, offset, bytes, count);
  }
  return count;
}
