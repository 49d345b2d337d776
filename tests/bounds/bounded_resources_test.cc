// Hostile containers must not make the reader slow or greedy: however the
// image table, the headers and the file system tables point into each other,
// the bytes it reads stay within a small multiple of the container's size and
// its heap stays small, apart from an index entry for each distinct image. The containers are
// described, not built: their bytes are made up as the reader asks for them.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bounds/heap_meter.h"
#include "core/output_naming.h"
#include "fixture/gcm_fixture.h"
#include "gcmfile/gcm_file.h"
#include "rescue/damage_map.h"
#include "rtl/errors.h"

namespace {

using fixture::Bytes;
using fixture::Container;
using fixture::PutBigEndian;

// Serves a described container to the reader and counts what it is asked.
class TFixtureSource : public TByteSource {
 public:
  TFixtureSource(const Container& container, std::uint64_t& bytes_asked)
      : container_(container), bytes_asked_(bytes_asked) {}
  std::size_t ReadAt(std::uint64_t position, void* buffer, std::size_t count) override {
    bytes_asked_ += count;
    return container_.ReadAt(position, static_cast<std::uint8_t*>(buffer), count);
  }
  std::uint64_t Size() override { return container_.Size(); }
  bool IsStoredAt(const std::string&) const override { return false; }

 private:
  const Container& container_;
  std::uint64_t& bytes_asked_;
};

struct Reading {
  std::vector<TGcmInfo> list;  // kept when asked; empty when the walk failed
  std::size_t count = 0;       // records listed
  int error_code = 0;          // of the I/O error that ended the walk or cut the table, if any
  std::uint64_t bytes_asked = 0;
  std::size_t peak_heap = 0;  // above what was in use before the reader was made
};

// Lists every record, as the tool does, before the peak is taken; copies of
// the records are kept only when asked, since a long list of them would hide
// what the reader itself holds. With `name_outputs`, each record's output is
// named as -j and -a name them.
Reading ReadAll(const Container& container, bool keep_records = true, bool name_outputs = false) {
  Reading run;
  const std::size_t before = heap_meter::Live();
  heap_meter::ResetPeak();
  std::uint64_t bytes_asked = 0;
  TGcmFile file(std::make_unique<TFixtureSource>(container, bytes_asked));
  try {
    EXPECT_TRUE(file.IsMultiBoot());
    const TGcmList& list = file.GetGcmList();
    run.error_code = file.TableCutShort();
    TOutputNames names(TLayout::kFlat, IsoFormat(), name_outputs ? list.distinct_size() : 0);
    for (const TGcmInfo info : list) {
      run.count += info.Number == std::int32_t(run.count + 1);
      if (name_outputs) names.NameFor(info);
    }
    run.peak_heap = heap_meter::Peak() - before;
    run.bytes_asked = bytes_asked;
    if (keep_records) run.list.assign(list.begin(), list.end());
  } catch (const rtl::EInOutError& error) {
    run.peak_heap = heap_meter::Peak() - before;
    run.bytes_asked = bytes_asked;
    run.error_code = error.Code();
  }
  return run;
}

// The reader's own needs: a few cached blocks, bookkeeping, and the blocks of
// file system tables that its walker remembers.
constexpr std::size_t kSmallHeap = (4u << 20) + TFstWalker::kMostCacheBytes;

// Reading twice what the container holds is linear; so is reading a few small
// blocks for each image analysed, whose header fields, main executable header
// and table may lie anywhere in the container.
constexpr std::uint64_t kReadPerImage = 32u << 10;

void ExpectLinear(const Reading& run, const Container& container, std::uint64_t images) {
  EXPECT_LE(run.bytes_asked, 2 * container.Size() + (1u << 20) + kReadPerImage * images)
      << "read " << run.bytes_asked << " bytes of a container of " << container.Size();
}

// Each distinct image may cost its entry in the index of starts, at most
// this much; table entries that repeat an image cost nothing.
constexpr std::size_t kPerImage = 12;
// Naming the outputs may add this much for each distinct image.
constexpr std::size_t kPerOutputName = 12;

void ExpectSmallHeap(const Reading& run, std::size_t images) {
  EXPECT_LE(run.peak_heap, kSmallHeap + kPerImage * images) << "for " << images << " images";
}

// A header with its fields; all else zero. The title is empty.
Bytes Header(std::uint32_t dol_offset, std::uint32_t fst_offset, std::uint32_t fst_size) {
  Bytes header(0x2460, 0);
  PutBigEndian(header, 0x420, dol_offset);
  PutBigEndian(header, 0x424, fst_offset);
  PutBigEndian(header, 0x428, fst_size);
  return header;
}

struct Entry {
  std::uint8_t type;
  std::uint32_t name_offset;
  std::uint32_t length;
};

// A file system table: the root, holding `entry_count` entries in all, then
// `entries`; the names are wherever the offsets say.
Bytes Fst(std::uint32_t entry_count, const std::vector<Entry>& entries) {
  Bytes fst(12 * (entries.size() + 1), 0);
  fst[0] = 1;
  PutBigEndian(fst, 8, entry_count);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::size_t at = 12 * (i + 1);
    PutBigEndian(fst, at, entries[i].name_offset);
    fst[at] = entries[i].type;
    PutBigEndian(fst, at + 8, entries[i].length);
  }
  return fst;
}

