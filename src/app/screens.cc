#include "app/screens.h"

#include <string>

#include "app/program_name.h"
#include "rtl/console.h"
#include "rtl/process.h"
#include "utils/console.h"

const char ProgramVersion[] = "1.0";

void PrintBanner() {
  TextColors(kLightRed, kBlack);
  rtl::Write("Zolvane");
  TextColors(kWhite, kBlack);
  rtl::Write(" - ");
  TextColors(kYellow, kBlack);
  rtl::Write(std::string("v") + ProgramVersion);
  TextColors(kWhite, kBlack);
  rtl::WriteLn(" by the Zolvane developers");
  rtl::WriteLn("https://zolvane.example.org/");
  rtl::WriteLn();
  TextColors(kNormalColor, kBlack);
}

void PrintHelp() {
  const std::string program = ProgramName(rtl::Arguments().at(0));
  rtl::WriteLn("A Nintendo Game Cube tool for extracting ViperGC MultiBoot GCM images.");
  rtl::WriteLn();
  WriteColored("Usage:", kLightCyan);
  rtl::WriteLn("     " + program + " <command> [X] <multi.gcm> [dir]");
  rtl::WriteLn();
  WriteColored("Commands:", kLightCyan);
  rtl::WriteLn("  -l          List all the contents of <multi.gcm>");
  rtl::WriteLn("           -a          Extract all contained into <multi.gcm> to [dir]");
  rtl::WriteLn("           -e [X]      Extract from <multi.gcm> the [X]th image to [dir]");
  rtl::WriteLn();
  rtl::WriteLn("           -help or -h Show this help");
  rtl::WriteLn();
  WriteColored("Examples:", kLightCyan);
  rtl::WriteLn("  " + program + " -e 1 c:\\temp\\yo.gcm .");
  rtl::WriteLn("           This'll extract the 1st GCM from yo.gcm to the current directory.");
  rtl::WriteLn();
  WriteColored("Greetings: ", kLightCyan);
  WriteColored("Alice", kLightBlue);
  rtl::Write(", ");
  WriteColored("Bob", kLightBlue);
  rtl::Write(" and ");
  WriteColored("Carol", kLightBlue);
  rtl::WriteLn(".");
  TextColors(kLightRed, kBlack);
  rtl::WriteLn();
  rtl::WriteLn("This's my first Game Cube program, HELLO WORLD!");
  rtl::WriteLn("Keep your discs safe, Alice, and see you at https://zolvane.example.org/ !");
  TextColors(kNormalColor, kBlack);
}

void PrintMoreCommands() {
  rtl::WriteLn();
  WriteColored("More commands:", kLightCyan);
  rtl::WriteLn();
  rtl::WriteLn("           -t          Test every image of <multi.gcm>, writing nothing");
  rtl::WriteLn("           -j          List <multi.gcm> as one JSON document");
  rtl::WriteLn("           --help      Show this help");
  rtl::WriteLn("           --version   Show the version");
}

void PrintVersion() {
  rtl::WriteLn(std::string("zolvane ") + ProgramVersion);
}

void WriteError(std::string_view message) {
  WriteColored("Error: ", kLightRed);
  rtl::WriteLn(message);
}

std::string RefusalMessage(const TRefusal& refusal) {
  switch (refusal.kind) {
    case TRefusal::kNoArguments:
      break;
    case TRefusal::kInvalidSwitch:
      return "Invalid switch (" + refusal.subject + "). Stop.";
    case TRefusal::kInvalidNumber:
      return "Invalid GCM number. (" + refusal.subject + ").";
    case TRefusal::kFileNotFound:
      return "File \"" + refusal.subject + "\" not found. Stop.";
    case TRefusal::kDirectoryNotFound:
      return "Directory \"" + refusal.subject + "\" not found. Stop.";
  }
  return "";
}

void WriteRefusal(const TRefusal& refusal) {
  if (refusal.kind == TRefusal::kNoArguments) {
    PrintHelp();
    return;
  }
  WriteError(RefusalMessage(refusal));
  if (refusal.kind == TRefusal::kInvalidSwitch) {
    rtl::WriteLn("Please use the -help switch to get help.");
    rtl::WriteLn();
  }
}
