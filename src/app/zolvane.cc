// Zolvane: lists and extracts the GameCube disc images of a multiboot
// container. The main sequence: from the arguments through the container to
// the console and the output files.
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/json_listing.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#include "rtl/console.h"
#include "rtl/process.h"
#include "utils/console.h"

namespace {

// Exit codes that scripts can tell apart.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // also the run time's, for an error that ends the run
constexpr int kExitNothingDone = 2;
constexpr int kExitIncomplete = 3;
constexpr int kExitRefused = 255;

// Opens the container, counts its images and runs the command. The
// container is closed when this returns, whatever happens inside.
int RunImagePhase(const TOptions& options) {
  TGcmFile container(options.selected_file);
  if (!container.IsMultiBoot()) {
    WriteError("This isn't a valid multiboot image.");
    return kExitNothingDone;
  }
  const TGcmList& images = container.GetGcmList();
  rtl::Write("This image file contains ");
  if (options.command == cmdTest) {
    rtl::Write(std::to_string(images.size()));
  } else {
    WriteColored(std::to_string(images.size()), kLightGreen);
  }
  rtl::WriteLn(" GCM image(s).");
  rtl::WriteLn();
  const TCommandResult result = RunCommand(options, container, images);
  if (result == TCommandResult::kNoSuchImage) return kExitNothingDone;
  if (options.command != cmdTest) rtl::WriteLn("Woohoo... Everything's done !");
  return result == TCommandResult::kDoneIncomplete ? kExitIncomplete : kExitDone;
}

// -j: the JSON document alone on standard output; refusals on standard error.
int ListAsJson(TOptions& options) {
  if (auto refusal = CheckPaths(options)) {
    rtl::WriteErrLn("Error: " + RefusalMessage(*refusal));
    return kExitRefused;
  }
  TGcmFile container(options.selected_file);
  if (!container.IsMultiBoot()) {
    rtl::WriteErrLn("Error: This isn't a valid multiboot image.");
    return kExitNothingDone;
  }
  const TJsonListing listing = JsonListing(options.selected_file, container.GetGcmList());
  rtl::WriteLn(listing.document);
  return listing.complete ? kExitDone : kExitIncomplete;
}

int MainSequence() {
  const std::vector<std::string>& all = rtl::Arguments();
  auto parsed = ParseCommandLine(std::vector<std::string>(all.begin() + 1, all.end()));
  auto* options = std::get_if<TOptions>(&parsed);
  if (options != nullptr && options->command == cmdVersion) {
    PrintVersion();
    return kExitDone;
  }
  if (options != nullptr && options->command == cmdJson) return ListAsJson(*options);
  PrintBanner();
  if (options == nullptr) {
    WriteRefusal(std::get<TRefusal>(parsed));
    return kExitRefused;
  }
  if (options->command == cmdHelp || options->command == cmdLongHelp) {
    PrintHelp();
    if (options->command == cmdLongHelp) PrintMoreCommands();
    return kExitDone;
  }
  if (auto refusal = CheckPaths(*options)) {
    WriteRefusal(*refusal);
    return kExitRefused;
  }
  try {
    return RunImagePhase(*options);
  } catch (const EOutputIsContainer& refusal) {
    WriteError("Output file \"" + refusal.OutputPath() + "\" is the multiboot image itself. Stop.");
    return kExitFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return rtl::RunProgram(argc, argv, MainSequence);
}
