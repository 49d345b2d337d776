#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/platform.h"

namespace rtl {

bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) platform::RaiseLastError();
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) platform::RaiseLastError();
  if (!S_ISDIR(status.st_mode)) RaiseInOutError(kErrorAccessDenied);
  return false;
}

bool RemoveEmptyDirectory(const std::string& path) noexcept {
  return rmdir(path.c_str()) == 0;
}

}  // namespace rtl
