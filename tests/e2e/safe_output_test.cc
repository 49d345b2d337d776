// Output files are whole or absent: each image goes into a temporary file
// that takes the output's name only when complete. Every test compares the
// whole test directory before and after the run: only the output may change,
// and no temporary file may stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "e2e/expected_output.h"
#include "e2e/output_safety.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

namespace fs = std::filesystem;
using e2e::BackupContainer;
using e2e::ImageIn;

const char kOutput[] = "out/backup.gcm";

class SafeOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::permissions(dir_.Root(), fs::perms(0755));
    e2e::MakeDirectory(dir_.Path("out"));
  }

  // The run must have changed nothing under the test directory.
  void ExpectUntouched(const e2e::Snapshot& before) {
    EXPECT_EQ(e2e::TakeSnapshot(dir_.Root()), before);
  }
  // ... but for the output, which holds the image.
  void ExpectOnlyOutputReplaced(e2e::Snapshot before, const std::string& image) {
    before[kOutput] = e2e::SnapshotOf(image);
    ExpectUntouched(before);
  }
  void ExpectFailure(const ToolRun& run, const std::string& message) {
    EXPECT_EQ(e2e::MaskCodeAddress(run.err),
              e2e::ExpectedReport(e2e::IoErrorReport(message), dir_.Root()));
    EXPECT_EQ(run.exit_code, 1);
  }
  void ExpectRefusal(const ToolRun& run, const std::string& output_path) {
    const std::string refusal = e2e::Expected(
        "Error: Output file \"" + output_path + "\" is the multiboot image itself. Stop.\n",
        dir_.Root());
    EXPECT_TRUE(run.out.size() >= refusal.size() &&
                run.out.compare(run.out.size() - refusal.size(), refusal.size(), refusal) == 0)
        << run.out;
    EXPECT_EQ(run.exit_code, 1);
  }

  e2e::TempDir dir_;
};

TEST_F(SafeOutputTest, APlantedLinkIsReplacedAndItsTargetLeftAlone) {
  BackupContainer(0x10000).WriteTo(dir_.Path("in.gcm"));
  e2e::WriteFile(dir_.Path("outside.txt"), "not an image");
  for (const char* target : {"../outside.txt", "../nowhere.txt"}) {
    SCOPED_TRACE(target);
    fs::remove(dir_.Path(kOutput));
    fs::create_symlink(target, dir_.Path(kOutput));
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Root());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ExpectOnlyOutputReplaced(before, ImageIn(dir_.Path("in.gcm")));
  }
}

TEST_F(SafeOutputTest, APlantedLinkInAFolderSharedWithAnotherUser) {
  // A sticky folder that a group shares: a peer plants links at the output's
  // name. Where the user owns the folder, the link is replaced; elsewhere the
  // sticky bit keeps the peer's link, and the run fails without a trace.
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "POSIX users";
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  const uid_t user = 61001;
  const uid_t peer = 61002;
  const gid_t group = 61000;
  const std::string as_user = "set -- setpriv --reuid=" + std::to_string(user) +
                              " --regid=" + std::to_string(group) + " --clear-groups \"$@\";";
  if (RunTool({"-h"}, dir_.Root(), as_user).exit_code != 0) {
    GTEST_SKIP() << "the tool cannot be run as another user from where it was built";
  }
  BackupContainer(0x10000).WriteTo(dir_.Path("in.gcm"));
  e2e::WriteFile(dir_.Path("users_file.txt"), "the user's own file");
  chown(dir_.Path("users_file.txt").c_str(), user, group);
  struct Case {
    const char* name;
    uid_t folder_owner;
    bool replaced;
  } cases[] = {{"the user's folder", user, true}, {"a third party's folder", 0, false}};
  for (const Case& c : cases) {
    for (const char* target : {"../users_file.txt", "../nowhere.txt"}) {
      SCOPED_TRACE(std::string(c.name) + ", link to " + target);
      fs::remove_all(dir_.Path("out"));
      e2e::MakeDirectory(dir_.Path("out"));
      chown(dir_.Path("out").c_str(), c.folder_owner, group);
      chmod(dir_.Path("out").c_str(), 01775);
      fs::create_symlink(target, dir_.Path(kOutput));
      lchown(dir_.Path(kOutput).c_str(), peer, group);
      const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
      ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Root(), as_user);
      if (c.replaced) {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        ExpectOnlyOutputReplaced(before, ImageIn(dir_.Path("in.gcm")));
      } else {
        ExpectFailure(run, "Accès au fichier refusé");
        ExpectUntouched(before);
      }
    }
  }
}

// An image of 80 blocks: its progress lines fill the output's buffer part
// way through the copy.
constexpr std::uint32_t kMidSize = 80 * 65536;

