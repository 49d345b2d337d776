// Damaged containers and a hostile environment, end to end: every fault ends
// the run with the I/O error report and exit code 1, the container stays byte
// for byte as it was, and no image whose copy failed is reported "done !".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_output.h"
#include "e2e/output_safety.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"
#include "fixture/gcm_fixture.h"

namespace {

using fixture::BuildGcm;
using fixture::Container;
using fixture::FstNode;
using fixture::GcmImage;

const char kReadPastEnd[] = "Lecture au-delà de la fin de fichier";
const char kAccessDenied[] = "Accès au fichier refusé";
const char kNotFound[] = "Fichier introuvable";

// An image with a directory and three files, and its data.
fixture::BuiltGcm SmallImage(const std::string& title) {
  GcmImage image;
  image.title = title;
  image.root = {FstNode::Directory("d", {FstNode::File("a.bin", 10), FstNode::File("b.adp", 20)}),
                FstNode::File("c.bin", 300000)};
  return BuildGcm(image);
}

class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    // Room for an unprivileged user to reach the files.
    std::filesystem::permissions(dir_.Root(), std::filesystem::perms(0755));
  }

  // Writes the container and remembers its bytes.
  void Write(const Container& container, const std::string& name = "in.gcm") {
    container.WriteTo(dir_.Path(name));
    original_ = e2e::ReadFile(dir_.Path(name));
  }
  void ExpectContainerUnchanged(const std::string& name = "in.gcm") {
    EXPECT_TRUE(e2e::ReadFile(dir_.Path(name)) == original_) << "the container was changed";
  }
  void ExpectFailure(const ToolRun& run, const std::string& message) {
    EXPECT_EQ(e2e::MaskCodeAddress(run.err),
              e2e::ExpectedReport(e2e::IoErrorReport(message), dir_.Root()));
    EXPECT_EQ(run.exit_code, 1);
  }
  std::string Expected(const std::string& text) { return e2e::Expected(text, dir_.Root()); }
  std::size_t FilesIn(const std::string& sub_dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir_.Path(sub_dir)), {}));
  }

  e2e::TempDir dir_;
  std::string original_;
};

// The image that was being handled when the run failed, the last one
// reported, got no "done !", and the run no closing line.
void ExpectNoDoneForLastImage(const ToolRun& run) {
  const std::size_t last_report = run.out.rfind("ID.....................: #");
  ASSERT_NE(last_report, std::string::npos);
  EXPECT_EQ(run.out.find("done !", last_report), std::string::npos) << run.out.substr(last_report);
}

// ------------------------------------------------------- damaged containers

TEST_F(FaultTest, ContainerCutInsideAnImageHeaderCostsThatImageOnly) {
  // The first image is whole; the second is cut at a place that its analysis
  // must read. The first is listed and extracted; the second is named in a
  // warning, and the run ends with damage.
  const fixture::BuiltGcm image = SmallImage("SECOND");
  const std::uint32_t first = 0x8000;
  const std::uint32_t second = 0x80000;
  struct Cut {
    const char* where;
    std::uint64_t at;
  } cuts[] = {
      {"in the title", second + 0x30},
      {"in the table's offset", second + 0x426},
      {"in the apploader sizes", second + 0x2456},
      {"in the main executable's header", second + image.dol_offset + 0x20},
      {"in the root entry's count", second + image.fst_offset + 10},
  };
  e2e::MakeDirectory(dir_.Path("out"));
  for (const Cut& cut : cuts) {
    Write(Container()
              .AddImage(first, SmallImage("FIRST").bytes)
              .AddImage(second, image.bytes)
              .TruncatedTo(cut.at));
    const std::string warning =
        std::string("Warning: GCM #2 cannot be read: ") + kReadPastEnd + ".\n";
    const struct {
      std::vector<std::string> args;
      int exit_code;
      bool first_reported;
      std::size_t files;
    } runs[] = {{{"-l", "in.gcm"}, 3, true, 0},
                {{"-a", "in.gcm", "out"}, 3, true, 1},
                {{"-e", "2", "in.gcm", "out"}, 3, false, 1},
                {{"-e", "1", "in.gcm", "out"}, 0, true, 1}};
    for (const auto& r : runs) {
      SCOPED_TRACE(std::string(cut.where) + ", " + r.args[0] + " " + r.args[1]);
      ToolRun run = RunTool(r.args, dir_.Root());
      EXPECT_EQ(run.exit_code, r.exit_code);
      EXPECT_EQ(run.err, r.exit_code == 0 ? "" : Expected(warning));
      EXPECT_EQ(run.out.find("Game Title.............: FIRST") != std::string::npos,
                r.first_reported);
      EXPECT_EQ(run.out.find("SECOND"), std::string::npos);
      EXPECT_NE(run.out.find("Woohoo"), std::string::npos);
      EXPECT_EQ(FilesIn("out"), r.files);
      ExpectContainerUnchanged();
    }
    std::filesystem::remove_all(dir_.Path("out"));
    e2e::MakeDirectory(dir_.Path("out"));
  }
}

