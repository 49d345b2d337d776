/*
 * Indexes the discs already in the output folder, at its top and one level inside each games/
 * subfolder, by reading the head of each candidate file. Find then tells whether a disc of a given
 * identity and size is already present.
 */
#include "core/library_index.h"

#include <memory>
#include <string_view>

#include "core/output_naming.h"
#include "rtl/errors.h"

namespace {

// A name ending in `extension`, with a stem before it.
bool HasExtension(const std::string& name, std::string_view extension) {
  // A stem is required, so a file named only by the extension does not count.
  return name.size() > extension.size() && name.ends_with(extension);
}

// A name that a format's file may have, but not a damaged copy's.
bool MayHoldAWholeDisc(const std::string& name) {
  // Damaged copies carry .incomplete anywhere in their name and are never counted as whole.
  if (name.find(".incomplete") != std::string::npos) return false;
  for (std::size_t row = 0; row < kOutputFormatCount; ++row) {
    const TOutputFormat& format = kOutputFormats[row];
    if (HasExtension(name, format.extension) || HasExtension(name, format.flat_extension)) {
      return true;
    }
  }
  return false;
}

}  // namespace

TLibraryIndex::TLibraryIndex(TOutputDisk& disk, const std::string& output_dir) {
  AddFolder(disk, output_dir, "");
  // Only folders directly under games/ are searched, not deeper ones.
  for (const rtl::TDirectoryEntry& game : disk.ListFolder(MakeOutputPath("games", output_dir))) {
    if (game.folder) AddFolder(disk, output_dir, "games/" + game.name + "/");
  }
}

void TLibraryIndex::AddFolder(TOutputDisk& disk, const std::string& output_dir,
                              const std::string& relative) {
  const std::string folder = relative.empty() ? output_dir : MakeOutputPath(relative, output_dir);
  for (const rtl::TDirectoryEntry& entry : disk.ListFolder(folder)) {
    if (entry.folder || !MayHoldAWholeDisc(entry.name)) continue;
    const std::string name = relative + entry.name;
    const std::string path = MakeOutputPath(name, output_dir);
    if (!disk.IsPlainFile(path)) continue;
    try {
      const std::unique_ptr<TByteSource> file = disk.OpenRead(path);
      std::string head(kDiscIdentityBytes, '\0');
      // The head is shrunk to the bytes actually read, so a short file yields a short head.
      head.resize(file->ReadAt(0, head.data(), head.size()));
      if (const std::optional<TDiscInFile> disc = DiscAndSizeInOutput(head, file->Size())) {
        entries_.emplace(disc->disc.game_id, TEntry{name, *disc});
      }
    } catch (const rtl::EInOutError&) {
      // A file that cannot be read holds no disc that counts.
    }
  }
}

std::string TLibraryIndex::Find(const TDiscIdentity& disc, std::uint64_t size) const {
  const auto [first, last] = entries_.equal_range(disc.game_id);
  for (auto entry = first; entry != last; ++entry) {
    // The first entry with the same identity whose recorded size accepts `size` wins. If none
    // does, the name is empty.
    if (entry->second.disc.disc == disc && entry->second.disc.size.Fits(size)) {
      return entry->second.name;
    }
  }
  return {};
}
