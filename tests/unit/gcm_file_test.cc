/*
 * Tests TGcmFile, which reads a multi-boot container: a magic word, a table of image offsets, and
 * at each offset a disc image. Each image's header, DOL, apploader and FST are analysed into a
 * TGcmInfo. The tests run from the byte helpers through the table, header sizes and the FST walk,
 * which places files on 4 bytes or, for streamed audio, on 32 KiB. They then cover extraction
 * sizes and cuts, the scan that finds images the table does not name, and reading under a damage
 * map. Open wraps bytes in a TMemorySource, List requires the magic and copies the list out, and
 * Analyse places one image at 0x8000 and takes its record.
 */
#include "gcmfile/gcm_file.h"

#include <gtest/gtest.h>

#include "failing_source.h"
#include "fixture/gcm_fixture.h"
#include "io/byte_order.h"
#include "io/range_set.h"
#include "io_error_code.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

// The TGcmFile owns the source it reads from.
std::unique_ptr<TGcmFile> Open(const fixture::Bytes& bytes) {
  return std::make_unique<TGcmFile>(std::make_unique<TMemorySource>(bytes));
}

// The list is copied before returning because `file` is destroyed at the end of this function,
// taking the list it owns with it.
std::vector<TGcmInfo> List(const Container& container) {
  auto file = Open(container.ToBytes());
  EXPECT_TRUE(file->IsMultiBoot());
  const TGcmList& list = file->GetGcmList();
  return std::vector<TGcmInfo>(list.begin(), list.end());
}

TGcmInfo Analyse(const fixture::Bytes& image) {
  // at(0) fails loudly if the image was not listed, instead of reading past the end.
  return List(Container().AddImage(0x8000, image)).at(0);
}

TEST(BigEndianTest, ReadsMostSignificantFirst) {
  // Each row is read most significant byte first as a signed 32-bit value: 00 00 01 00 is 256, all
  // FF is -1, and 80 00 00 00 is INT32_MIN.
  const std::uint8_t bytes[][4] = {{0, 0, 1, 0}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x80, 0, 0, 0}};
  EXPECT_EQ(BigEndianToInt(bytes[0]), 256);
  EXPECT_EQ(BigEndianToInt(bytes[1]), -1);
  EXPECT_EQ(BigEndianToInt(bytes[2]), INT32_MIN);
  // BytesToInt takes a byte count, here three bytes, which give 0x010203.
  const std::uint8_t name_offset[] = {0x01, 0x02, 0x03};
  EXPECT_EQ(BytesToInt(name_offset, 3), 0x010203u);
}

TEST(Align4Test, RoundsUpAndWrapsAtTheTop) {
  // Align4 rounds up to a multiple of 4 in 32 bits: 0x12345 becomes 0x12348. From 0xFFFFFFFD up
  // the rounding passes 2^32 and wraps to 0.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 0},          {1, 4},         {4, 4}, {0x12345, 0x12348}, {0xFFFFFFFC, 0xFFFFFFFC},
      {0xFFFFFFFD, 0}, {0xFFFFFFFF, 0}};
  for (auto [value, aligned] : cases) EXPECT_EQ(Align4(value), aligned) << value;
}

// ------------------------------------------------------------ image table

TEST(ImageTableTest, EmptyTableGivesNoImages) {
  // A container with the magic word and no table entries lists nothing.
  EXPECT_TRUE(List(Container()).empty());
}

