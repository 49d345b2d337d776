/*
 * Loads the rom entries of a DAT and answers whether an image's size and hashes match one of them.
 * Each entry holds a size, whichever hashes parse, and the name of its game. Read detects the
 * file's form and feeds each document to TDatXmlReader. The reader's callback parses a rom, stores
 * the game's name with StoreName and appends the rom with AddRom. Roms sit in fixed-size blocks,
 * while names are appended to shared text blocks and each rom points to its name by block, offset
 * and length. A failed load leaves the object empty apart from the name of the zip member that
 * failed.
 */
#include "verify/dat_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "io/byte_order.h"
#include "rtl/files.h"
#include "rtl/text.h"
#include "verify/dat_xml_reader.h"

namespace {

// Bit flags for TRom::hashes.
constexpr std::uint8_t kCrc32 = 1, kMd5 = 2, kSha1 = 4;
constexpr std::size_t kRomsPerBlock = TDatFile::kBlockBytes / sizeof(TDatFile::TRom);

// Exactly 2 * N hex digits into N bytes; false for anything else.
template <std::size_t N>
bool ParseHex(std::string_view text, std::array<std::uint8_t, N>& bytes) {
  // For CRC32, N is 4, so only exactly eight digits pass: "1a2b3c4d" gives 1A 2B 3C 4D. An empty
  // or shorter field fails.
  if (text.size() != 2 * N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const int high = rtl::HexDigitValue(text[2 * i]);
    const int low = rtl::HexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

bool ParseCrc32(std::string_view text, std::uint32_t& crc32) {
  std::array<std::uint8_t, 4> bytes;
  if (!ParseHex(text, bytes)) return false;
  // The bytes are in written order, so reading them big-endian turns "1A2B3C4D" into 0x1A2B3C4D.
  crc32 = BigEndianToUInt(bytes.data());
  return true;
}

bool ParseSize(std::string_view text, std::uint64_t& size) {
  if (text.empty()) return false;
  size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Rejects the text before multiplying if size * 10 + digit would pass 2^64 - 1. A sign, a
    // blank or empty text also fails.
    if (size > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    size = size * 10 + digit;
  }
  return true;
}

// The hashes of `text` that parse, as TRom::hashes flags.
std::uint8_t ParseHashes(std::string_view crc, std::string_view md5, std::string_view sha1,
                         TDatFile::TRom& rom) {
  // Each hash parses on its own: a rom with a valid SHA-1 and an empty CRC gets kSha1 alone. A
  // field that fails may have partly written its bytes in `rom`, but its flag stays off.
  return (ParseCrc32(crc, rom.crc32) ? kCrc32 : 0) | (ParseHex(md5, rom.md5) ? kMd5 : 0) |
         (ParseHex(sha1, rom.sha1) ? kSha1 : 0);
}

// Whether a file that starts with `head` can be XML at all: a byte order
// mark or blanks, then "<". Spares reading a disc image given by mistake.
bool MayBeXml(std::string_view head) {
  // A UTF-16 byte order mark counts as possible XML without any further check.
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return true;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  // An empty or all-blank head also passes, and the XML reader decides.
  return first == std::string_view::npos || head[first] == '<';
}

// A zip member that is a DAT: its name ends in .dat or .xml, in any case.
bool IsDatName(std::string_view name) {
  if (name.size() < 4) return false;
  // Only the last four bytes are compared: "Games/Set.DAT" gives ".dat".
  const std::string extension = rtl::LowerCase(name.substr(name.size() - 4));
  return extension == ".dat" || extension == ".xml";
}

}  // namespace

TDatStatus TDatFile::Load(const std::string& path) {
  TFileSource source(path);
  return Read(source);
}

TDatStatus TDatFile::Parse(std::string_view content) {
  TMemorySource source(std::vector<std::uint8_t>(content.begin(), content.end()));
  return Read(source);
}

TDatStatus TDatFile::Read(TByteSource& source) {
  Clear();
  // At most the first 4096 bytes decide the form and the XML check. An empty file gives an empty
  // head, which is plain and passes MayBeXml.
  std::string head(4096, '\0');
  head.resize(source.ReadAt(0, head.data(), head.size()));
  TDatStatus status = TDatStatus::kLoaded;
  switch (DatFormOf(head)) {
    case TDatForm::kPlain:
      if (!MayBeXml(head) ||
          !ReadDocument([&](const TByteSink& sink) { return StreamPlain(source, sink); })) {
        status = TDatStatus::kNotDat;
      }
      break;
    case TDatForm::kGzip:
      if (!ReadDocument([&](const TByteSink& sink) { return StreamGzip(source, sink); })) {
        status = TDatStatus::kNotDat;
      }
      break;
    case TDatForm::kZip: {
      bool found = false;
      // Every member with a DAT name is read into this same object, so the roms of several DATs
      // accumulate. The first member that fails stops the walk, and its name is kept.
      const TZipWalk walk = WalkZip(source, [&](const std::string& name, const TByteStream& bytes) {
        if (!IsDatName(name)) return true;
        found = true;
        if (ReadDocument(bytes)) return true;
        failed_member_ = name;
        return false;
      });
      if (walk == TZipWalk::kNotZip) status = TDatStatus::kNotDat;
      if (walk == TZipWalk::kStopped) status = TDatStatus::kMemberNotDat;
      // The zip was read to its end, but no member had a .dat or .xml name.
      if (walk == TZipWalk::kDone && !found) status = TDatStatus::kNoDatInside;
      break;
    }
  }
  if (status != TDatStatus::kLoaded) {
    // Clear also empties failed_member_, so the name is moved out and then put back: a failed load
    // keeps only that name.
    const std::string member = std::move(failed_member_);
    Clear();
    failed_member_ = member;
  }
  return status;
}

void TDatFile::Clear() {
  rom_blocks_.clear();
  // shrink_to_fit gives the capacity back, so reloading lowers MemoryUsed as well as the count.
  rom_blocks_.shrink_to_fit();
  rom_count_ = 0;
  name_blocks_.clear();
  name_blocks_.shrink_to_fit();
  named_game_ = UINT64_MAX;
  failed_member_.clear();
}

bool TDatFile::ReadDocument(const TByteStream& document) {
  // Games number anew in each document: a game's name is stored with its
  // first rom, so names of two documents never mix.
  named_game_ = UINT64_MAX;
  TDatXmlReader reader([this](std::uint64_t game, std::string_view name, const TRomText& text) {
    TRom rom{};
    // A rom without a valid size is dropped, and StoreName is not called for it either.
    if (!ParseSize(text.size, rom.size)) return;  // no size, no match of any kind
    rom.hashes = ParseHashes(text.crc, text.md5, text.sha1, rom);
    StoreName(game, name);
    rom.name_block = name_block_;
    rom.name_offset = name_offset_;
    rom.name_length = static_cast<std::uint32_t>(name.size());
    AddRom(rom);
  });
  // A false from Feed stops the stream. Finish runs only after every byte has gone through, and it
  // must also succeed for the document to count.
  return document(
             [&](const char* bytes, std::size_t count) { return reader.Feed(bytes, count); }) &&
         reader.Finish();
}

void TDatFile::StoreName(std::uint64_t game, std::string_view name) {
  // Consecutive roms of one game share a single stored name, because name_block_ and name_offset_
  // still point to it.
  if (game == named_game_) return;
  named_game_ = game;
  // A new block starts when the last one lacks room. It reserves kBlockBytes, or the name's own
  // size if that is larger.
  if (name_blocks_.empty() ||
      name_blocks_.back().capacity() - name_blocks_.back().size() < name.size()) {
    name_blocks_.emplace_back().reserve(std::max(kBlockBytes, name.size()));
  }
  std::string& block = name_blocks_.back();
  name_block_ = static_cast<std::uint32_t>(name_blocks_.size() - 1);
  name_offset_ = static_cast<std::uint32_t>(block.size());
  block += name;
}

void TDatFile::AddRom(const TRom& rom) {
  // A new block is allocated whenever the count reaches a multiple of kRomsPerBlock. The quotient
  // picks the block and the remainder picks the slot.
  if (rom_count_ % kRomsPerBlock == 0) rom_blocks_.emplace_back(new TRom[kRomsPerBlock]);
  rom_blocks_.back()[rom_count_ % kRomsPerBlock] = rom;
  ++rom_count_;
}

const TDatFile::TRom& TDatFile::RomAt(std::size_t index) const {
  // The index must be below rom_count_.
  return rom_blocks_[index / kRomsPerBlock][index % kRomsPerBlock];
}

std::string_view TDatFile::NameOf(const TRom& rom) const {
  // The view points into name_blocks_, so it lasts only until the next Clear or load.
  return std::string_view(name_blocks_[rom.name_block]).substr(rom.name_offset, rom.name_length);
}

std::size_t TDatFile::MemoryUsed() const {
  // Counts the block pointers of the vector's whole capacity and every allocated rom block, even a
  // partly used last one. It also counts the string objects and each block's text capacity.
  std::size_t bytes = rom_blocks_.capacity() * sizeof(rom_blocks_[0]) +
                      rom_blocks_.size() * kRomsPerBlock * sizeof(TRom) +
                      name_blocks_.capacity() * sizeof(std::string);
  for (const std::string& block : name_blocks_) bytes += block.capacity();
  return bytes;
}

// A linear scan in which only roms of the same size that list a CRC32 can match.
bool TDatFile::ListsCrc32(std::uint64_t size, std::uint32_t crc32) const {
  for (std::size_t i = 0; i < rom_count_; ++i) {
    const TRom& rom = RomAt(i);
    if (rom.size == size && (rom.hashes & kCrc32) && rom.crc32 == crc32) return true;
  }
  return false;
}

TDatVerdict TDatFile::Check(std::uint64_t size, std::string_view crc32, std::string_view md5,
                            std::string_view sha1) const {
  TRom image{};
  TDatVerdict verdict;
  // Returns the default-constructed verdict unless all three of the image's hashes parse.
  if (ParseHashes(crc32, md5, sha1, image) != (kCrc32 | kMd5 | kSha1)) return verdict;
  const TRom* best = nullptr;
  std::uint8_t best_equal = 0;  // flags of the hashes that `best` shares
  int best_count = 0;
  for (std::size_t i = 0; i < rom_count_; ++i) {
    const TRom& rom = RomAt(i);
    if (rom.size != size) continue;
    // A hash counts as equal only when the rom lists it and its value is the same.
    const std::uint8_t equal = ((rom.hashes & kCrc32) && rom.crc32 == image.crc32 ? kCrc32 : 0) |
                               ((rom.hashes & kMd5) && rom.md5 == image.md5 ? kMd5 : 0) |
                               ((rom.hashes & kSha1) && rom.sha1 == image.sha1 ? kSha1 : 0);
    const int count = (equal & kCrc32 ? 1 : 0) + (equal & kMd5 ? 1 : 0) + (equal & kSha1 ? 1 : 0);
    // A full match ends the search at once, with the first such rom in DAT order.
    if (count == 3) {
      verdict.kind = TDatVerdict::TKind::kMatch;
      verdict.name = NameOf(rom);
      return verdict;
    }
    // Strict ">" keeps the earliest rom among those with the same count. A rom of the right size
    // that shares no hash never becomes `best`.
    if (count > best_count) {
      best = &rom;
      best_equal = equal;
      best_count = count;
    }
  }
  if (best != nullptr) {
    verdict.kind = TDatVerdict::TKind::kPartial;
    verdict.name = NameOf(*best);
    const std::pair<std::uint8_t, const char*> hashes[] = {
        {kCrc32, "CRC32"}, {kMd5, "MD5"}, {kSha1, "SHA-1"}};
    for (const auto& [flag, label] : hashes) {
      // Lists every hash not shared, including ones the rom does not list. For example, a rom
      // sharing CRC32 and SHA-1 gives kPartial with differ = {"MD5"}.
      if (!(best_equal & flag)) verdict.differ.push_back(label);
    }
  }
  return verdict;
}
