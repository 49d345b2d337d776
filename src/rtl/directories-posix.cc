#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/posix.h"

namespace rtl {

bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) posix::RaiseErrno();
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) posix::RaiseErrno();
  if (!S_ISDIR(status.st_mode)) RaiseInOutError(kErrorAccessDenied);
  return false;
}

bool RemoveEmptyDirectory(const std::string& path) noexcept {
  return rmdir(path.c_str()) == 0;
}

}  // namespace rtl