TEST_F(SafeOutputTest, AFailedReextractionLeavesTheEarlierCopy) {
  BackupContainer(kMidSize).WriteTo(dir_.Path("in.gcm"));
  struct Case {
    const char* name;
    std::string shell_prefix;
    std::string message;
    std::string tmpfs_size;  // the output folder on a file system this small
  } cases[] = {
      // Wine reports the closed pipe as ERROR_PIPE_NOT_CONNECTED.
      {"closed pipe", "mkfifo fifo && exec 3<>fifo >fifo 3<&- && rm fifo;",
       e2e::TargetIsWindows() ? "Erreur E/S 233" : "Erreur E/S 109", ""},
      {"full device", "exec >/dev/full;", "Erreur E/S 112", ""},
      // Room for the earlier copy, not for a second one beside it.
      {"full disk", "", "Erreur E/S 112", std::to_string(kMidSize + kMidSize / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<e2e::Mount> small;
    if (!c.tmpfs_size.empty()) {
      small.emplace("mount -t tmpfs -o size=" + c.tmpfs_size + " tmpfs " + dir_.Path("out"),
                    dir_.Path("out"));
      if (!small->Mounted()) {
        std::cout << "[  SKIPPED ] " << c.name << ": cannot mount a file system here\n";
        continue;
      }
    }
    e2e::WriteFile(dir_.Path(kOutput), std::string(kMidSize, 'e'));
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Root(), c.shell_prefix);
    ExpectFailure(run, c.message);
    ExpectUntouched(before);
  }
}

TEST_F(SafeOutputTest, TheExactlyFittingImageFits) {
  // tmpfs counts whole pages: an image of 64 pages on a tmpfs of 64 pages.
  const std::uint32_t pages = 64;
  BackupContainer(pages * 4096).WriteTo(dir_.Path("in.gcm"));
  e2e::Mount tight(
      "mount -t tmpfs -o size=" + std::to_string(pages * 4096) + " tmpfs " + dir_.Path("out"),
      dir_.Path("out"));
  if (!tight.Mounted()) GTEST_SKIP() << "cannot mount a file system here";
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Root());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ExpectOnlyOutputReplaced(before, ImageIn(dir_.Path("in.gcm")));
}

TEST_F(SafeOutputTest, TheContainerThroughAMirrorIsRefused) {
  // bindfs shows the folder again under another device and inode: only the
  // container's magic tells that the output is the container.
  if (std::system("command -v bindfs >/dev/null") != 0) GTEST_SKIP() << "bindfs is missing";
  BackupContainer(0x10000).WriteTo(dir_.Path("backup.gcm"));
  e2e::TempDir mirror;
  e2e::Mount bound("bindfs " + dir_.Root() + " " + mirror.Root(), mirror.Root());
  if (!bound.Mounted()) GTEST_SKIP() << "cannot mount with FUSE here";
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  ToolRun run = RunTool({"-a", dir_.Path("backup.gcm"), mirror.Root()}, dir_.Root());
  ExpectRefusal(run, e2e::NativePath(mirror.Root()) + "{sep}backup.gcm");
  ExpectUntouched(before);
}

TEST_F(SafeOutputTest, AContainerThatAppearsDuringTheCopyIsRefusedBeforeTheRename) {
  // 2,000 blocks of holes: the progress lines fill the pipe long before the
  // end, and a container takes the output's name while the tool waits.
  BackupContainer(2000 * 65536, false).WriteTo(dir_.Path("in.gcm"));
  BackupContainer(0x10000).WriteTo(dir_.Path("planted.gcm"));
  const std::string planted = e2e::ReadFile(dir_.Path("planted.gcm"));
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  ToolRun run = RunToolBlockedOnOutput({"-e", "1", "in.gcm", "out"}, dir_.Root(),
                                       [&] { e2e::WriteFile(dir_.Path(kOutput), planted); });
  ExpectRefusal(run, "{cwd}{sep}out{sep}backup.gcm");
  EXPECT_EQ(run.out.find("done !"), std::string::npos);
  ExpectOnlyOutputReplaced(before, planted);
}

TEST_F(SafeOutputTest, AGameFolderThatAnotherRunRemovesIsMadeAgain) {
  // While a file without a name is written, its folder looks empty, and a
  // run that gives up its own copy of the game removes it; the copy is then
  // linked into the folder made again.
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "a delete-pending file keeps its folder";
  const std::uint32_t size = 2000 * 65536;
  BackupContainer(size, false).WriteTo(dir_.Path("in.gcm"));
  bool removed = false;
  ToolRun run =
      RunToolBlockedOnOutput({"-a", "in.gcm", "out", "--layout", "games"}, dir_.Root(), [&] {
        for (const auto& game : fs::directory_iterator(dir_.Path("out/games"))) {
          std::error_code error;
          removed = fs::remove(game.path(), error);
        }
      });
  if (!removed) GTEST_SKIP() << "the temporary file has a name on this file system";
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> outputs;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.Path("out/games"))) {
    if (entry.is_regular_file()) {
      outputs.push_back(entry.path().filename().string());
      EXPECT_GE(entry.file_size(), size);
    }
  }
  EXPECT_EQ(outputs, std::vector<std::string>{"game.iso"});
}

