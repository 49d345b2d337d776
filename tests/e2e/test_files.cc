#include "e2e/test_files.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

TempDir::TempDir() {
  std::string name = (std::filesystem::temp_directory_path() / "zolvane-test-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot create " + name);
  root_ = name;
}

TempDir::~TempDir() {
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
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void MakeDirectory(const std::string& path) {
  std::filesystem::create_directories(path);
}

std::string SnapshotOf(std::string bytes) {
  if (bytes.size() <= 4096) return bytes;        // readable differences for small files
  std::uint64_t digest = 14695981039346656037u;  // FNV-1a
  for (unsigned char byte : bytes) digest = (digest ^ byte) * 1099511628211u;
  return std::to_string(bytes.size()) + " bytes, digest " + std::to_string(digest);
}

Snapshot TakeSnapshot(const std::string& root) {
  namespace fs = std::filesystem;
  Snapshot entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      entries[path] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[path] = SnapshotOf(ReadFile(entry.path().string()));
    } else {
      entries[path] = entry.is_directory() ? "directory" : "other";
    }
  }
  return entries;
}

}  // namespace e2e