TEST_F(FaultTest, ContainerCutInsideTheFileSystemTableEndsItsWalkQuietly) {
  // Cut inside the third entry: the walk has handled the root and "d" and
  // ends there. The image is listed with what was counted, and extracting it
  // copies what the container holds and zeros for the rest, like any image
  // that the container ends inside; both warn that it is incomplete.
  GcmImage model;
  model.title = "CUT TABLE";
  model.with_file_data = false;
  model.root = {FstNode::Directory("d", {FstNode::File("a.bin", 10), FstNode::File("b.adp", 20)}),
                FstNode::File("c.bin", 30)};
  const fixture::BuiltGcm image = BuildGcm(model);
  const std::uint64_t cut = 0x8000 + image.fst_offset + 2 * 12 + 5;
  Write(Container().AddImage(0x8000, image.bytes).TruncatedTo(cut));
  const std::uint64_t total = image.fst_offset + image.fst_size;

  const std::string warning = Expected(
      "Warning: GCM #1 (\"CUT TABLE\") is incomplete: " + std::to_string(total - (cut - 0x8000)) +
      " byte(s) of its data lie past the end of the container.\n"
      "  missing: sys/fst.bin\n");
  ToolRun list = RunTool({"-l", "in.gcm"}, dir_.Root());
  EXPECT_EQ(list.exit_code, 3);
  EXPECT_EQ(list.err, warning);
  for (const std::string& line : std::vector<std::string>{
           "Files count............: 0 file(s)\n", "Folders count..........: 1 folder(s)\n",
           "Total GCM size.........: " + std::to_string(total) + " byte(s)\n"}) {
    EXPECT_NE(list.out.find(Expected(line)), std::string::npos) << line;
  }

  ToolRun extract = RunTool({"-e", "1", "in.gcm"}, dir_.Root());
  EXPECT_EQ(extract.exit_code, 3);
  EXPECT_EQ(extract.err, warning);
  EXPECT_NE(extract.out.find("cut_table.gcm\" done !"), std::string::npos);
  const std::string copy = e2e::ReadFile(dir_.Path("cut_table.gcm"));
  EXPECT_TRUE(copy == original_.substr(0x8000) + std::string(total - (cut - 0x8000), '\0'));
  ExpectContainerUnchanged();
}