constexpr std::uint32_t kImage = 0x8000;
constexpr std::uint32_t kDol = 0x3000;  // from the image start
constexpr std::uint32_t kFst = 0x4000;
constexpr std::uint64_t kLongName = 100u << 20;

TEST(BoundedResourcesTest, LongNameReadByThousandsOfEntries) {
  // 3000 files whose names all start inside one run of 100 MB without a NUL,
  // the later entries' names starting before the earlier ones', so that each
  // scan runs into the bytes of the scans before it.
  const std::uint32_t files = 3000;
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < files; ++i) entries.push_back({0, 5000 * (files - i), 1});
  const Bytes fst = Fst(files + 1, entries);
  const std::uint64_t names = kImage + kFst + fst.size();
  Container container;
  container.AddImage(kImage, Header(kDol, kFst, static_cast<std::uint32_t>(fst.size())))
      .Place(kImage + kFst, fst)
      .Fill(names, kLongName, 'n')
      .Place(names + kLongName, {'.', 'a', 'd', 'p', 0});

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), 1u);
  EXPECT_EQ(run.list[0].FilesCount, static_cast<std::int32_t>(files));
  // Every file ends in ".adp": each starts on the next 32 KiB boundary.
  const std::uint32_t first = (kFst + static_cast<std::uint32_t>(fst.size())) / 0x8000 + 1;
  EXPECT_EQ(run.list[0].TotalSize, (first + files - 1) * std::int64_t{0x8000} + 1);
  ExpectLinear(run, container, 1);
  ExpectSmallHeap(run, 1);
}

TEST(BoundedResourcesTest, NamesStartingOneByteApartInOneLongName) {
  // 200,000 files whose names start one byte before each other's, in turn,
  // inside one name of 1 MB: what the reader remembers of its scans must not
  // grow with each of them.
  const std::uint32_t files = 200000;
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < files; ++i) entries.push_back({0, files - i, 0});
  const Bytes fst = Fst(files + 1, entries);
  const std::uint64_t names = kImage + kFst + fst.size();
  Container container;
  container.AddImage(kImage, Header(kDol, kFst, static_cast<std::uint32_t>(fst.size())))
      .Place(kImage + kFst, fst)
      .Fill(names, 1u << 20, 'n')
      .WithSize(names + (1u << 20) + 1);

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), 1u);
  EXPECT_EQ(run.list[0].FilesCount, static_cast<std::int32_t>(files));
  ExpectLinear(run, container, 1);
  ExpectSmallHeap(run, 1);
}

