// Reads a file through each call that the EIO shim wraps, for its self-test:
//
//   eio_probe FILE COPY_TARGET CALL POSITION COUNT [CALL POSITION COUNT]...
//
// CALL is pread, pread64, read, readv, preadv, copy (copy_file_range into
// COPY_TARGET) or clone (a clone from FILE into no file, COUNT ignored). Each
// call prints one line: "ok N" with the bytes it got, or the errno's name.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

ssize_t Call(const std::string& call, int fd, int target, off_t position, std::size_t count) {
  std::vector<char> buffer(count + 1);
  // Two pieces, so that the vectored calls gather.
  iovec pieces[2] = {{buffer.data(), count / 2}, {buffer.data() + count / 2, count - count / 2}};
  if (call == "pread") return pread(fd, buffer.data(), count, position);
  if (call == "pread64") return pread64(fd, buffer.data(), count, position);
  if (call == "preadv") return preadv(fd, pieces, 2, position);
  if (call == "copy") {
    loff_t from = position;
    return copy_file_range(fd, &from, target, nullptr, count, 0);
  }
  if (call == "clone") {
    file_clone_range range{};
    range.src_fd = fd;
    return ioctl(-1, FICLONERANGE, &range);
  }
  if (lseek(fd, position, SEEK_SET) < 0) return -1;
  if (call == "read") return read(fd, buffer.data(), count);
  if (call == "readv") return readv(fd, pieces, 2);
  std::fprintf(stderr, "eio_probe: unknown call %s\n", call.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 3) % 3 != 0) {
    std::fprintf(stderr, "usage: eio_probe FILE COPY_TARGET [CALL POSITION COUNT]...\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  const int target = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || target < 0) {
    std::perror("eio_probe");
    return 2;
  }
  for (int i = 3; i < argc; i += 3) {
    const ssize_t got = Call(argv[i], fd, target, std::strtoll(argv[i + 1], nullptr, 0),
                             std::strtoull(argv[i + 2], nullptr, 0));
    if (got >= 0) {
      std::printf("ok %zd\n", got);
    } else {
      std::printf("%s\n", strerrorname_np(errno));
    }
  }
  return 0;
}
