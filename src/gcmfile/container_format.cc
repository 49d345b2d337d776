#include "gcmfile/container_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "rtl/files.h"

namespace {

const TContainerFormat* const kFormats[] = {&kMultiBootFormat};

}  // namespace

const TContainerFormat* RecogniseContainer(TBlockReader& reader) {
  for (const TContainerFormat* format : kFormats) {
    std::vector<char> head(format->magic.size());
    reader.ReadExact(0, head.data(), head.size());
    if (std::equal(head.begin(), head.end(), format->magic.begin())) return format;
  }
  return nullptr;
}

bool StartsLikeContainer(const std::string& path) {
  return std::any_of(std::begin(kFormats), std::end(kFormats), [&](const TContainerFormat* format) {
    return rtl::FileStartsWith(path, format->magic);
  });
}