TEST_F(SafeOutputTest, TwoRunsAtOnceLeaveWholeImages) {
  // Two containers with different copies of one disc. A run replaces an
  // existing copy of its disc, never one that the other run wrote while it
  // copied: that copy then takes the next name.
  BackupContainer(kMidSize, true, 1).WriteTo(dir_.Path("one.gcm"));
  BackupContainer(kMidSize / 2, true, 1).WriteTo(dir_.Path("two.gcm"));
  const std::string images[] = {ImageIn(dir_.Path("one.gcm")), ImageIn(dir_.Path("two.gcm"))};
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  for (int round = 0; round < 3; ++round) {
    ToolRun runs[2];
    std::thread other([&] { runs[1] = RunTool({"-a", "two.gcm", "out"}, dir_.Root()); });
    runs[0] = RunTool({"-a", "one.gcm", "out"}, dir_.Root());
    other.join();
    EXPECT_EQ(runs[0].exit_code, 0) << runs[0].err;
    EXPECT_EQ(runs[1].exit_code, 0) << runs[1].err;
    e2e::Snapshot after = e2e::TakeSnapshot(dir_.Root());
    EXPECT_EQ(after.count(kOutput), 1u);
    for (const char* output : {kOutput, "out/backup_1.gcm"}) {
      if (after.count(output) == 0) continue;
      const std::string result = e2e::ReadFile(dir_.Path(output));
      EXPECT_TRUE(result == images[0] || result == images[1]) << result.size() << " bytes";
      after.erase(output);
    }
    EXPECT_EQ(after, before);
  }
}

TEST_F(SafeOutputTest, ClosedStandardDescriptorsTakeNoReport) {
  // Else the output file would take descriptor 1, and the report with it.
  BackupContainer(0x10000).WriteTo(dir_.Path("in.gcm"));
  const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
  ToolRun run = RunTool({"-e", "1", "in.gcm", "out"}, dir_.Root(), "exec <&- >&-;");
  ExpectOnlyOutputReplaced(before, ImageIn(dir_.Path("in.gcm")));
  if (!e2e::TargetIsWindows()) ExpectFailure(run, "Erreur E/S 105");
}

TEST_F(SafeOutputTest, AContainerThatIsNoFileIsRefusedAtOnce) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "FIFOs and sockets are POSIX's";
  mkfifo(dir_.Path("fifo.gcm").c_str(), 0644);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = dir_.Path("socket.gcm");
  socket_path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  for (const char* container : {"fifo.gcm", "socket.gcm", "/dev/zero"}) {
    SCOPED_TRACE(container);
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    // A run that waited would be ended by timeout, with its code 124.
    ToolRun run = RunTool({"-a", container, "out"}, dir_.Root(), "set -- timeout 1 \"$@\";");
    EXPECT_EQ(run.out, e2e::Expected(e2e::Banner(), dir_.Root()));
    ExpectFailure(run, "Accès au fichier refusé");
    ExpectUntouched(before);
  }
  close(listener);
}

// ------------------------------------------------------- interrupted runs

class InterruptedRunTest : public SafeOutputTest {
 protected:
  void SetUp() override {
    SafeOutputTest::SetUp();
    // 2,000 blocks of holes: far more progress than a pipe or a terminal
    // holds, so the tool waits part way through the copy. Outside the test
    // directory, whose snapshots would read it again and again.
    fs::permissions(container_.Root(), fs::perms(0755));
    BackupContainer(2000 * 65536, false).WriteTo(container_.Path("in.gcm"));
    e2e::WriteFile(dir_.Path(kOutput), "the earlier copy");
  }

  e2e::TempDir container_;
  const std::vector<std::string> args_ = {"-a", container_.Path("in.gcm"), "out"};
};