TEST(ImageTableTest, RecordsFollowTableOrderAndRepeatedEntriesAreAnalysedAlike) {
  GcmImage first;
  first.title = "FIRST";
  GcmImage second;
  second.title = "SECOND";
  // The table order differs from the order in the container: 0x30000 is named first, and the third
  // entry names it again.
  auto list = List(Container()
                       .AddImage(0x30000, BuildGcm(first).bytes)
                       .AddImage(0x8000, BuildGcm(second).bytes)
                       .AddTableEntry(0x30000));
  ASSERT_EQ(list.size(), 3u);
  // Number counts from 1 in table order, not by offset.
  EXPECT_EQ(list[0].Number, 1);
  EXPECT_EQ(list[0].Title(), "FIRST");
  EXPECT_EQ(list[0].Offset, 0x30000u);
  EXPECT_EQ(list[1].Number, 2);
  EXPECT_EQ(list[1].Title(), "SECOND");
  EXPECT_EQ(list[1].Offset, 0x8000u);
  // The repeated entry gets its own number but the same analysis as its first naming.
  EXPECT_EQ(list[2].Number, 3);
  EXPECT_EQ(list[2].Title(), "FIRST");
  EXPECT_EQ(list[2].TotalSize, list[0].TotalSize);
  EXPECT_EQ(list[2].HeaderSize, list[0].HeaderSize);
}

TEST(ImageTableTest, MagicIsCaseSensitiveAndEightBytesMustBeThere) {
  // A lowercase magic is not recognised. A container one byte short of the magic raises
  // read-past-end instead of returning false.
  EXPECT_FALSE(Open(Container().WithMagic("cobramb1").ToBytes())->IsMultiBoot());
  auto seven_bytes = Open(fixture::Bytes{'C', 'O', 'B', 'R', 'A', 'M', 'B'});
  EXPECT_EQ(IoErrorCodeOf([&] { seven_bytes->IsMultiBoot(); }), rtl::kErrorReadPastEnd);
}

TEST(ImageTableTest, ACutTableKeepsItsEntriesAndAnUnreadableImageCostsItselfOnly) {
  const fixture::Bytes image = BuildGcm(GcmImage()).bytes;
  // table_cut is the code TableCutShort gives. read_errors holds one ReadErrorCode per listed
  // entry, so an unreadable image only marks its own record.
  const struct {
    const char* name;
    Container container;
    int table_cut;
    std::vector<int> read_errors;  // per table entry
  } cases[] = {
      {"table runs to the end",
       Container().AddImage(0x8000, image).WithoutTableEnd().TruncatedTo(68),
       rtl::kErrorReadPastEnd,
       {rtl::kErrorReadPastEnd}},
      {"image past the end",
       Container().AddImage(0x8000, image).AddTableEntry(0x80000000u),
       0,
       {0, rtl::kErrorReadPastEnd}},
      {"header cut",
       Container().AddImage(0x8000, image).TruncatedTo(0x8000 + 0x300),
       0,
       {rtl::kErrorReadPastEnd}},
  };
  // In the first case the table lacks its end and the container stops at byte 68, so the table is
  // cut and its one image lies past the end. In the second case, an entry at 0x80000000 fails
  // alone. In the third, the container ends 0x300 bytes into the image's header.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Open(c.container.ToBytes());
    ASSERT_TRUE(file->IsMultiBoot());
    const TGcmList& list = file->GetGcmList();
    EXPECT_EQ(file->TableCutShort(), c.table_cut);
    std::vector<int> read_errors;
    for (const TGcmInfo info : list) read_errors.push_back(info.ReadErrorCode);
    EXPECT_EQ(read_errors, c.read_errors);
  }
}