TEST_F(FaultTest, HostileContainersEndInTime) {
  // The reader's bounds, through the real file: a table size of 0xFFFFFFF0
  // over 64 MiB of holes (millions of empty files), 20,000 table entries
  // naming that image, and names of 16 MB without a NUL read by thousands of
  // entries. A limit of CPU seconds turns a hang into a failure.
  GcmImage model;
  model.with_file_data = false;
  fixture::Bytes header = BuildGcm(model).bytes;
  fixture::PutBigEndian(header, 0x424, 0x10000);
  fixture::PutBigEndian(header, 0x428, 0xFFFFFFF0u);
  Container holes;
  holes.AddImage(0x40000, header).WithSize(64u << 20);  // behind the table
  for (int i = 1; i < 20000; ++i) holes.AddTableEntry(0x40000);

  std::vector<FstNode> files;
  for (int i = 0; i < 3000; ++i) files.push_back(FstNode::File("f" + std::to_string(i), 1));
  model.root = files;
  const fixture::BuiltGcm named = BuildGcm(model);
  fixture::Bytes long_names = named.bytes;
  for (std::size_t i = 0; i < 3000; ++i) {  // each name 5,000 bytes before the one before
    fixture::PutBigEndian(long_names, named.fst_offset + 12 * (i + 1),
                          static_cast<std::uint32_t>(5000 * (3000 - i)));
    long_names[named.fst_offset + 12 * (i + 1)] = 0;
  }
  Container names;
  const std::uint64_t names_at = 0x8000 + named.names_offset;
  names.AddImage(0x8000, long_names)
      .Fill(names_at, 16u << 20, 'n')
      .WithSize(names_at + (16u << 20) + 1);  // a NUL ends them all
  const std::string all_files = "Files count............: 3000 file(s)\n";

  // The table of the holes points far past the container's end.
  const struct {
    const char* name;
    Container* container;
    int exit_code;
  } cases[] = {{"holes", &holes, 3}, {"long names", &names, 0}};
  for (const auto& [name, container, exit_code] : cases) {
    SCOPED_TRACE(name);
    Write(*container);
    ToolRun run = RunTool({"-l", "in.gcm"}, dir_.Root(), "ulimit -t 30;");
    EXPECT_EQ(run.exit_code, exit_code);
    EXPECT_NE(run.out.find("Woohoo"), std::string::npos);
    if (container == &names) {
      EXPECT_NE(run.out.find(Expected(all_files)), std::string::npos);
    }
    ExpectContainerUnchanged();
  }
}

// ------------------------------------------------------------ permissions

// Runs the tool as an unprivileged user when the tests run as root (as CI
// does), where no permission would stop it: a shell prefix.
std::string AsUnprivilegedUser() {
  std::string command;
  for (const std::string& word : e2e::AsUnprivilegedUser()) command += word + " ";
  return command.empty() ? "" : "set -- " + command + "\"$@\";";
}

class PermissionTest : public FaultTest {
 protected:
  void SetUp() override {
    FaultTest::SetUp();
    if (e2e::TargetIsWindows()) GTEST_SKIP() << "POSIX permissions";
    if (geteuid() == 0 && RunTool({"-h"}, dir_.Root(), AsUnprivilegedUser()).exit_code != 0) {
      GTEST_SKIP() << "the tool cannot be run as nobody from where it was built";
    }
  }
};

TEST_F(PermissionTest, ContainerThatCannotBeOpened) {
  Write(fixture::DemoContainer());
  chmod(dir_.Path("in.gcm").c_str(), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-l", "in.gcm"}, {"-a", "in.gcm", "."}}) {
    ToolRun run = RunTool(args, dir_.Root(), AsUnprivilegedUser());
    EXPECT_EQ(run.out, Expected(e2e::Banner()));
    ExpectFailure(run, kAccessDenied);
  }
  chmod(dir_.Path("in.gcm").c_str(), 0644);
  ExpectContainerUnchanged();
}

TEST_F(PermissionTest, OutputDirectoryThatCannotBeWritten) {
  Write(fixture::DemoContainer());
  e2e::MakeDirectory(dir_.Path("out"));
  chmod(dir_.Path("out").c_str(), 0555);
  ToolRun run = RunTool({"-a", "in.gcm", "out"}, dir_.Root(), AsUnprivilegedUser());
  // The first image's report, then the failed creation of its file.
  EXPECT_EQ(run.out.find("Dumping to"), std::string::npos);
  EXPECT_NE(run.out.find("Game Title.............: ZOLVANE DEMO ADVENTURE"), std::string::npos);
  ExpectFailure(run, kAccessDenied);
  EXPECT_EQ(FilesIn("out"), 0u);
  ExpectContainerUnchanged();
}

// ------------------------------------------------------------- full disks

// An image of 300,000 bytes, far more than the file system below holds.
Container BigImageContainer() {
  return Container().AddImage(0x8000, SmallImage("TOO BIG").bytes);
}