TEST_F(InterruptedRunTest, TheEarlierCopyIsKeptAndATerminalGetsItsOwnColourBack) {
  if (e2e::TargetIsWindows()) GTEST_SKIP() << "POSIX signals on a POSIX terminal";
  // A terminal gets a few progress updates a second, which never fill it:
  // a listing of 3,000 reports, each with its colours, fills one instead.
  fixture::Container reports = BackupContainer(0x10000);
  for (int i = 0; i < 3000; ++i) reports.AddTableEntry(e2e::kImageStart);
  reports.WriteTo(container_.Path("reports.gcm"));
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signal_number));
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    e2e::StalledRun copy(args_, dir_.Root(), e2e::StalledRun::Output::kPipe);
    ASSERT_TRUE(copy.WaitInTheMiddleOfTheCopy(dir_.Path("out")));
    copy.Signal(signal_number);
    int status = copy.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    ExpectUntouched(before);

    e2e::StalledRun listing({"-l", container_.Path("reports.gcm")}, dir_.Root(),
                            e2e::StalledRun::Output::kTerminal);
    // Asleep in a write to the terminal, the container open.
    ASSERT_TRUE(listing.WaitInTheMiddleOfTheCopy(container_.Root()));
    listing.Signal(signal_number);
    status = listing.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_TRUE(listing.Out().size() > 4 &&
                listing.Out().substr(listing.Out().size() - 4) == "\x1b[0m")
        << "the terminal is left in the run's colour";
  }
}

TEST_F(InterruptedRunTest, TheShellSeesTheSignal) {
  // 128 + the signal's number on POSIX. Windows ends a program on Ctrl+C
  // (which Wine makes of SIGINT) with 0xC000013A, of which a POSIX parent sees
  // the low byte; Wine dies of SIGTERM itself.
  const bool windows = e2e::TargetIsWindows();
  const struct {
    int signal_number;
    int exit_code;
  } cases[] = {{SIGINT, windows ? 0x3A : 130}, {SIGTERM, 143}};
  const std::vector<std::string> shell = {"/bin/sh", "-c", "\"$@\"; exit $?", "sh"};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    e2e::StalledRun run(args_, dir_.Root(), e2e::StalledRun::Output::kPipe, shell, true);
    ASSERT_TRUE(run.WaitInTheMiddleOfTheCopy(dir_.Path("out")));
    run.Signal(c.signal_number);
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << status;
    ExpectUntouched(before);
  }
}

TEST_F(InterruptedRunTest, AKilledRunLeavesNothing) {
  // The file has no name while it is written (Linux) or is marked to go with
  // the process (Windows), so that even SIGKILL leaves no trace, on the
  // disk's file system and on tmpfs, for root and for a user without
  // privileges, who can still give the file its name when it is complete.
  const bool windows = e2e::TargetIsWindows();
  struct Case {
    const char* name;
    bool on_tmpfs;
    std::vector<std::string> user;
  };
  std::vector<Case> cases = {{"the test's folder", false, {}}, {"tmpfs", true, {}}};
  if (!windows && !e2e::AsUnprivilegedUser().empty()) {
    cases.push_back({"the test's folder, unprivileged", false, e2e::AsUnprivilegedUser()});
    cases.push_back({"tmpfs, unprivileged", true, e2e::AsUnprivilegedUser()});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<e2e::Mount> tmpfs;
    if (c.on_tmpfs) {
      tmpfs.emplace("mount -t tmpfs tmpfs " + dir_.Path("out"), dir_.Path("out"));
      if (!tmpfs->Mounted()) {
        std::cout << "[  SKIPPED ] " << c.name << ": cannot mount a file system here\n";
        continue;
      }
      e2e::WriteFile(dir_.Path(kOutput), "the earlier copy");
    }
    if (!c.user.empty()) {
      ASSERT_EQ(std::system(("chown nobody:nogroup " + dir_.Path("out")).c_str()), 0);
      e2e::StalledRun help({"-h"}, dir_.Root(), e2e::StalledRun::Output::kPipe, c.user);
      const int status = help.Wait();
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        GTEST_SKIP() << "the tool cannot be run as nobody from where it was built";
      }
    }
    const e2e::Snapshot before = e2e::TakeSnapshot(dir_.Root());
    {
      e2e::StalledRun run(args_, dir_.Root(), e2e::StalledRun::Output::kPipe, c.user);
      ASSERT_TRUE(run.WaitInTheMiddleOfTheCopy(dir_.Path("out")));
      if (!windows) {
        EXPECT_EQ(e2e::TemporaryFilesIn(dir_.Path("out")), std::vector<std::string>{});
      }
      run.Signal(SIGKILL);
      const int status = run.Wait();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    ExpectUntouched(before);

    BackupContainer(0x10000).WriteTo(container_.Path("small.gcm"));
    e2e::StalledRun whole({"-a", container_.Path("small.gcm"), "out"}, dir_.Root(),
                          e2e::StalledRun::Output::kPipe, c.user);
    const int status = whole.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << whole.Out();
    ExpectOnlyOutputReplaced(before, ImageIn(container_.Path("small.gcm")));
  }
}

}  // namespace
