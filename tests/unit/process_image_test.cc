// What ProcessImage gives back when an image comes to nothing: the error as
// a value, of the container's reading or of the output's writing.
#include "core/process_image.h"

#include <gtest/gtest.h>

#include "failing_source.h"
#include "fixture/gcm_fixture.h"
#include "recording_disk.h"

namespace {

// A recording disk whose temporary files cannot be made, or whose files all
// start like a container.
class TFailingDisk : public TRecordingDisk {
 public:
  // When nonzero, every CreateTemporary raises an I/O error with this code, so the failure falls
  // on the output's side.
  int create_fails_with = 0;
  // When set, every file reads as starting with COBRAMB1, so the output's name looks taken by a
  // container.
  bool files_are_containers = false;

  std::unique_ptr<TOutputTemporary> CreateTemporary(const std::string& path) override {
    if (create_fails_with != 0) rtl::RaiseInOutError(create_fails_with);
    return TRecordingDisk::CreateTemporary(path);
  }
  std::string ReadFirstBytes(const std::string& path, std::size_t count) override {
    // substr keeps the answer no longer than the count asked for.
    if (files_are_containers) return std::string("COBRAMB1").substr(0, count);
    return TRecordingDisk::ReadFirstBytes(path, count);
  }
};

TEST(ProcessImageTest, ACostlyErrorIsTheResultsValue) {
  const std::string out = "out/zolvane_demo_adventure.gcm";
  const struct {
    const char* what;
    // A mapfile (whose areas are never read, their headers among them), or
    // bytes that fail to read.
    std::string mapfile;
    // A byte range the source fails to read on every attempt; it is empty in every case except the
    // one whose data fails.
    TByteRange failing;
    int create_fails_with;
    bool files_are_containers;
    std::optional<TImageErrorKind> kind;
    std::string path;
    int code;
    TImageStatus status;
  } cases[] = {
      {"written", "", {}, 0, false, std::nullopt, "", 0, TImageStatus::kWhole},
      {"its headers in a bad area",
       "0 + 1\n0 0x8000 +\n0x8000 0x800 -\n0x8800 0x100000 +\n",
       {},
       0,
       false,
       TImageErrorKind::kInsideBadArea,
       "",
       0,
       TImageStatus::kUnreadable},
      {"its headers not yet rescued",
       "0 + 1\n0 0x8000 +\n0x8000 0x800 ?\n0x8800 0x100000 +\n",
       {},
       0,
       false,
       TImageErrorKind::kNotYetRescued,
       "",
       0,
       TImageStatus::kUnreadable},
      {"its data failing",
       "",
       {0x20000, 0x20001},
       0,
       false,
       TImageErrorKind::kReadFailed,
       "",
       rtl::kErrorDeviceError,
       TImageStatus::kUnreadable},
      {"a full disk",
       "",
       {},
       rtl::kErrorDiskFull,
       false,
       TImageErrorKind::kDiskFull,
       out,
       rtl::kErrorDiskFull,
       TImageStatus::kNotWritten},
      {"a refused file",
       "",
       {},
       rtl::kErrorAccessDenied,
       false,
       TImageErrorKind::kWriteFailed,
       out,
       rtl::kErrorAccessDenied,
       TImageStatus::kNotWritten},
      {"the container at the output's name",
       "",
       {},
       0,
       true,
       TImageErrorKind::kOutputIsContainer,
       out,
       0,
       TImageStatus::kNotWritten},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TGcmFile container(std::make_unique<FailingSource>(
        fixture::DemoContainer().ToBytes(),
        std::vector<FailingSource::Fault>{{c.failing, FailingSource::kAlways}}));
    std::optional<TDamageMap> damage;
    TImageSettings settings;
    if (!c.mapfile.empty()) {
      damage = TDamageMap::Parse(c.mapfile);
      container.SetDamageMap(&*damage);
      settings.damage = &*damage;
    }
    TFailingDisk disk;
    disk.entries["out"] = TRecordingDisk::TKind::kFolder;
    disk.create_fails_with = c.create_fails_with;
    disk.files_are_containers = c.files_are_containers;
    // A run over the output folder out. BeginContainer comes before ProcessImage, which is asked
    // to write the first image in the container's list.
    TImageRun run(&disk, "out");
    run.BeginContainer(container, settings);
    const TImageResult result =
        run.ProcessImage(container, container.GetGcmList()[0], settings, TImageAction::kWrite);
    EXPECT_EQ(StatusOf(result), c.status);
    EXPECT_EQ(result.error.has_value(), c.kind.has_value());
    // The has_value check above already fails when only one side has an error, so the details are
    // compared only when both do.
    if (!result.error || !c.kind) continue;
    EXPECT_EQ(result.error->kind, *c.kind);
    // Read errors are exactly the kUnreadable cases, and they carry no output path. Write-side
    // errors carry the output path and the system's code.
    EXPECT_EQ(IsReadError(*result.error), c.status == TImageStatus::kUnreadable);
    EXPECT_EQ(TRecordingDisk::Slashed(result.error->path), c.path);
    EXPECT_EQ(result.error->code, c.code);
    // No case with an error may report the image as written.
    EXPECT_FALSE(result.written);
  }
}

// ReadError turns a read error code into a kind and a message. The system's words for the code
// become the message, while kErrorInsideBadArea and kErrorNotYetRescued get an empty message.
TEST(ProcessImageTest, AReadErrorKeepsTheSystemsWords) {
  const struct {
    int code;
    TImageErrorKind kind;
    std::string message;
  } cases[] = {
      {rtl::kErrorReadPastEnd, TImageErrorKind::kPastEnd, "Lecture au-delà de la fin de fichier"},
      {rtl::kErrorDeviceError, TImageErrorKind::kReadFailed, "Erreur E/S 1117"},
      {kErrorInsideBadArea, TImageErrorKind::kInsideBadArea, ""},
      {kErrorNotYetRescued, TImageErrorKind::kNotYetRescued, ""},
  };
  for (const auto& c : cases) {
    const TImageError error = ReadError(c.code);
    EXPECT_EQ(error.kind, c.kind) << c.code;
    EXPECT_EQ(error.message, c.message) << c.code;
    EXPECT_TRUE(IsReadError(error));
  }
}

}  // namespace
