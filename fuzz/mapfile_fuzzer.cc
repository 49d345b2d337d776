// Feeds arbitrary text to the mapfile parser. Any crash, sanitizer report,
// leak or timeout is a fault; so is any disagreement with the mapfile read the
// plain way here, line by line with the C library's number parsing: the two
// must agree on whether the text is a mapfile and on whether each byte around
// every block's edges is unreadable. The map's ranges must be sorted and
// apart, and its answers to range questions must follow from its ranges.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "rescue/damage_map.h"

namespace {

struct Block {
  std::uint64_t start;
  std::uint64_t end;
  bool finished;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (std::strchr(" \t\r\v\f", c) != nullptr && c != '\0') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else if (c == '#' && field.empty()) {
      break;  // a comment to the end of the line
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// A C++ integer constant of at most 64 characters, up to 2^63 - 1.
std::optional<std::uint64_t> Number(const std::string& field) {
  if (field.size() > 64 || field.find('\0') != std::string::npos || field[0] < '0' ||
      field[0] > '9') {
    return std::nullopt;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(field.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || value > INT64_MAX) return std::nullopt;
  return value;
}

bool Status(const std::string& field, const char* allowed) {
  return field.size() == 1 && field[0] != '\0' && std::strchr(allowed, field[0]) != nullptr;
}

// The blocks of the text read the plain way; none when it is no mapfile.
std::optional<std::vector<Block>> PlainBlocks(const std::string& text) {
  std::vector<Block> blocks;
  bool seen_status = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::vector<std::string> fields = Fields(text.substr(start, end - start));
    start = end + 1;
    if (fields.empty()) continue;
    for (const std::string& field : fields) {
      if (field.size() > 64) return std::nullopt;
    }
    if (!seen_status) {
      seen_status = true;
      const bool pass_ok =
          fields.size() == 2 ||
          (fields.size() == 3 && fields[2].find_first_not_of("0123456789") == std::string::npos &&
           fields[2].find_first_not_of('0') != std::string::npos);
      if (!Number(fields[0]) || fields.size() < 2 || !Status(fields[1], "?*/-FG+") || !pass_ok) {
        return std::nullopt;
      }
      continue;
    }
    if (fields.size() != 3 || !Status(fields[2], "?*/-+")) return std::nullopt;
    const auto position = Number(fields[0]);
    const auto size = Number(fields[1]);
    if (!position || !size || *size > INT64_MAX - *position) return std::nullopt;
    blocks.push_back({*position, *position + *size, fields[2] == "+"});
  }
  if (!seen_status) return std::nullopt;
  return blocks;
}

bool PlainUnreadable(const std::vector<Block>& blocks, std::uint64_t position) {
  bool finished = false;
  for (const Block& block : blocks) {
    if (position < block.start || position >= block.end) continue;
    if (!block.finished) return true;
    finished = true;
  }
  return !finished;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<TDamageMap> map = TDamageMap::Parse(text);
  const std::optional<std::vector<Block>> blocks = PlainBlocks(text);
  Check(map.has_value() == blocks.has_value());
  if (!map) return 0;

  const std::vector<TByteRange>& bad = map->BadRanges();
  Check(!bad.empty() && bad.back().end == UINT64_MAX);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    Check(bad[i].start < bad[i].end);
    if (i > 0) Check(bad[i - 1].end < bad[i].start);
  }

  std::vector<std::uint64_t> probes = {0, 1, UINT64_MAX - 1};
  for (const Block& block : *blocks) {
    for (std::uint64_t edge : {block.start, block.end}) {
      probes.push_back(edge);
      if (edge > 0) probes.push_back(edge - 1);
    }
  }
  for (std::uint64_t probe : probes) {
    Check(map->IsUnreadable(probe, 1) == PlainUnreadable(*blocks, probe));
  }

  // Range questions against the ranges themselves, between pairs of probes.
  for (std::size_t i = 0; i + 1 < probes.size() && i < 64; ++i) {
    const std::uint64_t from = std::min(probes[i], probes[i + 1]);
    const std::uint64_t count = std::max(probes[i], probes[i + 1]) - from;
    const std::uint64_t to = from + count;
    bool touched = false;
    std::vector<TByteRange> sectors;
    for (const TByteRange& range : bad) {
      touched = touched || (count > 0 && range.start < to && from < range.end);
      const std::uint64_t first = range.start / kSectorSize * kSectorSize;
      const std::uint64_t last =
          range.end % kSectorSize == 0 || range.end / kSectorSize == UINT64_MAX / kSectorSize
              ? range.end
              : (range.end / kSectorSize + 1) * kSectorSize;
      AppendRange(sectors, {std::max(first, from), std::min(last, to)});
    }
    Check(map->IsUnreadable(from, count) == touched);
    Check(map->UnreadableSectors(from, count) == sectors);
  }
  return 0;
}