TEST(ImageTableTest, ImagesNamedInTurnBeyondWhatIsKeptAreAnalysedAlikeEachTime) {
  // 100 images, and one past the end, named in turn three times: more than
  // the reader keeps analyses of, so that each is analysed again.
  const std::uint32_t images = 100;
  // Each AddImage also adds its table entry. The images are placed from the highest offset down,
  // so table order runs against file order.
  Container container;
  for (std::uint32_t i = 0; i < images; ++i) {
    GcmImage image;
    image.title = "IMAGE " + std::to_string(i);
    container.AddImage(0x8000 * (images - i), BuildGcm(image).bytes);
  }
  // An entry past the container's end ends each round of 101 entries.
  container.AddTableEntry(0x80000000u);
  for (int round = 1; round < 3; ++round) {
    for (std::uint32_t i = 0; i < images; ++i) container.AddTableEntry(0x8000 * (images - i));
    container.AddTableEntry(0x80000000u);
  }
  const auto list = List(container);
  ASSERT_EQ(list.size(), 3 * (images + 1));
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Entry i is the same image as entry i % 101 of the first round.
    const TGcmInfo& first = list[i % (images + 1)];
    const TGcmInfo& info = list[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(info.Number, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(info.Offset, first.Offset);
    EXPECT_EQ(info.Title(), first.Title());
    EXPECT_EQ(info.TotalSize, first.TotalSize);
    EXPECT_EQ(info.ExtractedSize, first.ExtractedSize);
    // Only the entry past the end, the last of each round, has a read error.
    EXPECT_EQ(info.ReadErrorCode, i % (images + 1) == images ? rtl::kErrorReadPastEnd : 0);
    EXPECT_EQ(info.CutByNumber, first.CutByNumber);
  }
}

// ------------------------------------------------------ header analyses

TEST(HeaderAnalysisTest, TitleEndsAtTheFirstNulOrTakesAll65Bytes) {
  // A stored title of 70 bytes is shown as its first 65. An empty title is shown empty.
  const std::pair<std::string, std::string> cases[] = {
      {"ABC", "ABC"}, {"", ""}, {std::string(70, 'T'), std::string(65, 'T')}};
  for (const auto& [stored, shown] : cases) {
    GcmImage image;
    image.title = stored;
    EXPECT_EQ(Analyse(BuildGcm(image).bytes).Title(), shown);
  }
}

TEST(HeaderAnalysisTest, SizesOfDolApploaderAndHeader) {
  GcmImage image;
  // With no DOL sections set, DolSize is 256. ApploaderSize is 0x1A80 + 0x180 = 0x1C00 = 7168.
  image.apploader_size = 0x1A80;
  image.apploader_trailer = 0x180;
  TGcmInfo empty_dol = Analyse(BuildGcm(image).bytes);
  EXPECT_EQ(empty_dol.DolSize, 256u);
  EXPECT_EQ(empty_dol.ApploaderSize, 7168u);

  image.dol_text_sizes = {0x100, 0xFFFFFFFF};
  image.dol_data_sizes = {0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1};
  image.dol_offset = 0x5000;
  image.with_file_data = false;
  fixture::Bytes bytes = BuildGcm(image).bytes;
  // The sum is 0x100 + 0x100 + 0xFFFFFFFF + 0x20 + 0x1. In 32 bits, adding 0xFFFFFFFF subtracts 1,
  // so this gives 0x220.
  EXPECT_EQ(Analyse(bytes).DolSize, 0x100u + 0x100 - 1 + 0x21);  // wraps like the disc's sums
}

TEST(HeaderAnalysisTest, HeaderSizeIsTableOffsetPlusSizeWhereverTheImageStarts) {
  GcmImage image;
  image.fst_offset = 0x9000;
  image.root = {FstNode::File("data.bin", 0x1000)};
  fixture::Bytes bytes = BuildGcm(image).bytes;
  // The word at 0x428 is the FST size, set here to 0x3C0.
  fixture::PutBigEndian(bytes, 0x428, 0x3C0);
  auto list = List(Container().AddImage(0x8000, bytes).AddImage(0x20000, bytes));
  // HeaderSize is fst_offset 0x9000 plus 0x3C0, which is 0x93C0. It counts from each image's own
  // start, so the image at 0x20000 gives the same value.
  EXPECT_EQ(list[0].HeaderSize, 0x93C0u);
  EXPECT_EQ(list[1].HeaderSize, 0x93C0u);
  EXPECT_EQ(list[0].FstSize, 0x3C0u);
}

// ------------------------------------------------------------- FST walk

// An image whose table ends at `table_end` and holds one file.
TGcmInfo AnalyseOneFile(const std::string& name, std::uint32_t length, std::uint32_t table_end) {
  GcmImage image;
  image.root = {FstNode::File(name, length)};
  // The table holds the root entry and one file entry, 24 bytes, then the name and its NUL.
  // Starting it that far back makes it end at `table_end`.
  image.fst_offset = table_end - static_cast<std::uint32_t>(24 + name.size() + 1);
  return Analyse(BuildGcm(image).bytes);
}

TEST(FstWalkTest, PlacesFilesOnFourBytesAndStreamedAudioOn32KiB) {
  // Data follows the table end. A plain file is aligned to 4: 0x12345 becomes 0x12348, plus 0x10
  // gives 0x12358. A name ending in ".adp" or ".pcm" in any case moves to the next 32 KiB
  // boundary: 0x18000 plus 0x10 gives 0x18010. "a.pcmx" and "PCM" do not match. An empty .adp
  // still moves the total to 0x18000, and the root counts as the one folder.
  struct Case {
    const char* name;
    std::uint32_t length;
    std::uint32_t table_end;
    std::uint32_t total;
  } cases[] = {
      {"MUSIC.adp", 0x10, 0x12345, 0x18010}, {"voice.PCM", 0x10, 0x12345, 0x18010},
      {"a.pcmx", 0x10, 0x12345, 0x12358},    {"PCM", 0x10, 0x12345, 0x12358},
      {"x.Pcm", 0x10, 0x18000, 0x18010},  // already on a boundary
      {"empty.bin", 0, 0x12345, 0x12348},    {"empty.adp", 0, 0x12345, 0x18000},
  };
  for (const Case& c : cases) {
    TGcmInfo info = AnalyseOneFile(c.name, c.length, c.table_end);
    EXPECT_EQ(info.TotalSize, c.total) << c.name;
    EXPECT_EQ(info.FilesCount, 1) << c.name;
    EXPECT_EQ(info.FoldersCount, 1) << c.name;
  }
}

TEST(FstWalkTest, CountsFilesAndFoldersOfAWellFormedTable) {
  GcmImage image;
  image.root = {
      FstNode::File("boot.bin", 100),
      FstNode::Directory("audio",
                         {FstNode::File("theme.adp", 40000), FstNode::File("jingle.adp", 5)}),
      FstNode::Directory("maps", {FstNode::File("a.map", 7), FstNode::File("b.map", 9)}),
  };
  fixture::BuiltGcm built = BuildGcm(image);
  TGcmInfo info = Analyse(built.bytes);
  // There are five files and three folders, the root, audio and maps. FilesSize is the plain sum
  // of the lengths.
  EXPECT_EQ(info.FilesCount, 5);
  EXPECT_EQ(info.FoldersCount, 3);
  EXPECT_EQ(info.FilesSize, 100u + 40000 + 5 + 7 + 9);
  EXPECT_EQ(info.FstSize, built.fst_size);
  EXPECT_EQ(info.TotalSize, built.data_end);
  EXPECT_EQ(info.HeaderSize, built.fst_offset + built.fst_size);
}

TEST(FstWalkTest, EmptyOrForeignTablesCountNothing) {
  GcmImage image;
  image.root = {FstNode::File("a.bin", 10)};
  fixture::BuiltGcm built = BuildGcm(image);

  fixture::Bytes no_table = built.bytes;
  // A table size of 0 means no entries are walked. TotalSize is then just the table's offset.
  fixture::PutBigEndian(no_table, 0x428, 0);
  TGcmInfo empty = Analyse(no_table);
  EXPECT_EQ(empty.FilesCount, 0);
  EXPECT_EQ(empty.FoldersCount, 0);
  EXPECT_EQ(empty.TotalSize, built.fst_offset);

  fixture::Bytes foreign_root = built.bytes;
  // A root type byte of 2, neither file nor folder, stops the walk at once, yet TotalSize still
  // covers the whole table.
  foreign_root[built.fst_offset] = 2;
  TGcmInfo foreign = Analyse(foreign_root);
  EXPECT_EQ(foreign.FilesCount, 0);
  EXPECT_EQ(foreign.FoldersCount, 0);
  EXPECT_EQ(foreign.TotalSize, built.fst_offset + built.fst_size);
}

TEST(FstWalkTest, EndsQuietlyWhereTheContainerEnds) {
  GcmImage image;
  image.with_file_data = false;
  image.root = {FstNode::Directory("d", {FstNode::File("a.bin", 10), FstNode::File("b.bin", 20)}),
                FstNode::File("c.bin", 30)};
  fixture::BuiltGcm built = BuildGcm(image);
  const std::uint32_t start = 0x8000;
  // The table's offset in the container, since the image starts at 0x8000.
  const std::uint32_t entries = start + built.fst_offset;

  // Cut inside the third entry: the root and "d" were walked.
  TGcmInfo cut_in_entries =
      List(Container().AddImage(start, built.bytes).TruncatedTo(entries + 2 * 12 + 5)).at(0);
  // The cut falls 5 bytes into the third entry (a.bin), so only the root and "d" are counted.
  // TotalSize falls back to the table end.
  EXPECT_EQ(cut_in_entries.FoldersCount, 2);
  EXPECT_EQ(cut_in_entries.FilesCount, 0);
  EXPECT_EQ(cut_in_entries.TotalSize, built.fst_offset + built.fst_size);

  // Cut inside the last name: its file is counted but adds nothing.
  const std::uint64_t last_name =
      start + built.names_offset + std::string("d\0a.bin\0b.bin\0c", 15).size();
  // The names start at names_offset. The 15 bytes "d\0a.bin\0b.bin\0c" end just after the "c", so
  // the last name has no NUL.
  TGcmInfo cut_in_names =
      List(Container().AddImage(start, built.bytes).TruncatedTo(last_name)).at(0);
  // c.bin is counted among the three files, but its 30 bytes are not. The FilesSize of 30 is
  // a.bin's 10 plus b.bin's 20.
  EXPECT_EQ(cut_in_names.FilesCount, 3);
  EXPECT_EQ(cut_in_names.FoldersCount, 2);
  EXPECT_EQ(cut_in_names.FilesSize, 30u);
}

}  // namespace

