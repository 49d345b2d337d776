/*
 * Connects the tests to the external disc tools. It finds dolphin-tool, wit and ddrescue, runs
 * them from the root folder, and turns their output into strings and listings the tests compare.
 * An empty string from a finder means the tool is missing; from a runner it means success, and
 * otherwise the runner returns the exit code and output as a complaint. WriteDiscFolder lays out a
 * fixture image as a folder of system files and data files, and ReadTree reads such a folder back.
 */
#include "interop/disc_tools.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "e2e/expected_output.h"
#include "e2e/test_files.h"
#include "e2e/tool_runner.h"

namespace interop {
namespace {

namespace fs = std::filesystem;

// Dolphin installs its tool under /usr/games, which is not always on PATH.
std::string FindProgram(const std::string& name) {
  // /usr/games goes last, so a copy found on PATH wins; empty PATH entries are skipped.
  std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  path += ":/usr/games";
  std::istringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // The tests check for this empty result before skipping.
  return "";
}

std::string Slice(const fixture::Bytes& bytes, std::size_t from, std::size_t to) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Files of one folder get bytes of their own, so that a swapped file shows.
void WriteNodes(const std::vector<fixture::FstNode>& nodes, const std::string& folder,
                std::uint64_t& seed) {
  e2e::MakeDirectory(folder);
  for (const fixture::FstNode& node : nodes) {
    const std::string path = folder + "/" + node.name;
    if (node.is_directory) {
      WriteNodes(node.children, path, seed);
      continue;
    }
    std::string bytes(node.length, '\0');
    // seed is shared by reference across the recursion, so each file in the whole tree starts
    // 0x10001 past the previous one; the first file gets 0x10001.
    seed += 0x10001;
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(fixture::DataByte(seed + i));
    e2e::WriteFile(path, bytes);
  }
}

ToolRun Run(std::vector<std::string> command) {
  return RunProgram(std::move(command), "/");
}

std::string Complaint(const ToolRun& run) {
  return "exit code " + std::to_string(run.exit_code) + ": " + run.err + run.out;
}

}  // namespace

std::string DolphinTool() {
  return FindProgram("dolphin-tool");
}
std::string Wit() {
  return FindProgram("wit");
}
std::string Ddrescue() {
  return FindProgram("ddrescue");
}

void WriteDiscFolder(const fixture::GcmImage& image, const std::string& folder) {
  fixture::GcmImage headers = image;
  // The image is built with no files, only for its system areas and the DOL's position.
  headers.root.clear();
  const fixture::BuiltGcm built = fixture::BuildGcm(headers);
  const fixture::Bytes& bytes = built.bytes;
  e2e::MakeDirectory(folder);
  e2e::MakeDirectory(folder + "/sys");
  // boot.bin takes 0x440 bytes and bi2.bin the 0x2000 after it. apploader.img runs from 0x2440
  // through 0x20 bytes plus the apploader's size and trailer.
  e2e::WriteFile(folder + "/sys/boot.bin", Slice(bytes, 0, 0x440));
  e2e::WriteFile(folder + "/sys/bi2.bin", Slice(bytes, 0x440, 0x2440));
  e2e::WriteFile(folder + "/sys/apploader.img",
                 Slice(bytes, 0x2440, 0x2460 + image.apploader_size + image.apploader_trailer));
  e2e::WriteFile(folder + "/sys/main.dol", Slice(bytes, built.dol_offset, built.dol_end));
  std::uint64_t seed = 0;
  WriteNodes(image.root, folder + "/files", seed);
}

std::string ComposeImage(const std::string& folder, const std::string& image,
                         const std::string& user) {
  // The folder is handed to dolphin-tool through its sys/main.dol.
  const ToolRun run = Run({DolphinTool(), "convert", "-u", user, "-i", folder + "/sys/main.dol",
                           "-o", image, "-f", "iso"});
  // Success needs both a zero exit and the output file on disk.
  return run.exit_code == 0 && fs::exists(image) ? "" : Complaint(run);
}

// verify prints each problem as "Severity: <level>" and, on the next line,
// "Summary: <text>"; it exits with 0 whatever it found.
std::string SevereProblems(const std::string& image, const std::string& user) {
  const ToolRun run = Run({DolphinTool(), "verify", "-u", user, "-i", image});
  // Without the "Problems Found:" heading the run counts as failed, since the exit code says
  // nothing.
  if (run.exit_code != 0 || run.out.find("Problems Found:") == std::string::npos)
    return Complaint(run);
  std::string severe;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line != "Severity: High") continue;
    // The summary line follows its severity line.
    std::getline(lines, line);
    severe += line + "\n";
  }
  return severe;
}

// `wit files -H -ll --pmode none` prints one entry a line: offset (with a
// "+") or "-", the size in hex or "-", the size in decimal or "N=<count>"
// for a folder, then the path, folders ending in "/".
WitListing ListWithWit(const std::string& image) {
  WitListing listing;
  const ToolRun run = Run({Wit(), "files", "-H", "-ll", "--pmode", "none", image});
  // Any text on stderr counts as failure, even with exit code 0.
  if (run.exit_code != 0 || !run.err.empty()) {
    listing.error = Complaint(run);
    return listing;
  }
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string offset, hex_size, size, path;
    // The path is the rest of the line after the three fields and any spaces, so it may contain
    // spaces.
    fields >> offset >> hex_size >> size >> std::ws;
    std::getline(fields, path);
    if (path.empty() || path == "files/") continue;
    const bool folder = path.back() == '/';
    const bool in_files = path.rfind("files/", 0) == 0;
    if (folder) {
      // Only folders under files/ are counted; files outside it still go into sizes.
      listing.folders += in_files;
      continue;
    }
    const std::uint64_t length = std::stoull(size);
    listing.sizes[path] = length;
    if (in_files) {
      ++listing.files;
      listing.files_size += length;
    }
    // Entries without a "+" (wit's own setup files) lie on no disc.
    if (offset.back() == '+' && length != 0) {
      // need is the furthest end of any placed, non-empty file. The offset is hex and stoull stops
      // at the "+", so "8000+" with 100 bytes gives 32868.
      listing.need =
          std::max<std::uint64_t>(listing.need, std::stoull(offset, nullptr, 16) + length);
    }
  }
  return listing;
}

std::map<std::string, std::string> ReadTree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      // Folders are keyed with a trailing "/" and empty contents, so they cannot collide with
      // files.
      tree[path + "/"] = "";
    } else {
      tree[path] = e2e::ReadFile(entry.path().string());
    }
  }
  return tree;
}

std::string ExtractWithWit(const std::string& image, const std::string& into) {
  const ToolRun run = Run({Wit(), "extract", "-q", "--pmode", "none", image, into});
  return run.exit_code == 0 && run.err.empty() ? "" : Complaint(run);
}

}  // namespace interop