TEST(BoundedResourcesTest, ThousandsOfImagesWhoseNamesRunToTheEnd) {
  // Images 16 bytes apart, their header fields side by side; each has a table
  // of its own with one file, whose name runs into 100 MB without a NUL up to
  // the end of the container. Each walk ends there, quietly.
  const std::uint32_t images = 2000;
  const std::uint32_t tables = 0x20000;  // absolute; 24 bytes each
  const std::uint32_t names = tables + 24 * images;
  Bytes fields(16 * images, 0);
  Bytes fsts;
  Container container;
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint32_t start = kImage + 16 * i;
    container.AddTableEntry(start);
    PutBigEndian(fields, 16 * i, kImage + kDol - start);
    PutBigEndian(fields, 16 * i + 4, tables + 24 * i - start);
    PutBigEndian(fields, 16 * i + 8, 24);
    const std::uint32_t own_names = tables + 24 * i + 24;
    const Bytes fst = Fst(2, {{0, names + 1000 * (images - i) - own_names, 1}});
    fsts.insert(fsts.end(), fst.begin(), fst.end());
  }
  container.Place(kImage + 0x420, fields).Place(tables, fsts).Fill(names, kLongName, 'n');

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), images);
  for (const TGcmInfo& info : run.list) {
    ASSERT_EQ(info.FilesCount, 1);
    ASSERT_EQ(info.FoldersCount, 1);
  }
  ExpectLinear(run, container, images);
  ExpectSmallHeap(run, images);
}

TEST(BoundedResourcesTest, HugeTableSizeWalksToTheEndOfTheContainer) {
  // A table size of 0xFFFFFFF0 over 32 MiB of entries: directories (bytes of
  // 1) or files with empty names and no length (bytes of 0). The same image is
  // named by 5000 table entries.
  const std::uint64_t size = 32u << 20;
  const std::uint64_t entries = (size - kImage - kFst) / 12;
  for (std::uint8_t fill : {1, 0}) {
    Container container;
    container.AddImage(kImage, Header(kDol, kFst, 0xFFFFFFF0u))
        .Fill(kImage + kFst, size - kImage - kFst, fill)
        .Place(kImage + kFst, Fst(1, {}))
        .WithSize(size);
    for (int i = 1; i < 5000; ++i) container.AddTableEntry(kImage);

    const Reading run = ReadAll(container);
    ASSERT_EQ(run.error_code, 0);
    ASSERT_EQ(run.list.size(), 5000u);
    const TGcmInfo& info = run.list.back();
    EXPECT_EQ(info.FoldersCount, fill == 1 ? entries : 1) << int{fill};
    EXPECT_EQ(info.FilesCount, fill == 1 ? 0 : entries - 1) << int{fill};
    EXPECT_EQ(info.FstSize, 0xFFFFFFF0u);
    ExpectLinear(run, container, 1);
    ExpectSmallHeap(run, 1);
  }
}

TEST(BoundedResourcesTest, TableRunningToTheEndOfTheFile) {
  // 100,000 entries, no zero among them, the last at the very end of the
  // file. All name the image at 8, whose header is read out of the table
  // itself; the walk ends at the end of the file with the I/O error.
  const std::uint32_t count = 100000;
  Container container;
  for (std::uint32_t i = 0; i < count; ++i) container.AddTableEntry(8);
  container.WithoutTableEnd();

  const Reading run = ReadAll(container);
  EXPECT_EQ(run.error_code, rtl::kErrorReadPastEnd);
  ExpectLinear(run, container, 1);
  ExpectSmallHeap(run, 1);
}

TEST(BoundedResourcesTest, HeadersPointingAllOverTheContainer) {
  // 8000 images whose main executables and tables lie in 16 places each, far
  // apart, in turn: a cache of large blocks would read a block for every one.
  const std::uint32_t images = 8000;
  const std::uint32_t fields_at = 0x10000;  // beyond the image table
  Bytes fields(16 * images, 0);
  Container container;
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint32_t start = fields_at - 0x420 + 16 * i;
    container.AddTableEntry(start);
    PutBigEndian(fields, 16 * i, 0x100000 + (i % 16) * 0x10000 - start);
    PutBigEndian(fields, 16 * i + 4, 0x200000 + (i % 16) * 0x10000 - start);
    PutBigEndian(fields, 16 * i + 8, 12);
  }
  container.Place(fields_at, fields).WithSize(0x300000);

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), images);
  ExpectLinear(run, container, images);
  ExpectSmallHeap(run, images);
}

