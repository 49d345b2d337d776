/*
 * Wraps a temporary output file for the writer tests. The file lives in a given folder or in the
 * system's temporary one, and is either named by CloseAs or read back and deleted by Contents.
 */
#include "formats/scratch_file.h"

#include <filesystem>
#include <random>

#include "formats/format_readers.h"

namespace formats {

namespace {

std::string FolderOrTemporary(const std::string& folder) {
  return folder.empty() ? std::filesystem::temp_directory_path().string() : folder;
}

}  // namespace

// folder_ is declared before temporary_, so it is set before the temporary file is made from it.
ScratchFile::ScratchFile(const std::string& folder)
    : folder_(FolderOrTemporary(folder)), temporary_(folder_ + "/output") {}

void ScratchFile::CloseAs(const std::string& path) {
  temporary_.File().Close();
  temporary_.RenameTo(path);
}

std::vector<std::uint8_t> ScratchFile::Contents() {
  // Test processes run side by side: a name of its own.
  const std::string path = folder_ + "/zolvane-scratch-" + std::to_string(std::random_device()());
  CloseAs(path);
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  rtl::RemoveFile(path);
  return bytes;
}

}  // namespace formats