namespace {

TEST(FstWalkTest, ImagesSharingATablePlaceItsFilesFromTheirOwnStart) {
  // Images at many starts point at the table of the first. Where their files
  // land depends on where the table ends relative to each image: the expected
  // sizes are those of images that hold the same table at that offset.
  const std::vector<std::vector<FstNode>> roots = {
      {FstNode::File("a.bin", 5), FstNode::File("b.bin", 3), FstNode::File("c.adp", 7),
       FstNode::Directory("d", {FstNode::File("e.bin", 1), FstNode::File("f.PCM", 2)}),
       FstNode::File("g", 9)},
      {FstNode::File("first.adp", 3), FstNode::File("x", 1)},
      {FstNode::File("p", 1), FstNode::File("q", 2), FstNode::File("r", 3)},
  };
  for (const auto& root : roots) {
    GcmImage image;
    image.with_file_data = false;
    image.root = root;
    const fixture::BuiltGcm first = BuildGcm(image);
    const std::uint32_t table = 0x100000 + first.fst_offset;
    Container container;
    container.AddImage(0x100000, first.bytes);
    std::vector<std::uint32_t> starts;
    for (std::uint32_t k = 0; k < 16; ++k) {
      // 0x4013 leaves 3 when divided by 4, so k * 0x4013 runs through every remainder by 4. Its
      // remainder by 0x8000 also changes with each k.
      starts.push_back(0x8000 + k * 0x4013);  // every remainder by 4, and many by 32 KiB
    }
    starts.push_back(0x80000);
    for (std::uint32_t start : starts) {
      fixture::Bytes header = first.bytes;
      // Each later image keeps only the head up to 0x100 bytes past its DOL offset, so it holds no
      // table of its own.
      header.resize(first.dol_offset + 0x100);
      // The FST offset word at 0x424 points from this image's start to the first image's table.
      fixture::PutBigEndian(header, 0x424, table - start);
      container.AddImage(start, header);
    }
    const auto list = List(container);
    ASSERT_EQ(list.size(), starts.size() + 1);
    for (std::size_t i = 0; i < starts.size(); ++i) {
      // The expected total comes from the same image built with its table at that same distance
      // from its start.
      image.fst_offset = table - starts[i];
      EXPECT_EQ(list[i + 1].TotalSize, BuildGcm(image).data_end) << "image at " << starts[i];
      EXPECT_EQ(list[i + 1].FilesCount, list[0].FilesCount);
      EXPECT_EQ(list[i + 1].FilesSize, list[0].FilesSize);
    }
  }
}

}  // namespace

