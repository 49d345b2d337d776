// Zolvane: lists and extracts the GameCube disc images of a multiboot
// container.
#include <string>
#include <vector>

#include "app/line_printer.h"
#include "app/main_sequence.h"
#include "app/program_name.h"
#include "rtl/process.h"

namespace {

int MainSequence() {
  const std::vector<std::string>& all = rtl::Arguments();
  TSystemLinePrinter printer;
  return RunMainSequence(printer, std::vector<std::string>(all.begin() + 1, all.end()),
                         ProgramName(all.at(0)));
}

}  // namespace

int main(int argc, char** argv) {
  return rtl::RunProgram(argc, argv, MainSequence);
}
