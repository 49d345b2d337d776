#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "rtl/files.h"
#include "rtl/platform.h"
#include "utf8_path.h"

namespace {

namespace fs = std::filesystem;

// What the temporary files leave to the interrupt handlers.
struct RecordedCleanup final : rtl::TInterruptCleanup {
  void RemoveOnInterrupt(const char* path) override { removed = path; }
  void StopRemovingOnInterrupt(const char* path) override {
    if (removed == path) removed = nullptr;
  }
  void RenameOnInterrupt(const rtl::platform::TRenamedOnInterrupt* file) override {
    renamed = file;
  }

  const char* removed = nullptr;
  const rtl::platform::TRenamedOnInterrupt* renamed = nullptr;
};

class TemporaryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zolvane-unit-" + std::to_string(std::random_device()()));
    fs::create_directory(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The path as the run-time layer takes it: UTF-8, the platform's separator.
  std::string Path(const std::string& name) const { return Utf8Text(dir_ / name); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      names.insert(Utf8Text(entry.path().filename()));
    }
    return names;
  }
  std::string Read(const std::string& name) const {
    std::ostringstream bytes;
    bytes << std::ifstream(dir_ / name, std::ios::binary).rdbuf();
    return bytes.str();
  }
  // What stands at the name: its kind, and a file's bytes.
  std::string Entry(const std::string& name) const {
    const fs::file_status status = fs::symlink_status(dir_ / name);
    return std::to_string(static_cast<int>(status.type())) +
           (fs::is_regular_file(status) ? ": " + Read(name) : "");
  }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // The temporary file for `name`, `bytes` written and the file closed.
  std::unique_ptr<rtl::TTemporaryFile> Written(const std::string& name, const std::string& bytes) {
    auto file = std::make_unique<rtl::TTemporaryFile>(Path(name), cleanup_);
    file->File().Write(bytes.data(), bytes.size());
    file->File().Close();
    return file;
  }

  fs::path dir_;
  RecordedCleanup cleanup_;
};

TEST_F(TemporaryFileTest, GivenUpItLeavesNothing) {
  { auto closed = Written("out.gcm", "new"); }
  {
    rtl::TTemporaryFile open(Path("out.gcm"), cleanup_);
    open.File().Write("x", 1);
  }
  EXPECT_EQ(Names(), std::set<std::string>{});
  // Nothing left for an interruption to reach.
  EXPECT_EQ(cleanup_.removed, nullptr);
}

TEST_F(TemporaryFileTest, RenameToGivesItTheNameWhateverFileHadIt) {
  for (bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "replacing a file" : "a free name");
    if (taken) WriteFile("out.gcm", "the earlier copy");
    Written("out.gcm", "new")->RenameTo(Path("out.gcm"));
    EXPECT_EQ(Names(), std::set<std::string>{"out.gcm"});
    EXPECT_EQ(Read("out.gcm"), "new");
    fs::remove(dir_ / "out.gcm");
  }
}

TEST_F(TemporaryFileTest, RenameToIfFreeKeepsWhateverHasTheName) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } entries[] = {
    {"a file", [this](const fs::path&) { WriteFile("out.gcm", "the earlier copy"); }},
    {"a folder", [](const fs::path& path) { fs::create_directory(path); }},
#if !defined(_WIN32)
    {"a link",
     [this](const fs::path& path) {
       WriteFile("target", "the link's target");
       fs::create_symlink("target", path);
     }},
    {"a dangling link", [](const fs::path& path) { fs::create_symlink("nowhere", path); }},
#endif
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    entry.make(dir_ / "out.gcm");
    const std::set<std::string> before = Names();
    const std::string kept = Entry("out.gcm");
    {
      auto file = Written("out.gcm", "new");
      EXPECT_FALSE(file->RenameToIfFree(Path("out.gcm")));
      // Given up, it leaves nothing.
    }
    EXPECT_EQ(Names(), before);
    auto file = Written("out.gcm", "new");
    EXPECT_FALSE(file->RenameToIfFree(Path("out.gcm")));
    // The copy can still take another name.
    file->RenameTo(Path("out.incomplete.gcm"));
    std::set<std::string> after = before;
    after.insert("out.incomplete.gcm");
    EXPECT_EQ(Names(), after);
    EXPECT_EQ(Read("out.incomplete.gcm"), "new");
    EXPECT_EQ(Entry("out.gcm"), kept);
    for (const std::string& name : after) fs::remove_all(dir_ / name);
  }
  EXPECT_TRUE(Written("out.gcm", "new")->RenameToIfFree(Path("out.gcm")));
  EXPECT_EQ(Names(), std::set<std::string>{"out.gcm"});
  EXPECT_EQ(Read("out.gcm"), "new");
}

// What the interrupt handlers do to a record of the run: it takes its name
// with the bytes written so far, and an earlier file of that name goes.
TEST_F(TemporaryFileTest, AnInterruptionRenamesARecordOfTheRun) {
  WriteFile("report.csv", "an earlier report");
  {
    rtl::TTemporaryFile file(Path("report.csv"), cleanup_);
    file.File().Write("row 1\n", 6);
    file.RenameOnInterrupt(Path("report.csv"));
    ASSERT_NE(cleanup_.renamed, nullptr);
    EXPECT_EQ(cleanup_.removed, nullptr);  // renamed instead
    rtl::platform::RenameInterrupted(*cleanup_.renamed);
    // The process ends here, closing the file, which Windows needs before
    // another handle may read it.
  }
  EXPECT_EQ(Names(), std::set<std::string>{"report.csv"});
  EXPECT_EQ(Read("report.csv"), "row 1\n");
  EXPECT_EQ(cleanup_.renamed, nullptr);
}

}  // namespace