// ---------------------------------------------------------- extraction plan

TEST(ExtractionPlanTest, ImagesReachTheirDataWithinTheRoomTheContainerGives) {
  // Files on 32 KiB boundaries: the image needs more than its total size.
  GcmImage spread;
  spread.title = "SPREAD";
  // With files on 32 KiB boundaries, need exceeds total_size, the ASSERT_GT below.
  spread.files.alignment = 0x8000;
  spread.root = {FstNode::File("a.bin", 100), FstNode::File("b.bin", 100)};
  const fixture::BuiltGcm built = BuildGcm(spread);
  ASSERT_GT(built.need, built.total_size);
  const std::uint32_t need = built.need;
  const std::uint32_t total = built.total_size;

  // `extracted` is what the image is extracted as, and `missing` counts the bytes of need that the
  // container lacks. In the second case the image at 0x8000 + need - 100 is table entry 3, because
  // the repeat at 0x8000 is entry 2: extraction stops 100 bytes short and CutByNumber is 3. When
  // the container ends at total + 10, the image is extracted whole, and need - total - 10 bytes
  // are filled with zeros.
  struct Case {
    const char* name;
    Container container;
    std::uint64_t extracted;
    std::uint64_t missing;
    std::int32_t cut_by;
  } cases[] = {
      {"whole, more data behind it", Container().AddImage(0x8000, built.bytes).WithSize(0x100000),
       need, 0, 0},
      {"the next image starts inside it",
       Container()
           .AddImage(0x8000, built.bytes)
           .AddTableEntry(0x8000)  // a repeat does not cut
           .AddImage(0x8000 + need - 100, BuildGcm(GcmImage()).bytes),
       need - 100, 100, 3},
      // Past the container's end the image is still extracted whole, with
      // zeros, up to the next start.
      {"the container ends inside it",
       Container().AddImage(0x8000, built.bytes).TruncatedTo(0x8000 + total + 10), need,
       need - total - 10, 0},
      {"the container ends before its total size",
       Container().AddImage(0x8000, built.bytes).TruncatedTo(0x8000 + total - 10), need,
       need - total + 10, 0},
      {"the container ends inside it, the next start lies past the end",
       Container()
           .AddImage(0x8000, built.bytes)
           .AddTableEntry(0x8000 + need - 50)
           .TruncatedTo(0x8000 + total + 10),
       need - 50, need - total - 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TGcmInfo info = List(c.container).at(0);
    // TotalSize comes from the FST whatever the container holds.
    EXPECT_EQ(info.TotalSize, total);
    EXPECT_EQ(info.ExtractedSize, c.extracted);
    EXPECT_EQ(info.MissingBytes, c.missing);
    EXPECT_EQ(info.CutByNumber, c.cut_by);
  }
}

TEST(ScanTest, AMagicThatCannotBeReadIsNoError) {
  const fixture::Bytes bytes = Container().AddImage(0x8000, BuildGcm(GcmImage()).bytes).ToBytes();
  // Reads of the first 8 bytes, the magic, always fail.
  TGcmFile failing(std::make_unique<FailingSource>(
      bytes, std::vector<FailingSource::Fault>{{{0, 8}, FailingSource::kAlways}}));
  TGcmFile seven_bytes(
      std::make_unique<TMemorySource>(fixture::Bytes(bytes.begin(), bytes.begin() + 7)));
  failing.SetScan(true);
  seven_bytes.SetScan(true);
  // The scan still finds the image at 0x8000 without the magic. A failed read of the magic is not
  // counted as a disagreement with the table.
  ASSERT_EQ(failing.GetGcmList().size(), 1u);
  EXPECT_EQ(failing.GetGcmList()[0].Offset, 0x8000u);
  EXPECT_FALSE(failing.TableDisagrees());
  // Seven bytes hold no header to find, so the list is empty.
  EXPECT_EQ(seven_bytes.GetGcmList().size(), 0u);
}

TEST(ScanTest, AHeaderInsideAnEarlierImageIsAnImageThatCutsIt) {
  // Packed by their total size, with files on 32 KiB boundaries: each image
  // starts inside the one before.
  GcmImage image;
  image.files.alignment = 0x8000;
  image.root = {FstNode::File("a.bin", 0x6000), FstNode::File("b.bin", 100)};
  const fixture::BuiltGcm built = BuildGcm(image);
  // This is total_size rounded up to 2048 bytes. Each next image then starts before the previous
  // one's need ends, as the ASSERT_LT shows.
  const std::uint32_t step = (built.total_size + 0x7FF) & ~0x7FFu;
  ASSERT_LT(step, built.need);
  const std::uint32_t starts[] = {0x8000, 0x8000 + step, 0x8000 + 2 * step};
  Container all;
  for (const std::uint32_t start : starts) all.AddImage(start, built.bytes);
  // A table that lists the first and the last.
  Container two = Container()
                      .AddImage(starts[0], built.bytes)
                      .Place(starts[1], built.bytes)
                      .AddImage(starts[2], built.bytes);
  for (const Container* container : {&all, &two}) {
    auto file = Open(container->ToBytes());
    file->SetScan(true);
    const TGcmList& list = file->GetGcmList();
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TGcmInfo info = list[i];
      EXPECT_EQ(info.Offset, starts[i]);
      EXPECT_EQ(info.Number, static_cast<std::int32_t>(i + 1));
      // Cut at the next start, as overlapping table images are.
      const bool last = i == 2;
      // Every image but the last is extracted up to the next start, which is `step` bytes. The
      // remaining need - step bytes count as missing, cut by the next image's number.
      EXPECT_EQ(info.ExtractedSize, last ? built.need : step);
      EXPECT_EQ(info.MissingBytes, last ? 0 : built.need - step);
      EXPECT_EQ(info.CutByNumber, last ? 0 : static_cast<std::int32_t>(i + 2));
    }
    // Only the container whose table names two of the three images disagrees with the scan.
    EXPECT_EQ(file->TableDisagrees(), container == &two);
  }
}

