// Feeds arbitrary bytes to the whole reader as a container held in memory:
// the magic test, the image table walk with every image's analyses, and the
// report of every record. Any crash, sanitizer report, leak or timeout here is
// a fault of the reader; the I/O errors that a damaged container raises are
// its normal answer and end the run quietly. The same bytes are then scanned
// for image headers, and the scan must find exactly the headers that the
// plain test finds outside the images found before them.
//
// The reader shares file system table walks between images and remembers
// name scans; each image's walk is also made here the plain way, entry by
// entry, and the two must agree. Each record's extraction plan is checked
// against the room the table leaves it, and a second listing must give the
// same records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/gcm_report.h"
#include "core/output_naming.h"
#include "disc/title_text.h"
#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"
#include "rtl/text.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::uint64_t at, std::uint64_t count) const {
    return at <= size_ && count <= size_ - at;
  }
  std::uint32_t Word(std::uint64_t at) const {
    return std::uint32_t{data_[at]} << 24 | std::uint32_t{data_[at + 1]} << 16 |
           std::uint32_t{data_[at + 2]} << 8 | data_[at + 3];
  }
  const std::uint8_t* At(std::uint64_t at) const { return data_ + at; }
  std::uint64_t Size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The walk as written down for one image, with no sharing and no memory of
// earlier scans: every name is scanned from its start. `budget` bounds the
// bytes it may scan, so that the check itself stays fast; false when spent.
struct PlainCounts {
  std::int32_t FilesCount = 0;
  std::int32_t FoldersCount = 0;
  std::uint32_t FilesSize = 0;
  std::uint32_t TotalSize = 0;
};

