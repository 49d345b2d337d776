// Reads at chosen offsets against the bytes that a copy of the image writes
// there, plain (-e) and as a whole disc (-e --full).
#include "gcmfile/image_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "fixture/gcm_fixture.h"
#include "gcmfile/gcm_file.h"
#include "io_error_code.h"
#include "output/whole_disc_writer.h"

namespace {

using fixture::Bytes;
using fixture::FstNode;

constexpr std::uint32_t kImageStart = 0x8000;
// Files at 0x10000, 0x18000 and 0x28000 of the image, junk between them;
// the container ends inside the last one.
constexpr std::uint64_t kContainerEnd = 0x2A000;
constexpr std::uint64_t kDisc = gcm_layout::kGameCubeDiscSize;

// The mapfile's areas, from the image start: a byte that ddrescue gave up on
// in the second file, one in the junk between the first two, and an area it
// has not tried in the first.
constexpr std::uint64_t kFailedByte = 0x19001;
constexpr std::uint64_t kFailedJunkByte = 0x15000;
constexpr std::uint64_t kUntried = 0x11000;

std::string Mapfile() {
  const auto at = [](std::uint64_t offset) { return std::to_string(kImageStart + offset); };
  return "0 +\n0 " + at(kUntried) + " +\n" + at(kUntried) + " 256 ?\n" + at(kUntried + 256) + " " +
         std::to_string(kFailedJunkByte - kUntried - 256) + " +\n" + at(kFailedJunkByte) +
         " 1 -\n" + at(kFailedJunkByte + 1) + " " +
         std::to_string(kFailedByte - kFailedJunkByte - 1) + " +\n" + at(kFailedByte) + " 1 -\n" +
         at(kFailedByte + 1) + " " + std::to_string(kContainerEnd - kFailedByte - 1) + " +\n";
}

// A container that can lose its tail after it was opened.
class ShrinkingSource : public TMemorySource {
 public:
  using TMemorySource::TMemorySource;
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override {
    if (position >= end) return 0;
    return TMemorySource::ReadAt(
        position, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, end - position)));
  }
  std::uint64_t Size() override { return std::min(end, TMemorySource::Size()); }

  std::uint64_t end = UINT64_MAX;
};

struct Case {
  const char* name;
  bool whole;
  bool mapped;
  bool salvage;
  std::uint64_t shrunk_to;  // the image's bytes that the container still holds; 0: all
  std::uint64_t offset;
  std::size_t size;
  int error;  // the read error expected; 0: the bytes that the copy writes there
};

constexpr bool kPlain = false;
constexpr bool kWhole = true;

const Case kCases[] = {
    {"inside a file", kPlain, false, false, 0, 0x10100, 0x3000, 0},
    {"across the container's end", kPlain, false, false, 0, 0x29F00, 0x4000, 0},
    {"past the image's end", kPlain, false, false, 0, 0x2CF00, 0x1000, 0},
    {"a whole disc's file", kWhole, false, false, 0, 0x18000, 0x9000, 0},
    // Zeros, then junk from 28 bytes past the file.
    {"junk behind a file", kWhole, false, false, 0, 0x12F00, 0x8100, 0},
    {"data, zeros, then junk", kWhole, false, false, 0, 0x29F00, 0x8000, 0},
    {"the disc's last bytes", kWhole, false, false, 0, kDisc - 0x100, 0x200, 0},
    {"a bad area", kPlain, true, false, 0, 0x18F00, 0x200, kErrorInsideBadArea},
    {"a bad area's whole sector", kPlain, true, false, 0, 0x197F0, 0x10, kErrorInsideBadArea},
    {"an unfinished area", kPlain, true, false, 0, 0x10000, 0x2000, kErrorNotYetRescued},
    {"a bad area in junk", kWhole, true, false, 0, 0x14000, 0x2000, kErrorInsideBadArea},
    {"beside a bad area", kPlain, true, false, 0, 0x18000, 0x1000, 0},
    {"a bad area salvaged", kPlain, true, true, 0, 0x18F00, 0x1000, 0},
    {"an unfinished area salvaged", kPlain, true, true, 0, 0x10F00, 0x1000, 0},
    {"a bad area in junk salvaged", kWhole, true, true, 0, 0x14000, 0x2000, 0},
    {"before a shrunk end", kPlain, false, false, 0x20000, 0x10000, 0x1000, 0},
    {"past a shrunk end", kPlain, false, false, 0x20000, 0x1F000, 0x2000, rtl::kErrorReadPastEnd},
    {"past a shrunk end, whole", kWhole, false, false, 0x20000, 0x20000, 1, rtl::kErrorReadPastEnd},
};

// Keeps what a copy writes into the chosen windows.
class WindowSink : public TImageSink {
 public:
  explicit WindowSink(std::vector<const Case*> windows) : windows_(std::move(windows)) {
    for (const Case* window : windows_) kept_.emplace_back(window->size);
  }