// ------------------------------------------------------------ with a mapfile

namespace {

// Keeps the parsed map together with the file that reads through it.
struct Mapped {
  std::unique_ptr<TGcmFile> file;
  TDamageMap damage;
};

// The container read with `mapfile`'s map, as --map reads it.
Mapped OpenMapped(const Container& container, const std::string& mapfile, bool scan = false) {
  // value() throws if the mapfile text does not parse.
  Mapped mapped{Open(container.ToBytes()), TDamageMap::Parse(mapfile).value()};
  mapped.file->SetDamageMap(&mapped.damage);
  mapped.file->SetScan(scan);
  return mapped;
}

TEST(MappedContainerTest, TheHeadAndTheTableAreNeverReadInAnAreaNotFinished) {
  GcmImage image;
  const fixture::Bytes bytes = BuildGcm(image).bytes;
  const Container container =
      Container().AddImage(0x8000, bytes).AddImage(0x80000, bytes).AddImage(0x100000, bytes);
  // The magic.
  Mapped head = OpenMapped(container, "0 + 1\n0 0x4 -\n0x4 0x1000000 +\n");
  EXPECT_FALSE(head.file->IsMultiBoot());
  // Reading the magic from a bad area yields no multi-boot result and records kErrorInsideBadArea.
  EXPECT_EQ(head.file->HeadReadError(), kErrorInsideBadArea);
  // The second entry, not tried yet: the table stops before it.
  Mapped table = OpenMapped(container, "0 + 1\n0 0x44 +\n0x44 0x4 ?\n0x48 0x1000000 +\n");
  ASSERT_TRUE(table.file->IsMultiBoot());
  EXPECT_EQ(table.file->GetGcmList().size(), 1u);
  EXPECT_EQ(table.file->TableCutShort(), kErrorNotYetRescued);
  // The scan finds all three and tells that the table names fewer.
  Mapped scan = OpenMapped(container, "0 + 1\n0 0x44 +\n0x44 0x4 ?\n0x48 0x1000000 +\n", true);
  const TGcmList& found = scan.file->GetGcmList();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2].Offset, 0x100000u);
  // The scan does not rely on the table entries, so nothing is cut short, but CompareTable reports
  // that the table gives one start against three found.
  EXPECT_EQ(scan.file->TableCutShort(), 0);
  EXPECT_TRUE(scan.file->TableDisagrees());
  EXPECT_EQ(scan.file->CompareTable().table_starts, 1u);
}