TEST(BoundedResourcesTest, ManyImagesSharingOneLargeFileSystemTable) {
  // 400 images, each starting somewhere else, whose headers all point at one
  // table of 100,000 entries (1.2 MB): its walk must not be repeated for each.
  const std::uint32_t images = 400;
  const std::uint32_t table = 0x100000;
  std::vector<Entry> entries(99999, Entry{0, 0, 3});
  for (std::size_t i = 0; i < entries.size(); i += 1000) entries[i].name_offset = 2;
  const Bytes fst = Fst(100000, entries);
  const std::uint32_t names = table + static_cast<std::uint32_t>(fst.size());
  Bytes fields(16 * images, 0);
  Container container;
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint32_t start = kImage + 16 * i;
    container.AddTableEntry(start);
    PutBigEndian(fields, 16 * i, kImage + kDol - start);
    PutBigEndian(fields, 16 * i + 4, table - start);
    PutBigEndian(fields, 16 * i + 8, static_cast<std::uint32_t>(fst.size()));
  }
  container.Place(kImage + 0x420, fields)
      .Place(table, fst)
      .Place(names, {'x', 0, '.', 'p', 'c', 'm', 0});

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), images);
  for (const TGcmInfo& info : run.list) ASSERT_EQ(info.FilesCount, 99999);
  ExpectLinear(run, container, images);
  ExpectSmallHeap(run, images);
}

TEST(BoundedResourcesTest, OverlappingTablesShareTheWalkOfTheirRun) {
  // 150 images whose tables start at the first 150 entries of one run of
  // 120,000 folder entries (1.4 MB, more than the reader keeps of the
  // container): walked apart, the run would be read again for each image.
  const std::uint32_t images = 150;
  const std::uint32_t entries = 120000;
  const Container container = fixture::OverlappingTables(images, entries);

  const Reading run = ReadAll(container);
  ASSERT_EQ(run.error_code, 0);
  ASSERT_EQ(run.list.size(), images);
  for (const TGcmInfo& info : run.list)
    ASSERT_EQ(info.FoldersCount, static_cast<std::int32_t>(entries) - info.Number + 1);
  ExpectLinear(run, container, images);
  ExpectSmallHeap(run, images);
}

// A table naming one small image `entries` times.
Container RepeatedImage(std::uint32_t entries) {
  const std::uint32_t start = (64 + 4 * entries + 4) / 0x8000 * 0x8000 + 0x8000;
  Container container;
  container.AddImage(start, Header(kDol, kFst, 12)).Place(start + kFst, Fst(1, {}));
  for (std::uint32_t i = 1; i < entries; ++i) container.AddTableEntry(start);
  return container;
}

TEST(BoundedResourcesTest, RepeatedEntriesDoNotGrowTheHeap) {
  // Ten times the entries naming one image: the peaks may differ by what the
  // reader's block cache holds of the longer table, 16 blocks of 64 KiB.
  const Reading fewer = ReadAll(RepeatedImage(100000), false);
  const Reading more = ReadAll(RepeatedImage(1000000), false);
  ASSERT_EQ(fewer.error_code, 0);
  ASSERT_EQ(more.error_code, 0);
  ASSERT_EQ(fewer.count, 100000u);
  ASSERT_EQ(more.count, 1000000u);
  EXPECT_LE(more.peak_heap, fewer.peak_heap + (1u << 20))
      << fewer.peak_heap << " bytes for 100,000 entries";
  ExpectSmallHeap(more, 1);
}

