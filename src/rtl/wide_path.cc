#include "rtl/wide_path.h"

#include "rtl/text.h"

namespace rtl {

std::u16string WidePathFor(std::string_view utf8_path,
                           const std::function<std::u16string(const std::u16string&)>& full_path) {
  std::u16string path = Utf8ToUtf16(utf8_path);
  std::u16string full = full_path(path);
  if (full.size() <= kMaxPlainPath) return path;
  // Already prefixed (\\?\) or a device (\\.\): the system takes it as it is.
  if (full.rfind(u"\\\\?\\", 0) == 0 || full.rfind(u"\\\\.\\", 0) == 0) return full;
  if (full.rfind(u"\\\\", 0) == 0) return u"\\\\?\\UNC\\" + full.substr(2);
  return u"\\\\?\\" + full;
}

}  // namespace rtl
