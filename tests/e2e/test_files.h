// Files and folders for the end-to-end tests.
#ifndef ZOLVANE_TESTS_E2E_TEST_FILES_H_
#define ZOLVANE_TESTS_E2E_TEST_FILES_H_

#include <cstdint>
#include <map>
#include <string>

namespace e2e {

// A directory of its own for a test, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Up to `size` bytes of the file from `offset`.
std::string ReadSlice(const std::string& path, std::uint64_t offset, std::uint64_t size);
void MakeDirectory(const std::string& path);

// Every entry under `root` (links not followed), by its path from there: a
// file's bytes (beyond 4 KiB its size and a digest), a link's target.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& root);
// A file of `bytes` as a snapshot shows it.
std::string SnapshotOf(std::string bytes);

}  // namespace e2e

#endif  // ZOLVANE_TESTS_E2E_TEST_FILES_H_