// `images` images 16 bytes apart, their header fields side by side, behind
// the table; all point at one main executable header and at one file system
// table holding the root alone, or each at a root of its own. The last
// image's apploader header lies beyond them all.
Container DistinctImages(std::uint32_t images, bool own_tables) {
  const std::uint32_t first = (64 + 4 * images + 4) / 0x8000 * 0x8000 + 0x8000;
  const std::uint32_t dol = first + 0x420 + 16 * images;
  const std::uint32_t tables = dol + 0x100;
  Bytes fields(16 * std::size_t{images}, 0);
  Container container;
  for (std::uint32_t i = 0; i < images; ++i) {
    const std::uint32_t start = first + 16 * i;
    container.AddTableEntry(start);
    PutBigEndian(fields, 16 * i, dol - start);
    PutBigEndian(fields, 16 * i + 4, tables + (own_tables ? 12 * i : 0) - start);
    PutBigEndian(fields, 16 * i + 8, 12);
  }
  Bytes roots;
  const Bytes root = Fst(1, {});
  for (std::uint32_t i = 0; i < (own_tables ? images : 1); ++i)
    roots.insert(roots.end(), root.begin(), root.end());
  container.Place(first + 0x420, fields)
      .Place(tables, roots)
      .WithSize(tables + roots.size() + 0x2460);
  return container;
}

TEST(BoundedResourcesTest, DistinctImagesCostTheirIndexEntryAlone) {
  // A million distinct images sharing one file system table, and 200,000
  // with a table each, against a tenth as many.
  for (const auto& [images, own_tables] : {std::pair{1000000u, false}, std::pair{200000u, true}}) {
    const Reading fewer = ReadAll(DistinctImages(images / 10, own_tables), false);
    const Reading more = ReadAll(DistinctImages(images, own_tables), false);
    ASSERT_EQ(fewer.error_code, 0);
    ASSERT_EQ(more.error_code, 0);
    ASSERT_EQ(more.count, images);
    const std::size_t added = images - images / 10;
    EXPECT_LE(more.peak_heap, fewer.peak_heap + kPerImage * added)
        << "own tables: " << own_tables << ", " << (more.peak_heap - fewer.peak_heap) / added
        << " bytes per image";
    ExpectSmallHeap(more, images);
  }
}

TEST(BoundedResourcesTest, OutputNamesCostAFewBytesAnImage) {
  // A million distinct images of one empty title, so that every name but the
  // first takes a suffix, and a million entries naming one image.
  const Container distinct = DistinctImages(1000000, false);
  const Container repeated = RepeatedImage(1000000);
  for (const auto& [container, images] :
       {std::pair{&distinct, 1000000u}, std::pair{&repeated, 1u}}) {
    const Reading unnamed = ReadAll(*container, false);
    const Reading named = ReadAll(*container, false, true);
    ASSERT_EQ(named.count, 1000000u);
    EXPECT_LE(named.peak_heap, unnamed.peak_heap + kPerOutputName * images + (64u << 10))
        << (named.peak_heap - unnamed.peak_heap) / images << " bytes per image";
  }
}

TEST(BoundedResourcesTest, AMapfileOfAMillionLinesCostsAFewBytesALine) {
  // A rescue of a badly scratched disc: finished and unreadable blocks in
  // turn, each of its own sector.
  constexpr std::uint64_t kLines = 1000000;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zolvane-bounds-" + std::to_string(std::random_device()()) + ".map");
  {
    std::ofstream out(path, std::ios::binary);
    out << "# Mapfile. Created by GNU ddrescue version 1.27\n0x00000000     ?               1\n";
    char line[64];
    for (std::uint64_t i = 0; i < kLines; ++i) {
      std::snprintf(line, sizeof(line), "0x%08" PRIX64 "  0x00000800  %c\n", i * 2048,
                    i % 2 == 0 ? '+' : '-');
      out << line;
    }
  }
  const std::size_t before = heap_meter::Live();
  heap_meter::ResetPeak();
  const std::optional<TDamageMap> map = TDamageMap::Load(path.string());
  const std::size_t peak = heap_meter::Peak() - before;
  std::filesystem::remove(path);
  ASSERT_TRUE(map.has_value());
  // The last unreadable block runs on into what lies beyond the map.
  EXPECT_EQ(map->BadRanges().size(), kLines / 2);
  EXPECT_EQ(map->CountSectors(map->UnreadableSectors(0, kLines * 2048)).unreadable, kLines / 2);
  // The whole process may take 64 MiB and 24 bytes a line.
  EXPECT_LE(peak, 24 * kLines + (64u << 20)) << peak / kLines << " bytes per line";
}

}  // namespace