  void Write(const void* bytes, std::size_t count) override {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      const std::uint64_t first = std::max(windows_[i]->offset, position_);
      const std::uint64_t end =
          std::min(windows_[i]->offset + windows_[i]->size, position_ + count);
      if (first < end) {
        std::memcpy(kept_[i].data() + (first - windows_[i]->offset),
                    static_cast<const std::uint8_t*>(bytes) + (first - position_),
                    static_cast<std::size_t>(end - first));
      }
    }
    position_ += count;
  }

  // What follows the bytes written is zeros, up to `size`.
  void Finish(std::uint64_t size) override {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      const std::uint64_t offset = windows_[i]->offset;
      kept_[i].resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(kept_[i].size(), size - std::min(size, offset))));
    }
  }

  Bytes Kept(const Case* window) const {
    return kept_[std::find(windows_.begin(), windows_.end(), window) - windows_.begin()];
  }

 private:
  std::vector<const Case*> windows_;
  std::vector<Bytes> kept_;
  std::uint64_t position_ = 0;
};

// One container, and what its copies write at the cases' windows: copies of
// a whole disc take a while, so the tests share them.
class Copied {
 public:
  static Copied& Once() {
    static Copied copied;
    return copied;
  }

  TImageReader ReaderFor(const Case& c) {
    TImageReadSettings settings;
    settings.whole = c.whole;
    settings.salvage = c.salvage;
    settings.damage = c.mapped ? &map_ : nullptr;
    return file_->ImageReader(info_, settings);
  }

  // True when the case's read gives what it expects.
  bool ReadsAsExpected(const TImageReader& reader, const Case& c) const {
    Bytes bytes(c.size);
    std::size_t got = 0;
    const int error = IoErrorCodeOf([&] { got = reader.Read(c.offset, bytes.data(), c.size); });
    if (error != 0 || c.error != 0) return error == c.error;
    bytes.resize(got);
    return bytes == expected_.at(&c);
  }

  // Where the container ends from now on, from the image start.
  void ShrinkTo(std::uint64_t end) { source_->end = kImageStart + end; }
  void Restore() { source_->end = UINT64_MAX; }

 private:
  Copied() {
    fixture::GcmImage image;
    image.root = {FstNode::File("a.bin", 0x3000), FstNode::File("b.bin", 0x9000),
                  FstNode::File("c.bin", 0x5000)};
    image.files.alignment = 0x8000;
    image.files.first_file = 0x10000;
    auto source =
        std::make_unique<ShrinkingSource>(fixture::Container()
                                              .AddImage(kImageStart, fixture::BuildGcm(image).bytes)
                                              .TruncatedTo(kImageStart + kContainerEnd)
                                              .ToBytes());
    source_ = source.get();
    file_ = std::make_unique<TGcmFile>(std::move(source));
    file_->IsMultiBoot();
    info_ = file_->GetGcmList()[0];
    map_ = *TDamageMap::Parse(Mapfile());
    for (const bool whole : {kPlain, kWhole}) {
      for (const bool mapped : {false, true}) Copy(whole, mapped);
    }
  }

  // Copies the image as -e (with --full, --map) does, keeping the bytes that
  // the cases read.
  void Copy(bool whole, bool mapped) {
    std::vector<const Case*> windows;
    for (const Case& c : kCases) {
      if (c.whole == whole && c.mapped == mapped && c.error == 0) windows.push_back(&c);
    }
    WindowSink sink(windows);
    TCopySettings settings;
    settings.damage = mapped ? &map_ : nullptr;
    const auto progress = [](std::uint64_t, std::uint64_t) {};
    if (whole) {
      settings.whole_size = kDisc;
      TWholeDiscWriter writer(sink, file_->JunkAreas(info_), info_.GameIdField, info_.DiscNumber);
      file_->CopyImage(info_, writer, settings, progress);
    } else {
      file_->CopyImage(info_, sink, settings, progress);
    }
    for (const Case* window : windows) expected_[window] = sink.Kept(window);
  }

  ShrinkingSource* source_ = nullptr;
  std::unique_ptr<TGcmFile> file_;
  TGcmInfo info_;
  TDamageMap map_;
  std::map<const Case*, Bytes> expected_;
};

TEST(ImageReaderTest, ReadsWhatTheCopyWrites) {
  Copied& copied = Copied::Once();
  for (const Case& c : kCases) {
    if (c.shrunk_to != 0) copied.ShrinkTo(c.shrunk_to);
    EXPECT_TRUE(copied.ReadsAsExpected(copied.ReaderFor(c), c)) << c.name;
    copied.Restore();
  }
}

TEST(ImageReaderTest, ReadsFromTwoThreadsAtOnce) {
  Copied& copied = Copied::Once();
  std::vector<std::pair<TImageReader, const Case*>> reads;
  for (const Case& c : kCases) {
    if (c.shrunk_to == 0) reads.emplace_back(copied.ReaderFor(c), &c);
  }
  std::atomic<int> wrong{0};
  const auto read_all = [&] {
    for (int round = 0; round < 20; ++round) {
      for (const auto& [reader, c] : reads) wrong += copied.ReadsAsExpected(reader, *c) ? 0 : 1;
    }
  };
  std::thread other(read_all);
  read_all();
  other.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
