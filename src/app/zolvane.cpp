// Zolvane: lists and extracts the GameCube disc images of a multiboot
// container. The main sequence, the command line, the commands, and the
// banner and help screens.
#include <memory>
#include <string>
#include <vector>

#include "app/output_naming.h"
#include "app/program_name.h"
#include "gcmfile/gcm_file.h"
#include "rtl/rtl.h"
#include "utils/console.h"

namespace {

// The enum values index SwitchTable, so the two must keep the same order.
enum TCommand { cmdList, cmdExtractAll, cmdExtractOne, cmdHelp, cmdError };

// Switch words by command. A word equal to the cmdError entry is refused
// like any unknown word: only the whole argument "-h" asks for help.
const char* const SwitchTable[] = {"l", "a", "e", "help", "h"};

const char ProgramVersion[] = "1.0";

constexpr std::uint8_t kErrorColor = 12;
constexpr std::uint8_t kPathColor = 10;
constexpr std::uint8_t kCountColor = 10;

// The program-wide state that the parse fills and the commands read.
std::string SelectedFile;
// Filled only for the extract commands, as a full path.
std::string OutputDir;
std::int32_t GcmNumber = 0;
std::unique_ptr<TGcmFile> GcmFile;
const std::vector<TGcmInfo>* GcmList = nullptr;
// GcmList points into GcmFile's data. RunImagePhase clears both together.
TGcmInfo GcmInfo;  // working copy of the record a command handles

// Only the prefix is coloured; the message is written in whatever colour is current.
void WriteError(const std::string& message) {
  WriteColored("Error: ", kErrorColor, kBlack);
  rtl::WriteLn(message);
}

// ------------------------------------------------------ banner and help

void PrintBanner() {
  TextColors(12, kBlack);
  rtl::Write("Zolvane");
  TextColors(15, kBlack);
  rtl::Write(" - ");
  TextColors(14, kBlack);
  rtl::Write(std::string("v") + ProgramVersion);
  TextColors(15, kBlack);
  rtl::WriteLn(" by the Zolvane developers");
  rtl::WriteLn("https://zolvane.example.org/");
  rtl::WriteLn();
  TextColors(kNormalColor, kBlack);
}

// Takes the program name from argument 0 itself, so the same help appears both for an empty
// command line and for a help switch.
void PrintHelp() {
  constexpr std::uint8_t kLabelColor = 11;
  constexpr std::uint8_t kNameColor = 9;
  const std::string program = ProgramName(rtl::ParamStr(0));
  rtl::WriteLn("A Nintendo Game Cube tool for extracting ViperGC MultiBoot GCM images.");
  rtl::WriteLn();
  WriteColored("Usage:", kLabelColor, kBlack);
  rtl::WriteLn("     " + program + " <command> [X] <multi.gcm> [dir]");
  rtl::WriteLn();
  WriteColored("Commands:", kLabelColor, kBlack);
  rtl::WriteLn("  -l          List all the contents of <multi.gcm>");
  rtl::WriteLn("           -a          Extract all contained into <multi.gcm> to [dir]");
  rtl::WriteLn("           -e [X]      Extract from <multi.gcm> the [X]th image to [dir]");
  rtl::WriteLn();
  rtl::WriteLn("           -help or -h Show this help");
  rtl::WriteLn();
  WriteColored("Examples:", kLabelColor, kBlack);
  rtl::WriteLn("  " + program + " -e 1 c:\\temp\\yo.gcm .");
  rtl::WriteLn("           This'll extract the 1st GCM from yo.gcm to the current directory.");
  rtl::WriteLn();
  WriteColored("Greetings: ", kLabelColor, kBlack);
  WriteColored("Alice", kNameColor, kBlack);
  rtl::Write(", ");
  WriteColored("Bob", kNameColor, kBlack);
  rtl::Write(" and ");
  WriteColored("Carol", kNameColor, kBlack);
  rtl::WriteLn(".");
  TextColors(kErrorColor, kBlack);
  rtl::WriteLn();
  rtl::WriteLn("This's my first Game Cube program, HELLO WORLD!");
  rtl::WriteLn("Keep your discs safe, Alice, and see you at https://zolvane.example.org/ !");
  TextColors(kNormalColor, kBlack);
}

// --------------------------------------------------------- command line

TCommand ParseCommandLine() {
  // Every cmdError return has already written its message, or the help when there are no
  // arguments, so the caller only maps it to exit code 255.
  TCommand result = cmdError;
  const std::string switch_argument = rtl::ParamStr(1);
  if (switch_argument.empty()) {
    PrintHelp();
    return cmdError;
  }
  // Only the whole argument "-h", in any case, returns help here; "-help" and "/help" reach
  // cmdHelp through the table.
  if (rtl::LowerCase(switch_argument) == "-h") return cmdHelp;

  // Whatever the first character is, a hyphen, a slash or a letter, it only
  // introduces the switch word.
  const std::string switch_word = rtl::LowerCase(switch_argument.substr(1));
  // The loop tries indices cmdList through cmdError. A word matching the cmdError entry, such as
  // "/h", leaves result at cmdError and is refused like an unknown word.
  for (int command = cmdList; command <= cmdError; ++command) {
    if (switch_word == SwitchTable[command]) {
      result = static_cast<TCommand>(command);
      break;
    }
  }
  if (result == cmdError) {
    WriteError("Invalid switch (" + switch_argument + "). Stop.");
    rtl::WriteLn("Please use the -help switch to get help.");
    rtl::WriteLn();
    return cmdError;
  }

  int file_argument = 2;
  if (result == cmdExtractOne) {
    file_argument = 3;
    // StrToIntDef yields -1 for text that is not a number, so a literal "-1" is refused the same
    // way. 0 and other negatives pass this check and are refused by RunCommand's range check.
    GcmNumber = rtl::StrToIntDef(rtl::ParamStr(2), -1);
    if (GcmNumber == -1) {
      WriteError("Invalid GCM number. (" + rtl::ParamStr(2) + ").");
      return cmdError;
    }
  }
  // Help needs no file, so a help switch returns before the file argument is looked at.
  if (result == cmdHelp) return cmdHelp;

  // For -e, argument 2 held the number, so the file is argument 3.
  SelectedFile = rtl::ParamStr(file_argument);
  if (!rtl::FileExists(SelectedFile)) {
    WriteError("File \"" + SelectedFile + "\" not found. Stop.");
    return cmdError;
  }

  if (result == cmdExtractAll || result == cmdExtractOne) {
    // An omitted directory means the current one. It is expanded before the existence check, so
    // both the message and the output paths show the full form.
    OutputDir = rtl::ParamStr(file_argument + 1);
    if (OutputDir.empty()) OutputDir = ".";
    OutputDir = rtl::ExpandFileName(OutputDir);
    if (!rtl::DirectoryExists(OutputDir)) {
      WriteError("Directory \"" + OutputDir + "\" not found. Stop.");
      return cmdError;
    }
  }
  return result;
}

// ------------------------------------------------------------- commands

void ReportAndDump(TCommand command, std::size_t index) {
  // Each command shows the record; every command except the list also writes it to MakeOutputPath
  // under OutputDir.
  GcmInfo = (*GcmList)[index];
  GcmFile->ShowGcmInfo(GcmInfo);
  if (command != cmdList) GcmFile->DumpGcm(GcmInfo, MakeOutputPath(GcmInfo, OutputDir));
  rtl::WriteLn();
}

// False when the image number of cmdExtractOne is out of range.
bool RunCommand(TCommand command) {
  rtl::Write("Selected file: \"");
  WriteColored(SelectedFile, kPathColor, kBlack);
  rtl::WriteLn("\".");
  if (command != cmdList) {
    rtl::Write("Output dir: \"");
    WriteColored(OutputDir, kPathColor, kBlack);
    rtl::WriteLn("\"");
  }
  rtl::WriteLn();

  const std::size_t count = GcmList->size();
  if (command != cmdExtractOne) {
    for (std::size_t i = 0; i < count; ++i) ReportAndDump(command, i);
    return true;
  }
  // GcmNumber counts from 1. With 3 images, 1 to 3 are accepted and map to indices 0 to 2, while 0
  // and 4 are refused.
  if (GcmNumber < 1 || static_cast<std::size_t>(GcmNumber) > count) {
    WriteColored("Error: ", kErrorColor, kBlack);
    rtl::WriteLn("GCM #" + std::to_string(GcmNumber) + " doesn't exists. Stop.");
    return false;
  }
  ReportAndDump(command, static_cast<std::size_t>(GcmNumber - 1));
  return true;
}

// ------------------------------------------------------- main sequence

// Opens the container, counts its images and runs the command. The
// container is closed when this returns, whatever happens inside.
int RunImagePhase(TCommand command) {
  // The destructor runs on every return and on the EOutputIsContainer that MainSequence catches.
  // It clears GcmList before freeing the container, so GcmList never points into a freed
  // container.
  struct CloseContainerAtEnd {
    ~CloseContainerAtEnd() {
      GcmList = nullptr;
      GcmFile.reset();
    }
  } close_container_at_end;

  GcmFile = std::make_unique<TGcmFile>(SelectedFile);
  // When the file is not a multiboot container, only the message is written and the phase returns
  // 0.
  if (!GcmFile->IsMultiBoot()) {
    WriteError("This isn't a valid multiboot image.");
    return 0;
  }
  GcmList = &GcmFile->GetGcmList();
  rtl::Write("This image file contains ");
  WriteColored(std::to_string(GcmList->size()), kCountColor, kBlack);
  rtl::WriteLn(" GCM image(s).");
  rtl::WriteLn();
  // The closing line is written only when RunCommand returned true; the exit code is 0 in both
  // cases.
  if (RunCommand(command)) rtl::WriteLn("Woohoo... Everything's done !");
  return 0;
}

// The banner comes before parsing, so every error and help screen follows it. Exit codes are 255
// for a refused command line, 1 when the output path is the container itself, and otherwise what
// RunImagePhase returns.
int MainSequence() {
  PrintBanner();
  const TCommand command = ParseCommandLine();
  if (command == cmdError) return 255;
  if (command == cmdHelp) {
    PrintHelp();
    return 0;
  }
  try {
    return RunImagePhase(command);
  } catch (const EOutputIsContainer& refusal) {
    WriteError("Output file \"" + refusal.OutputPath() + "\" is the multiboot image itself. Stop.");
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return rtl::RunProgram(argc, argv, MainSequence);
}
