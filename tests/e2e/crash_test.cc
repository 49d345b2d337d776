// Whole outputs through what the quick tests cannot stage, on file systems
// mounted from loop devices: a power cut right after a copy replaced a file,
// and interruptions where the file system refuses files without a name, so
// that the temporary file is named. Needs root and the file systems' tools;
// a case that cannot be staged here is skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/output_safety.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"

namespace {

namespace fs = std::filesystem;

bool Runs(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class CrashTest : public testing::Test {
 protected:
  void SetUp() override {
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "Linux file systems";
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount file systems";
    fs::permissions(dir_.Root(), fs::perms(0755));
    e2e::MakeDirectory(dir_.Path("out"));
  }

  // Mounts a file system made by `mkfs` (which names the image at its end)
  // in an image of `mib` MiB on the output folder; false when it cannot.
  bool MountOnOutput(const std::string& mkfs, int mib) {
    const std::string image = images_.Path("fs.img");
    e2e::WriteFile(image, "");
    fs::resize_file(image, static_cast<std::uintmax_t>(mib) << 20);
    if (!Runs(mkfs + " " + image)) return false;
    mount_.emplace("mount -o loop " + image + " " + dir_.Path("out"), dir_.Path("out"));
    return mount_->Mounted();
  }

  e2e::TempDir dir_;
  e2e::TempDir images_;  // file system images, outside what the snapshots read
  std::optional<e2e::Mount> mount_;
};

TEST_F(CrashTest, APowerCutLeavesTheOldCopyOrTheNewOne) {
  // XFS may write a rename to its log before the data of the renamed file:
  // without a flush before the rename, the file that replaced a good copy
  // comes back empty. The shutdown drops everything not yet on the disk, as
  // a power cut does, once the log is written.
  if (!Runs("command -v mkfs.xfs") || !Runs("command -v xfs_io")) GTEST_SKIP() << "no xfsprogs";
  if (!MountOnOutput("mkfs.xfs -q", 300)) GTEST_SKIP() << "cannot mount an XFS here";
  const std::uint32_t size = 8u << 20;
  const std::string copy = dir_.Path("out/backup.gcm");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int version : {1, 2}) {
      e2e::BackupContainer(size, true, static_cast<std::uint8_t>(round * 2 + version))
          .WriteTo(images_.Path("v" + std::to_string(version) + ".gcm"));
    }
    const std::string old_image = e2e::ImageIn(images_.Path("v1.gcm"));
    const std::string new_image = e2e::ImageIn(images_.Path("v2.gcm"));
    ASSERT_EQ(RunTool({"-a", images_.Path("v1.gcm"), "out"}, dir_.Root()).exit_code, 0);
    ASSERT_TRUE(Runs("sync"));
    ASSERT_EQ(RunTool({"-a", images_.Path("v2.gcm"), "out"}, dir_.Root()).exit_code, 0);
    ASSERT_TRUE(Runs("xfs_io -x -c 'shutdown -f' " + dir_.Path("out")));
    ASSERT_TRUE(Runs("umount " + dir_.Path("out")));
    mount_.reset();
    mount_.emplace("mount -o loop " + images_.Path("fs.img") + " " + dir_.Path("out"),
                   dir_.Path("out"));
    ASSERT_TRUE(mount_->Mounted());
    const std::string after = e2e::ReadFile(copy);
    EXPECT_TRUE(after == old_image || after == new_image) << after.size() << " bytes";
    EXPECT_EQ(e2e::TemporaryFilesIn(dir_.Path("out")), std::vector<std::string>{});
  }
}

TEST_F(CrashTest, WithANamedTemporaryFileEveryEndingSignalRemovesIt) {
  // FAT and FUSE make no files without a name: the temporary file is named,
  // and a signal handler removes it. Only SIGKILL, which no handler sees,
  // leaves it.
  e2e::BackupContainer(2000 * 65536, false).WriteTo(images_.Path("in.gcm"));
  const std::vector<std::string> args = {"-a", images_.Path("in.gcm"), "out"};
  e2e::MakeDirectory(dir_.Path("mirrored"));
  const struct {
    const char* name;
    const char* tool;
    std::string mkfs;
    std::string mount;
  } file_systems[] = {
      {"FAT", "mkfs.vfat", "mkfs.vfat", ""},
      {"FUSE", "bindfs", "", "bindfs " + dir_.Path("mirrored") + " " + dir_.Path("out")},
  };
  for (const auto& file_system : file_systems) {
    SCOPED_TRACE(file_system.name);
    if (!Runs(std::string("command -v ") + file_system.tool)) {
      std::cout << "[  SKIPPED ] " << file_system.name << ": no " << file_system.tool << "\n";
      continue;
    }
    if (!file_system.mkfs.empty()
            ? !MountOnOutput(file_system.mkfs, 64)
            : !mount_.emplace(file_system.mount, dir_.Path("out")).Mounted()) {
      std::cout << "[  SKIPPED ] " << file_system.name << ": cannot mount it here\n";
      continue;
    }
    e2e::WriteFile(dir_.Path("out/backup.gcm"), "the earlier copy");
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU,
                              SIGVTALRM, SIGPROF, SIGRTMIN, SIGKILL}) {
      SCOPED_TRACE(strsignal(signal_number));
      e2e::StalledRun run(args, dir_.Root(), e2e::StalledRun::Output::kPipe);
      ASSERT_TRUE(run.WaitInTheMiddleOfTheCopy(dir_.Path("out")));
      const std::vector<std::string> named = e2e::TemporaryFilesIn(dir_.Path("out"));
      ASSERT_EQ(named.size(), 1u) << "the temporary file has a name here";
      run.Signal(signal_number);
      const int status = run.Wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
      if (signal_number == SIGKILL) {
        EXPECT_EQ(e2e::TemporaryFilesIn(dir_.Path("out")), named);
        fs::remove(dir_.Path("out/" + named[0]));
      }
      EXPECT_EQ(e2e::TakeSnapshot(dir_.Root()), before);
    }
    mount_.reset();
  }
}

}  // namespace
