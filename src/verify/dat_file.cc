#include "verify/dat_file.h"

#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "io/byte_order.h"
#include "rtl/files.h"
#include "rtl/text.h"

namespace {

constexpr std::string_view kZipMagic("PK\x03\x04", 4);

// Exactly 2 * N hex digits into N bytes; false for anything else.
template <std::size_t N>
bool ParseHex(std::string_view text, std::array<std::uint8_t, N>& bytes) {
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
  crc32 = BigEndianToUInt(bytes.data());
  return true;
}

bool ParseSize(std::string_view text, std::uint64_t& size) {
  if (text.empty()) return false;
  size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (size > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    size = size * 10 + digit;
  }
  return true;
}

// Whether a file that starts with `head` can be XML at all: a byte order
// mark or blanks, then "<". Spares reading a disc image given by mistake.
bool MayBeXml(std::string_view head) {
  if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return true;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos || head[first] == '<';
}

}  // namespace

TDatStatus TDatFile::Load(const std::string& path) {
  roms_.clear();
  names_.clear();
  rtl::TFile file = rtl::TFile::OpenRead(path);
  std::string text(4096, '\0');
  text.resize(file.ReadAt(0, text.data(), text.size()));
  if (text.substr(0, kZipMagic.size()) == kZipMagic) return TDatStatus::kZipArchive;
  if (!MayBeXml(text)) return TDatStatus::kNotDat;
  const std::uint64_t size = file.Size();
  if (size > text.size()) {
    const std::size_t head = text.size();
    text.resize(static_cast<std::size_t>(size));
    text.resize(head + file.ReadAt(head, text.data() + head, text.size() - head));
  }
  return ParseInPlace(text);
}

TDatStatus TDatFile::Parse(std::string_view text) {
  std::string copy(text);
  return ParseInPlace(copy);
}

TDatStatus TDatFile::ParseInPlace(std::string& text) {
  roms_.clear();
  names_.clear();
  if (std::string_view(text).substr(0, kZipMagic.size()) == kZipMagic) {
    return TDatStatus::kZipArchive;
  }
  pugi::xml_document document;
  if (!document.load_buffer_inplace(text.data(), text.size(), pugi::parse_default)) {
    return TDatStatus::kNotDat;
  }
  const pugi::xml_node root = document.document_element();
  if (std::strcmp(root.name(), "datafile") != 0) return TDatStatus::kNotDat;
  for (const pugi::xml_node game : root.children("game")) {
    const std::string_view name = game.attribute("name").as_string();
    bool named = false;  // the name goes into the pool with the game's first rom
    for (const pugi::xml_node rom_node : game.children("rom")) {
      TRom rom;
      if (!ParseSize(rom_node.attribute("size").as_string(), rom.size) ||
          !ParseCrc32(rom_node.attribute("crc").as_string(), rom.crc32) ||
          !ParseHex(rom_node.attribute("md5").as_string(), rom.md5) ||
          !ParseHex(rom_node.attribute("sha1").as_string(), rom.sha1)) {
        continue;
      }
      if (!named) {
        named = true;
        names_ += name;
      }
      rom.name_offset = static_cast<std::uint32_t>(names_.size() - name.size());
      rom.name_length = static_cast<std::uint32_t>(name.size());
      roms_.push_back(rom);
    }
  }
  roms_.shrink_to_fit();
  names_.shrink_to_fit();
  return TDatStatus::kLoaded;
}

std::optional<std::string> TDatFile::Match(std::uint64_t size, std::string_view crc32,
                                           std::string_view md5, std::string_view sha1) const {
  TRom image;
  if (!ParseCrc32(crc32, image.crc32) || !ParseHex(md5, image.md5) || !ParseHex(sha1, image.sha1)) {
    return std::nullopt;
  }
  for (const TRom& rom : roms_) {
    if (rom.size == size && rom.crc32 == image.crc32 && rom.md5 == image.md5 &&
        rom.sha1 == image.sha1) {
      return names_.substr(rom.name_offset, rom.name_length);
    }
  }
  return std::nullopt;
}
