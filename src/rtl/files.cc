#include "rtl/files.h"

#include <chrono>
#include <random>

#include "rtl/errors.h"
#include "rtl/platform.h"

namespace rtl {

std::string ExtractFileName(std::string_view path, std::string_view separators) {
  std::size_t last = path.find_last_of(separators);
  return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string platform::TemporaryFileName() {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t counter = 0;
  std::uint64_t number = ++counter;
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

bool FileStartsWith(const std::string& path, std::string_view bytes) {
  try {
    TFile file = TFile::OpenRead(path);
    std::string head(bytes.size(), '\0');
    return file.ReadAt(0, head.data(), head.size()) == head.size() && head == bytes;
  } catch (const EInOutError&) {
    return false;
  }
}

TTemporaryFile::TTemporaryFile(const std::string& path)
    : file_(TFile::CreateTemporaryBeside(path, path_)) {
  platform::RemoveOnInterrupt(path_.c_str());
}

TTemporaryFile::~TTemporaryFile() {
  if (!renamed_) {
    { TFile closing = std::move(file_); }  // Windows removes no open file
    RemoveFile(path_);
  }
  platform::RemoveOnInterrupt(nullptr);
}

void TTemporaryFile::RenameTo(const std::string& path) {
  RenameReplacing(path_, path);
  renamed_ = true;
}

}  // namespace rtl