TEST(MappedContainerTest, AScanPastALostHeadNeedsTheHeadAndEveryImageItFound) {
  GcmImage image;
  image.root = {FstNode::File("a.bin", 0x3000)};
  const fixture::BuiltGcm built = BuildGcm(image);
  const Container container =
      Container().AddImage(0x8000, built.bytes).AddImage(0x80000, built.bytes);
  // The first 0x800 bytes, the head with the magic and table, are bad. The scan still lists both
  // images.
  Mapped lost = OpenMapped(container, "0 + 1\n0 0x800 -\n0x800 0x1000000 +\n", true);
  ASSERT_EQ(lost.file->GetGcmList().size(), 2u);
  EXPECT_EQ(lost.file->HeadReadError(), kErrorInsideBadArea);
  TRangeSet areas;
  lost.file->VisitNeededAreas([&](TByteRange area) { areas.Add(area); });
  // Tells whether any needed area holds `position`.
  const auto covered = [&](std::uint64_t position) {
    for (const TByteRange& area : areas.Ranges()) {
      if (area.start <= position && position < area.end) return true;
    }
    return false;
  };
  for (const std::uint64_t start : {0x8000u, 0x80000u}) {
    SCOPED_TRACE(start);
    EXPECT_TRUE(covered(start));
    EXPECT_TRUE(covered(start + built.data_end - 1));
  }
  // The lost head at 0 is still a needed area.
  EXPECT_TRUE(covered(0));
}