TEST_F(FaultTest, FullOutputDisk) {
  Write(BigImageContainer());
  e2e::MakeDirectory(dir_.Path("small"));
  if (mount("tmpfs", dir_.Path("small").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  ToolRun run = RunTool({"-e", "1", "in.gcm", "small"}, dir_.Root());
  umount(dir_.Path("small").c_str());
  EXPECT_NE(run.out.find("Dumping to"), std::string::npos);
  ExpectNoDoneForLastImage(run);
  ExpectFailure(run, "Erreur E/S 112");
  ExpectContainerUnchanged();
}

// -------------------------------------------------------- standard output

TEST_F(FaultTest, StandardOutputThatCannotBeWritten) {
  // A pipe whose reading end is closed before the tool starts: a FIFO opened
  // for reading and writing lends its reader only until the write end is open.
  // 40 images with titles of their own, each extracted to a file of its own.
  const int images = 40;
  Container many;
  for (int i = 0; i < images; ++i) {
    GcmImage image;
    image.title = "IMAGE " + std::to_string(i);
    image.root = {FstNode::File("a.bin", 100)};
    many.AddImage(0x8000 + 0x8000 * static_cast<std::uint32_t>(i), BuildGcm(image).bytes);
  }
  Write(many);
  const std::string closed_pipe = "mkfifo fifo && exec 3<>fifo >fifo 3<&- && rm fifo;";
  struct Case {
    const char* name;
    std::string shell_prefix;
    std::string message;
  } cases[] = {
      // Wine reports the closed pipe as ERROR_PIPE_NOT_CONNECTED.
      {"closed pipe", closed_pipe, e2e::TargetIsWindows() ? "Erreur E/S 233" : "Erreur E/S 109"},
      {"full device", "exec >/dev/full;", "Erreur E/S 112"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-l", "in.gcm"}, {"-a", "in.gcm", "out"}}) {
      std::filesystem::remove_all(dir_.Path("out"));
      e2e::MakeDirectory(dir_.Path("out"));
      ToolRun run = RunTool(args, dir_.Root(), c.shell_prefix);
      ExpectFailure(run, c.message);
      // The output of the first images fills the stream's buffer: its first
      // write fails and the run ends there, long before the last image.
      if (args[0] == "-a") {
        EXPECT_LT(FilesIn("out"), static_cast<std::size_t>(images) / 2);
      }
      ExpectContainerUnchanged();
    }
  }
}

// ------------------------------------------- output directory taken away

TEST_F(FaultTest, OutputDirectoryRemovedDuringTheRun) {
  // 400 entries for one image: their reports fill the pipe long before the
  // last, and the directory goes while the tool waits to write.
  Container many;
  many.AddImage(0x8000, SmallImage("AGAIN").bytes);
  for (int i = 1; i < 400; ++i) many.AddTableEntry(0x8000);
  Write(many);
  e2e::MakeDirectory(dir_.Path("out"));
  // The tool fills its own buffer (and may create a file) before it blocks on
  // the full pipe: removing races with it until then.
  ToolRun run = RunToolBlockedOnOutput({"-a", "in.gcm", "out"}, dir_.Root(), [&] {
    std::error_code failed;
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::filesystem::remove_all(dir_.Path("out"), failed);
      if (!failed) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "cannot remove the output directory: " << failed.message();
  });
  EXPECT_NE(run.out.find(e2e::Expected("ID.....................: #50\n", dir_.Root())),
            std::string::npos);
  EXPECT_EQ(run.out.find("Woohoo"), std::string::npos);
  ExpectNoDoneForLastImage(run);
  // Windows (as Wine shows it) names the failure by where the tool met the
  // vanished folder: creating the temporary file, writing into it, or
  // renaming it; any of them ends the run with the report.
  if (e2e::TargetIsWindows()) {
    EXPECT_EQ(e2e::MaskCodeAddress(run.err).rfind(
                  e2e::Expected("Exception EInOutError dans le module {module} dans XXXXXXXX.\n",
                                dir_.Root()),
                  0),
              0u)
        << run.err;
  } else {
    ExpectFailure(run, kNotFound);
  }
  EXPECT_EQ(run.exit_code, 1);
  ExpectContainerUnchanged();
}

}  // namespace
