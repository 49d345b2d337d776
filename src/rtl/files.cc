#include "rtl/files.h"

#include <chrono>
#include <random>

#include "rtl/directories.h"
#include "rtl/errors.h"
#include "rtl/platform.h"

namespace rtl {

std::string ExtractFileName(std::string_view path, std::string_view separators) {
  std::size_t last = path.find_last_of(separators);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

bool NameIsFree(const std::string& path) {
  return platform::NameIsFree(path);
}

bool SameFile(const std::string& path, const std::string& other) {
  platform::TFileIdentity first{};
  platform::TFileIdentity second{};
  return platform::IdentityOf(path, first) && platform::IdentityOf(other, second) &&
         first == second;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdentity(const std::string& path) {
  platform::TFileIdentity identity{};
  if (!platform::IdentityOf(path, identity)) return std::nullopt;
  return std::pair{identity.volume, identity.file};
}

std::string ReadFirstBytes(const std::string& path, std::size_t count) {
  try {
    TFile file = TFile::OpenRead(path);
    std::string head(count, '\0');
    head.resize(file.ReadAt(0, head.data(), head.size()));
    return head;
  } catch (const EInOutError&) {
    return "";
  }
}

// --------------------------------------------------------------- files

TFile::TFile(TFile&& other) noexcept
    : handle_(other.handle_),
      clone_refused_(other.clone_refused_),
      kernel_copy_refused_(other.kernel_copy_refused_) {
  other.handle_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) platform::CloseFile(handle_);
    handle_ = other.handle_;
    clone_refused_ = other.clone_refused_;
    kernel_copy_refused_ = other.kernel_copy_refused_;
    other.handle_ = -1;
  }
  return *this;
}

TFile::~TFile() {
  if (handle_ != -1) platform::CloseFile(handle_);
}

std::intptr_t TFile::OpenHandle() const {
  if (handle_ == -1) RaiseInOutError(kErrorFileNotOpen);
  return handle_;
}

std::size_t TFile::ReadAt(std::uint64_t position, void* buffer, std::size_t count) {
  const std::intptr_t handle = OpenHandle();
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t n = platform::ReadSomeAt(handle, position + done, bytes + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

void TFile::Write(const void* buffer, std::size_t count) {
  if (!platform::WriteAll(OpenHandle(), static_cast<const char*>(buffer), count)) {
    platform::RaiseLastError();
  }
}

void TFile::WriteAt(std::uint64_t position, const void* buffer, std::size_t count) {
  const std::intptr_t handle = OpenHandle();
  const auto* bytes = static_cast<const char*>(buffer);
  const auto write_some = [&](const char* data, std::size_t size) {
    return platform::WriteSomeAt(handle, position + static_cast<std::uint64_t>(data - bytes), data,
                                 size);
  };
  if (!platform::WriteAllWith(bytes, count, write_some)) platform::RaiseLastError();
}

std::uint64_t TFile::Size() {
  return platform::FileSize(OpenHandle());
}

void TFile::SetSize(std::uint64_t size) {
  // Already that long: some file systems (XFS) would wait for the last writes
  // to reach the disk, and Wine lengthens a file by writing a byte past the
  // new end, which a file that fits its disk exactly has no room for.
  if (Size() != size) platform::SetFileSize(OpenHandle(), size);
}

void TFile::Close() {
  const std::intptr_t handle = OpenHandle();
  handle_ = -1;
  if (!platform::CloseFile(handle)) platform::RaiseLastError();
}

bool TFile::IsSameFile(const std::string& path) const {
  platform::TFileIdentity named{};
  platform::TFileIdentity open{};
  return handle_ != -1 && platform::IdentityOf(path, named) &&
         platform::IdentityOf(handle_, open) && named == open;
}

bool platform::WriteAll(std::intptr_t handle, const char* data, std::size_t size) {
  return WriteAllWith(data, size, [handle](const char* bytes, std::size_t count) {
    return WriteSome(handle, bytes, count);
  });
}

// ------------------------------------------------------ temporary files

namespace {

// ".zolvane-" and six random characters. `attempt` differs between the tries
// for one file, so that they differ even without a source of randomness.
std::string TemporaryFileName(std::uint64_t attempt) {
  constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t number = attempt;
  try {
    number ^= std::uint64_t{std::random_device()()} << 32 | std::random_device()();
  } catch (const std::exception&) {
    // The exclusive creation keeps even a guessed name safe.
    number ^=
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  std::string name = ".zolvane-";
  for (int i = 0; i < 6; ++i, number /= sizeof(kAlphabet) - 1) {
    name += kAlphabet[number % (sizeof(kAlphabet) - 1)];
  }
  return name;
}

// Offers `take` fresh temporary names in `directory` until it takes one
// (returns true); the system's error when a hundred in a row are taken.
template <typename Take>
std::string FreshTemporaryName(const std::string& directory, Take take) {
  for (int attempt = 0;; ++attempt) {
    std::string path = directory + TemporaryFileName(attempt);
    if (take(path)) return path;
    if (attempt == 100) platform::RaiseLastError();
  }
}

}  // namespace

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  for (;;) {
    const std::intptr_t handle = platform::CreateNewFile(path);
    if (handle != -1) return TFile(handle);
    // An interrupted call leaves the name free: again.
    if (!NameIsFree(path)) return std::nullopt;
  }
}

std::string MakeTemporaryDirectory(const std::string& path) {
  const std::string directory =
      path.substr(0, path.size() - ExtractFileName(path, kSystemPathSeparators).size());
  return FreshTemporaryName(directory, [](const std::string& name) { return MakeDirectory(name); });
}

bool RenameIfFree(const std::string& from, const std::string& to) {
  return platform::RenameIfFree(from, to);
}

TTemporaryFile::TTemporaryFile(const std::string& path, TInterruptCleanup& cleanup)
    : cleanup_(cleanup),
      directory_(
          path.substr(0, path.size() - ExtractFileName(path, kSystemPathSeparators).size())) {
  file_ = TFile(platform::CreateUnnamedFile(directory_));
  if (file_.handle_ == -1) {
    path_ = FreshTemporaryName(directory_, [this](const std::string& name) {
      file_ = TFile(platform::CreateNewFile(name));
      return file_.handle_ != -1;
    });
    cleanup_.RemoveOnInterrupt(path_.c_str());
    delete_pending_ = platform::MarkDeletePending(file_.handle_, true);
  }
  try {
    keeper_ = TFile(platform::DuplicateFile(file_.handle_));
  } catch (...) {
    Discard();
    cleanup_.StopRemovingOnInterrupt(path_.c_str());
    throw;
  }
}

TTemporaryFile::~TTemporaryFile() {
  if (interrupt_rename_) cleanup_.RenameOnInterrupt(nullptr);
  // Only a rename closes the keeper while the object lives.
  if (keeper_.handle_ != -1) Discard();
  cleanup_.StopRemovingOnInterrupt(path_.c_str());
}

void TTemporaryFile::RenameOnInterrupt(const std::string& path) {
  const std::intptr_t handle = keeper_.OpenHandle();
  auto rename = std::make_unique<platform::TRenamedOnInterrupt>(
      platform::TRenamedOnInterrupt{handle, path_.empty(), delete_pending_, "", path_, path});
  if (rename->unnamed) {
    rename->link_source = platform::LinkSource(handle);
    rename->temporary = directory_ + TemporaryFileName(0);
  } else {
    cleanup_.StopRemovingOnInterrupt(path_.c_str());
  }
  cleanup_.RenameOnInterrupt(rename.get());
  interrupt_rename_ = std::move(rename);
}

void TTemporaryFile::NameWhileWritten(const std::string& path) {
  Reveal();
  platform::RenameReplacing(path_, path);
  cleanup_.StopRemovingOnInterrupt(path_.c_str());
  path_ = path;
}

void TTemporaryFile::Discard() noexcept {
  // An unnamed or delete-pending file goes with its last handle; Windows
  // removes no open file.
  file_ = TFile();
  keeper_ = TFile();
  if (!path_.empty() && !delete_pending_) RemoveFile(path_);
}

void TTemporaryFile::Reveal() {
  if (path_.empty()) {
    path_ = FreshTemporaryName(directory_, [this](const std::string& name) {
      return platform::LinkUnnamedFile(keeper_.OpenHandle(), name);
    });
    if (!interrupt_rename_) cleanup_.RemoveOnInterrupt(path_.c_str());
  }
  if (delete_pending_) {
    if (!platform::MarkDeletePending(keeper_.OpenHandle(), false)) platform::RaiseLastError();
    delete_pending_ = false;
  }
}

void TTemporaryFile::RenameTo(const std::string& path) {
  // Its own rename now; an interruption amid it must not do it again.
  if (interrupt_rename_) cleanup_.RenameOnInterrupt(nullptr);
  // Replacing a file, the rename may reach the disk before the data does
  // (XFS, ext4 without auto_da_alloc): a power cut would leave an empty file
  // where a good one was. Onto a free name nothing is lost, and nothing waits.
  if (!platform::NameIsFree(path)) platform::FlushFileData(keeper_.OpenHandle());
  Reveal();
  platform::RenameReplacing(path_, path);
  FinishRename();
}

bool TTemporaryFile::RenameToIfFree(const std::string& path) {
  if (path_.empty()) {
    // Its link is its rename, which the system refuses onto a taken name; the
    // file then stays without one.
    if (!platform::LinkUnnamedFile(keeper_.OpenHandle(), path)) return false;
  } else {
    const bool was_pending = delete_pending_;
    Reveal();
    if (!platform::RenameIfFree(path_, path)) {
      // Marked again, so that it still goes with the process.
      delete_pending_ = was_pending && platform::MarkDeletePending(keeper_.OpenHandle(), true);
      return false;
    }
  }
  FinishRename();
  return true;
}

void TTemporaryFile::FinishRename() {
  // Windows lets no one else open a file while a handle with DELETE access
  // is open on it.
  keeper_ = TFile();
}

}  // namespace rtl
