// Zolvane: lists and extracts the GameCube disc images of a multiboot
// container. The main sequence: from the arguments through the container to
// the console and the output files.
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/dump.h"
#include "app/screens.h"
#include "gcmfile/gcm_file.h"
#include "rtl/console.h"
#include "rtl/process.h"
#include "utils/console.h"

namespace {

// Opens the container, counts its images and runs the command. The
// container is closed when this returns, whatever happens inside.
int RunImagePhase(const TOptions& options) {
  TGcmFile container(options.selected_file);
  if (!container.IsMultiBoot()) {
    WriteError("This isn't a valid multiboot image.");
    return 0;
  }
  const TGcmList& images = container.GetGcmList();
  rtl::Write("This image file contains ");
  WriteColored(std::to_string(images.size()), kLightGreen);
  rtl::WriteLn(" GCM image(s).");
  rtl::WriteLn();
  if (RunCommand(options, container, images)) rtl::WriteLn("Woohoo... Everything's done !");
  return 0;
}

int MainSequence() {
  PrintBanner();
  const std::vector<std::string>& all = rtl::Arguments();
  auto parsed = ParseCommandLine(std::vector<std::string>(all.begin() + 1, all.end()));
  if (auto* refusal = std::get_if<TRefusal>(&parsed)) {
    WriteRefusal(*refusal);
    return 255;
  }
  TOptions& options = std::get<TOptions>(parsed);
  if (options.command == cmdHelp) {
    PrintHelp();
    return 0;
  }
  if (auto refusal = CheckPaths(options)) {
    WriteRefusal(*refusal);
    return 255;
  }
  try {
    return RunImagePhase(options);
  } catch (const EOutputIsContainer& refusal) {
    WriteError("Output file \"" + refusal.OutputPath() + "\" is the multiboot image itself. Stop.");
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return rtl::RunProgram(argc, argv, MainSequence);
}
