// Feeds arbitrary bytes to the whole reader as a container held in memory:
// the magic test, the image table walk with every image's analyses, and the
// report of every record. Any crash, sanitizer report, leak or timeout here is
// a fault of the reader; the I/O errors that a damaged container raises are
// its normal answer and end the run quietly.
//
// The reader shares file system table walks between images and remembers
// name scans; each image's walk is also made here the plain way, entry by
// entry, and the two must agree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "app/gcm_report.h"
#include "gcmfile/gcm_file.h"
#include "rtl/errors.h"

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
bool PlainWalk(const Bytes& bytes, std::uint32_t image, TFstInfo& result, std::uint64_t& budget) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TGcmFile file(std::make_unique<TMemorySource>(std::vector<std::uint8_t>(data, data + size)));
  try {
    if (!file.IsMultiBoot()) return 0;
    const Bytes bytes(data, size);
    std::uint64_t budget = 1u << 24;
    std::set<std::uint32_t> checked;
    for (const TGcmInfo info : file.GetGcmList()) {
      // Every byte of every line is touched, so that the address sanitizer
      // checks the title and the formatted numbers.
      std::size_t sum = 0;
      for (const TReportLine& line : GcmReportLines(info, info.Title)) {
        for (const char* c = line.label; *c != '\0'; ++c) sum += static_cast<unsigned char>(*c);
        for (char c : line.value) sum += static_cast<unsigned char>(c);
      }
      volatile std::size_t sink = sum;
      (void)sink;

      TFstInfo plain;
      if (checked.size() < 64 && checked.insert(info.Offset).second &&
          PlainWalk(bytes, info.Offset, plain, budget)) {
        if (plain.FilesCount != info.FilesCount || plain.FoldersCount != info.FoldersCount ||
            plain.FilesSize != info.FilesSize || std::int64_t{plain.TotalSize} != info.TotalSize) {
          std::fprintf(stderr, "image at 0x%08X: walked %d/%d/%u/%u, reader says %d/%d/%u/%lld\n",
                       info.Offset, plain.FilesCount, plain.FoldersCount, plain.FilesSize,
                       plain.TotalSize, info.FilesCount, info.FoldersCount, info.FilesSize,
                       static_cast<long long>(info.TotalSize));
          std::abort();
        }
      }
    }
  } catch (const rtl::EInOutError&) {
    // A container that ends early or points out of reach.
  }
  return 0;
}
