/*
 * Gives end-to-end tests a private temporary directory, whole-file and ranged file reads and
 * writes, and a snapshot of a directory tree. The snapshot maps each entry's path relative to the
 * root to a short description. Regular files up to 4096 bytes are described by their bytes, so a
 * mismatch stays readable. Larger ones are described by their size and a TDigest sum. FileSnapshot
 * feeds that sum from the file's data stretches on disk and SnapshotOf from bytes in memory, and
 * both give the same text for the same contents.
 */
#include "e2e/test_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {

TempDir::TempDir() {
  std::string name = (std::filesystem::temp_directory_path() / "zolvane-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so `name` must be a writable buffer. Throwing
  // here fails the test before any file is written.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  root_ = name;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadSlice(const std::string& path, std::uint64_t offset, std::uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // Trimming to gcount makes a read that runs past the end return only what exists, and an offset
  // beyond the end returns an empty string.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directories(path);
}

namespace {

// A position-weighted sum of the bytes, in which zeros count for nothing: a
// sparse file's holes are skipped instead of read, and a file and its bytes
// in memory get the same digest.
class TDigest {
 public:
  void Add(const char* bytes, std::size_t count) {
    // Byte i is weighted by kBase to the power i, modulo 2^64. For the bytes {1, 2} the sum is 1 +
    // 2*kBase, and a zero byte only advances the weight.
    for (std::size_t i = 0; i < count; ++i) {
      sum_ += static_cast<unsigned char>(bytes[i]) * weight_;
      weight_ *= kBase;
    }
  }
  void SkipZeros(std::uint64_t count) {
    // Exponentiation by squaring multiplies the weight by kBase^count, exactly as Add would for
    // count zero bytes. For example, count 5 (binary 101) multiplies by kBase and then by kBase^4.
    for (std::uint64_t base = kBase; count != 0; count >>= 1, base *= base) {
      if (count & 1) weight_ *= base;
    }
  }
  std::uint64_t Value() const { return sum_; }

 private:
  // All sums and weights are unsigned, so they wrap modulo 2^64.
  static constexpr std::uint64_t kBase = 1099511628211u;
  std::uint64_t sum_ = 0;
  std::uint64_t weight_ = 1;
};

std::string Described(std::uint64_t size, const TDigest& digest) {
  return std::to_string(size) + " bytes, digest " + std::to_string(digest.Value());
}

// The file's digest, reading only the stretches that hold data.
std::string FileSnapshot(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "unreadable";
  const off_t size = lseek(fd, 0, SEEK_END);
  // Uses the same 4096-byte threshold as SnapshotOf, so small files appear as their raw bytes
  // either way.
  if (size <= 4096) {
    close(fd);
    return ReadFile(path);
  }
  TDigest digest;
  std::vector<char> buffer(1 << 20);
  off_t at = 0;
  while (at < size) {
    // SEEK_DATA gives the next offset at or after `at` that holds data. It fails when no data lies
    // ahead, and the rest of the file then counts as zeros.
    off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0) data = size;  // no data up to the end
    digest.SkipZeros(static_cast<std::uint64_t>(data - at));
    // SEEK_HOLE from `data` finds where this data stretch ends; the end of the file counts as a
    // hole.
    off_t hole = data < size ? lseek(fd, data, SEEK_HOLE) : size;
    if (hole < 0) hole = size;
    // Reads the stretch in chunks of at most the 1 MiB buffer.
    for (at = data; at < hole;) {
      const ssize_t n =
          pread(fd, buffer.data(),
                static_cast<std::size_t>(std::min<off_t>(hole - at, buffer.size())), at);
      if (n <= 0) break;
      digest.Add(buffer.data(), static_cast<std::size_t>(n));
      at += n;
    }
    // The next pass looks for data from the end of this stretch.
    at = hole;
  }
  close(fd);
  return Described(static_cast<std::uint64_t>(size), digest);
}

}  // namespace

std::string SnapshotOf(std::string bytes) {
  if (bytes.size() <= 4096) return bytes;  // readable differences for small files
  TDigest digest;
  digest.Add(bytes.data(), bytes.size());
  return Described(bytes.size(), digest);
}

Snapshot TakeSnapshot(const std::string& root) {
  namespace fs = std::filesystem;
  Snapshot entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Keys are relative, so snapshots of two trees under different roots can be compared with ==.
    const std::string path = fs::relative(entry.path(), root).string();
    // The iterator does not follow directory links by default, so a link is recorded by its target
    // and not walked into.
    if (entry.is_symlink()) {
      entries[path] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[path] = FileSnapshot(entry.path().string());
    } else {
      entries[path] = entry.is_directory() ? "directory" : "other";
    }
  }
  return entries;
}

}  // namespace e2e