bool PlainWalk(const Bytes& bytes, std::uint32_t image, PlainCounts& result,
               std::uint64_t& budget) {
  const std::uint32_t size = bytes.Word(std::uint32_t(image + 0x428));
  const std::uint32_t fst_offset = bytes.Word(std::uint32_t(image + 0x424));
  const std::uint32_t fst = image + fst_offset;
  const std::uint32_t names = fst + 12 * bytes.Word(std::uint32_t(fst + 8));
  std::uint32_t total = fst_offset + size;
  std::uint64_t at = fst;
  for (std::uint32_t walked = 0; walked < size; walked += 12, at += 12) {
    if (!bytes.Has(at, 12)) break;
    const std::uint8_t* entry = bytes.At(at);
    if (entry[0] == 1) {
      ++result.FoldersCount;
      continue;
    }
    if (entry[0] != 0) break;
    ++result.FilesCount;
    const std::uint32_t name = names + (std::uint32_t{entry[1]} << 16 | entry[2] << 8 | entry[3]);
    if (name >= bytes.Size()) break;
    const void* nul = std::memchr(bytes.At(name), 0, bytes.Size() - name);
    if (nul == nullptr) break;
    const std::uint64_t end = static_cast<const std::uint8_t*>(nul) - bytes.At(0);
    if (end - name > budget) return false;
    budget -= end - name;
    bool streamed = false;
    if (end - name >= 4) {
      char ending[4];
      for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>(*bytes.At(end - 4 + i));
        ending[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      streamed = std::memcmp(ending, ".ADP", 4) == 0 || std::memcmp(ending, ".PCM", 4) == 0;
    }
    std::uint32_t placed = Align4(total);
    if (streamed && placed % 0x8000 != 0) placed = (placed / 0x8000 + 1) * 0x8000;
    const std::uint32_t length = bytes.Word(at + 8);
    total = placed + length;
    result.FilesSize += length;
  }
  result.TotalSize = total;
  return true;
}

// The image starts that the table names, each with the number of its first
// entry, read the plain way; false when the table runs past the end.
bool TableStarts(const Bytes& bytes, std::map<std::uint32_t, std::int32_t>& starts) {
  for (std::uint64_t at = 64;; at += 4) {
    if (!bytes.Has(at, 4)) return false;
    const std::uint32_t start = bytes.Word(at);
    if (start == 0) return true;
    starts.emplace(start, static_cast<std::int32_t>((at - 64) / 4 + 1));
  }
}

[[noreturn]] void Fail(const TGcmInfo& info, const char* what) {
  std::fprintf(
      stderr, "GCM #%d at 0x%08X: %s (extracted %llu, total %u, missing %llu, cut by %d)\n",
      info.Number, info.Offset, what, static_cast<unsigned long long>(info.ExtractedSize),
      info.TotalSize, static_cast<unsigned long long>(info.MissingBytes), info.CutByNumber);
  std::abort();
}

// An image may be extracted up to the next higher start or the container's
// end, never shorter than its TotalSize; it is incomplete when it needs more,
// and then only. Past the container's end, it is extracted whole (with
// zeros) up to the next start or a disc's size.
void CheckPlan(const Bytes& bytes, const std::map<std::uint32_t, std::int32_t>& starts,
               const TGcmInfo& info) {
  const std::uint64_t size = bytes.Size();
  const std::uint64_t start = info.Offset;
  const auto total = static_cast<std::uint64_t>(info.TotalSize);
  const auto next = starts.upper_bound(info.Offset);
  const std::uint64_t room_end =
      next == starts.end() ? size : std::min<std::uint64_t>(next->first, size);
  const std::uint64_t room = room_end > start ? room_end - start : 0;
  const bool cut_by_next = next != starts.end() && next->first < size;
  const std::uint64_t bound =
      cut_by_next ? room
                  : std::max(room, std::min<std::uint64_t>(
                                       next == starts.end() ? 1459978240 : next->first - start,
                                       1459978240));
  if (info.ExtractedSize < total) Fail(info, "extracted shorter than its total size");
  if (info.ExtractedSize > std::max(total, bound)) Fail(info, "extracted beyond its room");
  if (info.MissingBytes == 0) {
    if (start + info.ExtractedSize > size) Fail(info, "complete, but runs past the end");
    if (info.CutByNumber != 0) Fail(info, "complete, but cut short");
    return;
  }
  if (info.MissingBytes + room < info.ExtractedSize) Fail(info, "misses fewer bytes than it lacks");
  // Incomplete though its total size fits: it needs more than its room, and
  // fills it.
  if (cut_by_next && start + total <= size && info.ExtractedSize != std::max(total, room))
    Fail(info, "incomplete, but short of its room");
  if (info.CutByNumber != 0) {
    if (next == starts.end() || next->first >= size) Fail(info, "cut by no image");
    if (info.CutByNumber != next->second)
      Fail(info, "not cut by the first entry of the next image");
  }
}

auto Fields(const TGcmInfo& i) {
  return std::make_tuple(i.Number, i.Offset, i.Title(), i.DolSize, i.FilesCount, i.FoldersCount,
                         i.FilesSize, i.ApploaderSize, i.FstSize, i.HeaderSize, i.TotalSize,
                         i.GameId(), i.DiscNumber, i.Version, i.HasGameCubeMagic, i.ExtractedSize,
                         i.MissingBytes, i.CutByNumber, i.ReadErrorCode);
}

// Text that a terminal is shown: no control character is left, whether it
// came as a C0 byte, DEL, a C1 control's UTF-8 pair or a lone byte 0x80 to
// 0x9F, and every valid character that is not one stays.
void CheckShownText(std::string_view text) {
  const std::string shown = title_text::EscapeControlBytes(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    const auto next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0;
    const bool c1_pair = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
    const auto [character, length] = rtl::NextCharacter(shown, i);
    const bool lone_c1 = length == 1 && byte >= 0x80 && byte <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1_pair || lone_c1) {
      std::fprintf(stderr, "a control byte 0x%02X at %zu is shown\n", byte, i);
      std::abort();
    }
    i += length - 1;
    (void)character;
  }
}

// One name per image start, and no two starts whose names differ only in case.
void CheckNames(const TGcmList& list) {
  TOutputNames names;
  std::map<std::uint32_t, std::string> name_of_start;
  std::map<std::u32string, std::uint32_t> start_of_name;
  for (const TGcmInfo info : list) {
    if (info.ReadErrorCode != 0) continue;
    const std::string name = names.NameFor(info);
    std::u32string key = rtl::Utf8ToUtf32(name);
    for (char32_t& character : key) character = title_text::SimpleLowerCase(character);
    const auto [known, fresh] = name_of_start.emplace(info.Offset, name);
    const auto [holder, free] = start_of_name.emplace(key, info.Offset);
    if ((!fresh && known->second != name) || (!free && holder->second != info.Offset)) {
      Fail(info, "named twice, or like another image");
    }
  }
}

// The header test written down: the magic word, a printable game ID, and a
// file system table of one entry or more within a disc's size.
bool PlainHeader(const Bytes& bytes, std::uint64_t at) {
  if (!bytes.Has(at, 0x42C) || bytes.Word(at + 0x1C) != 0xC2339F3D) return false;
  for (int i = 0; i < 6; ++i) {
    if (*bytes.At(at + i) < 0x20 || *bytes.At(at + i) > 0x7E) return false;
  }
  const std::uint64_t fst_offset = bytes.Word(at + 0x424);
  const std::uint64_t fst_size = bytes.Word(at + 0x428);
  return fst_size >= 12 && fst_offset + fst_size <= 1459978240;
}

