#include "formats/scratch_file.h"

#include <filesystem>

namespace formats {

ScratchFile::ScratchFile(const std::string& folder) {
  const std::string beside =
      (folder.empty() ? std::filesystem::temp_directory_path().string() : folder) + "/output";
  file_.emplace(rtl::TFile::CreateTemporaryBeside(beside, path_));
}

ScratchFile::~ScratchFile() {
  file_.reset();
  rtl::RemoveFile(path_);
}

std::vector<std::uint8_t> ScratchFile::Contents() {
  std::vector<std::uint8_t> bytes(file_->Size());
  bytes.resize(file_->ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

void ScratchFile::Close() {
  file_->Close();
}

}  // namespace formats