TEST(MappedContainerTest, OnlySectorsThatTheImageNeedsAreDamage) {
  GcmImage image;
  image.fst_offset = 0x20000;  // a gap before the table, which nothing needs
  image.root = {FstNode::File("a.bin", 0x3000)};
  const fixture::BuiltGcm built = BuildGcm(image);
  auto file = Open(Container().AddImage(0x8000, built.bytes).ToBytes());
  ASSERT_TRUE(file->IsMultiBoot());
  const TGcmInfo info = file->GetGcmList()[0];
  // 0x10000 into the image, between its head and the table at 0x20000.
  const std::uint64_t gap = 0x8000 + 0x10000;
  // This is the image's last data sector.
  const std::uint64_t data = 0x8000 + built.data_end - 0x800;
  // From the two damaged sectors given, only the data sector is one the image needs.
  EXPECT_EQ(file->NeededSectors(info, {{gap, gap + 0x800}, {data, data + 0x800}}),
            (std::vector<TByteRange>{{data, data + 0x800}}));
  // What the domain marks: the head and table, the image's areas, not the gap.
  std::vector<TByteRange> areas;
  file->VisitNeededAreas([&](TByteRange area) { areas.push_back(area); });
  // The first area is the container head from 0 to 0x48, the magic and the table.
  EXPECT_EQ(areas.front(), (TByteRange{0, 0x48}));
  // No needed area touches the gap's sector.
  for (const TByteRange& area : areas) EXPECT_FALSE(area.start < gap + 0x800 && gap < area.end);
}

}  // namespace