void CheckScan(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, size);
  TGcmFile file(std::make_unique<TMemorySource>(std::vector<std::uint8_t>(data, data + size)));
  file.SetScan(true);
  const TGcmList& found = file.GetGcmList();
  if (file.TableCutShort() != 0) std::abort();
  std::map<std::uint32_t, std::int32_t> starts;
  for (std::size_t i = 0; i < found.size(); ++i) {
    starts.emplace(found[i].Offset, static_cast<std::int32_t>(i + 1));
  }
  std::size_t next = 0;
  std::uint64_t covered = 0;  // the end of the last image found
  for (std::uint64_t at = 0; at < size; at += 2048) {
    if (at < covered || !PlainHeader(bytes, at)) continue;
    if (next == found.size()) {
      std::fprintf(stderr, "a header at 0x%llX not found\n", static_cast<unsigned long long>(at));
      std::abort();
    }
    const TGcmInfo info = found[next++];
    if (info.Offset != at || info.Number != static_cast<std::int32_t>(next)) {
      Fail(info, "found out of order, or not at the next header");
    }
    const std::uint64_t span =
        info.ReadErrorCode != 0
            ? 2048
            : std::min<std::uint64_t>(std::max<std::uint64_t>(info.TotalSize, info.Need()),
                                      1459978240);
    covered = at + std::max<std::uint64_t>(span, 1);
    if (info.ReadErrorCode == 0) CheckPlan(bytes, starts, info);
  }
  if (next != found.size()) Fail(found[next], "found where no header is");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    CheckScan(data, size);
  } catch (const rtl::EInOutError&) {
    // Headers that point out of reach.
  }
  TGcmFile file(std::make_unique<TMemorySource>(std::vector<std::uint8_t>(data, data + size)));
  try {
    if (!file.IsMultiBoot()) return 0;
    const Bytes bytes(data, size);
    std::uint64_t budget = 1u << 24;
    std::set<std::uint32_t> checked;
    std::map<std::uint32_t, std::int32_t> starts;
    std::vector<TGcmInfo> first_listing;
    const TGcmList& list = file.GetGcmList();
    // A table that the plain reading finds cut short, the reader cuts alike.
    if (TableStarts(bytes, starts) != (file.TableCutShort() == 0)) std::abort();
    for (const TGcmInfo info : list) {
      first_listing.push_back(info);
      if (info.ReadErrorCode != 0) continue;
      CheckPlan(bytes, starts, info);
      // Every byte of every line is touched, so that the address sanitizer
      // checks the title and the formatted numbers.
      std::size_t sum = 0;
      for (const TReportLine& line : GcmReportLines(info, info.Title())) {
        for (const char* c = line.label; *c != '\0'; ++c) sum += static_cast<unsigned char>(*c);
        for (char c : line.value) sum += static_cast<unsigned char>(c);
      }
      volatile std::size_t sink = sum;
      (void)sink;

      PlainCounts plain;
      if (checked.size() < 64 && checked.insert(info.Offset).second &&
          PlainWalk(bytes, info.Offset, plain, budget)) {
        if (plain.FilesCount != info.FilesCount || plain.FoldersCount != info.FoldersCount ||
            plain.FilesSize != info.FilesSize || plain.TotalSize != info.TotalSize) {
          std::fprintf(stderr, "image at 0x%08X: walked %d/%d/%u/%u, reader says %d/%d/%u/%u\n",
                       info.Offset, plain.FilesCount, plain.FoldersCount, plain.FilesSize,
                       plain.TotalSize, info.FilesCount, info.FoldersCount, info.FilesSize,
                       info.TotalSize);
          std::abort();
        }
      }
    }
    CheckNames(list);
    // The input as a path and as names of every layout: a terminal gets no
    // control character from any of them.
    CheckShownText(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096)));
    for (TLayout layout : {TLayout::kFlat, TLayout::kLibrary, TLayout::kGames}) {
      TOutputNames names(layout);
      for (std::size_t i = 0; i < list.size() && i < 64; ++i) {
        const TGcmInfo info = list[i];
        if (info.ReadErrorCode != 0) continue;
        // A name holds no control character to begin with.
        const std::string name = names.NameFor(info);
        if (title_text::EscapeControlBytes(name) != name) Fail(info, "a control character named");
      }
    }
    const TGcmList& again = file.GetGcmList();
    if (&again != &list || again.size() != first_listing.size()) std::abort();
    for (std::size_t i = 0; i < again.size(); ++i) {
      if (Fields(again[i]) != Fields(first_listing[i])) Fail(again[i], "listed otherwise twice");
    }
  } catch (const rtl::EInOutError&) {
    // A container that ends early or points out of reach.
  }
  return 0;
}
