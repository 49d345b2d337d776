/*
 * Writes the program's fixed screens through a TLinePrinter: the coloured banner, the short and
 * long help, the version line and the refusals of a bad command line. The help lists are built
 * from the kCommands and kOptions tables, filtered by section, so a new table row shows up here
 * without changes. Errors take one of two routes, chosen by ErrorsOnStandardError: a command row
 * marked for_scripts gets plain lines on standard error, and any other command, or none, gets the
 * coloured form on standard output. ShownInErrorFor and WriteErrorFor make the same choice, so a
 * path is shown the way its own stream shows text.
 */
#include "app/screens.h"

#include <string>

// From the project() line of the build.
const char ProgramVersion[] = ZOLVANE_VERSION;

namespace {

// Help lines under a heading start in the heading's column width.
constexpr std::string_view kHelpIndent = "           ";
// Option names and their values take this many columns before their text.
constexpr std::size_t kOptionColumns = 30;

// Writes the rows of one section in table order. When `first_beside_heading` is set, the first row
// follows the heading after two spaces and later rows start at kHelpIndent. A row with gap_before
// gets an empty line above it, even when it is the section's first row.
void PrintCommands(TLinePrinter& printer, THelpSection section, bool first_beside_heading) {
  bool first = first_beside_heading;
  for (std::size_t i = 0; i < kCommandCount; ++i) {
    const TCommandRow& row = kCommands[i];
    if (row.section != section) continue;
    if (row.gap_before) printer.WriteLn();
    printer.WriteLn(std::string(first ? "  " : kHelpIndent) + row.help);
    first = false;
  }
}

// Writes the heading on its own line, then one row for each entry of kOptions, all under
// kHelpIndent.
void PrintOptions(TLinePrinter& printer) {
  printer.WriteLn();
  printer.WriteColored("Options:", kLightCyan);
  printer.WriteLn();
  for (std::size_t i = 0; i < kOptionCount; ++i) {
    const TOptionRow& row = kOptions[i];
    std::string usage = row.name;
    if (row.value_name != nullptr) usage += std::string(" ") + row.value_name;
    // The max keeps at least one blank before the help even when the usage is wider than the
    // column: a 28-character usage is padded to 30 columns, and a 35-character one to 36.
    usage.resize(std::max(usage.size() + 1, kOptionColumns), ' ');
    printer.WriteLn(std::string(kHelpIndent) + usage + row.help);
  }
}

// Commands for scripts keep standard output for their document.
bool ErrorsOnStandardError(const TCommandRow* command) {
  // A null command, as in a refusal made before any command was recognised, writes its errors on
  // standard output.
  return command != nullptr && command->for_scripts;
}

}  // namespace

// Each piece gets its own colours, and the last call restores kNormalColor so later text does not
// keep the banner's colours.
void PrintBanner(TLinePrinter& printer) {
  printer.SetColors(kLightRed, kBlack);
  printer.Write("Zolvane");
  printer.SetColors(kWhite, kBlack);
  printer.Write(" - ");
  printer.SetColors(kYellow, kBlack);
  printer.Write(std::string("v") + ProgramVersion);
  printer.SetColors(kWhite, kBlack);
  printer.WriteLn(" by the Zolvane developers");
  printer.WriteLn("https://zolvane.example.org/");
  printer.WriteLn();
  printer.SetColors(kNormalColor, kBlack);
}

// Lists only the kClassic commands; RunLongHelp adds the kMore section and the options after this.
void PrintHelp(TLinePrinter& printer, const std::string& program) {
  printer.WriteLn("A Nintendo Game Cube tool for extracting ViperGC MultiBoot GCM images.");
  printer.WriteLn();
  printer.WriteColored("Usage:", kLightCyan);
  printer.WriteLn("     " + program + " <command> [X] <multi.gcm> [dir]");
  printer.WriteLn();
  printer.WriteColored("Commands:", kLightCyan);
  PrintCommands(printer, THelpSection::kClassic, true);
  printer.WriteLn();
  printer.WriteColored("Examples:", kLightCyan);
  printer.WriteLn("  " + program + " -e 1 c:\\temp\\yo.gcm .");
  printer.WriteLn("           This'll extract the 1st GCM from yo.gcm to the current directory.");
  printer.WriteLn();
  printer.WriteColored("Greetings: ", kLightCyan);
  printer.WriteColored("Alice", kLightBlue);
  printer.Write(", ");
  printer.WriteColored("Bob", kLightBlue);
  printer.Write(" and ");
  printer.WriteColored("Carol", kLightBlue);
  printer.WriteLn(".");
  printer.SetColors(kLightRed, kBlack);
  printer.WriteLn();
  printer.WriteLn("This's my first Game Cube program, HELLO WORLD!");
  printer.WriteLn("Keep your discs safe, Alice, and see you at https://zolvane.example.org/ !");
  printer.SetColors(kNormalColor, kBlack);
}

TCommandResult RunHelp(const TRun& run) {
  PrintHelp(run.printer, run.options.program_name);
  return TCommandResult::kDone;
}

TCommandResult RunLongHelp(const TRun& run) {
  PrintHelp(run.printer, run.options.program_name);
  run.printer.WriteLn();
  run.printer.WriteColored("More commands:", kLightCyan);
  run.printer.WriteLn();
  PrintCommands(run.printer, THelpSection::kMore, false);
  PrintOptions(run.printer);
  return TCommandResult::kDone;
}

TCommandResult RunVersion(const TRun& run) {
  run.printer.WriteLn(std::string("zolvane ") + ProgramVersion);
  return TCommandResult::kDone;
}

// kNoArguments has no message, because WriteRefusal shows the help for it instead. Both it and any
// kind not handled by the switch reach the empty string at the end.
std::string RefusalMessage(const TRefusal& refusal) {
  switch (refusal.kind) {
    case TRefusal::kNoArguments:
      break;
    case TRefusal::kInvalidSwitch:
      return "Invalid switch (" + refusal.subject + "). Stop.";
    case TRefusal::kInvalidOption:
      return "Invalid option (" + refusal.subject + "). Stop.";
    case TRefusal::kInvalidNumber:
      return "Invalid GCM number. (" + refusal.subject + ").";
    case TRefusal::kFileNotFound:
      return "File \"" + refusal.subject + "\" not found. Stop.";
    case TRefusal::kDirectoryNotFound:
      return "Directory \"" + refusal.subject + "\" not found. Stop.";
    case TRefusal::kOutputGivenAs:
      return "Output file \"" + refusal.subject + "\" is also given as " + refusal.given_as +
             ". Stop.";
  }
  return "";
}

// The subject is first passed through ShownInErrorFor, so the message shows a path the way the
// chosen stream displays it. Only an unknown switch or option goes on to the pointer to -help and
// the note; every other refusal ends after its error line.
void WriteRefusal(TLinePrinter& printer, const TRefusal& refusal, const std::string& program) {
  if (refusal.kind == TRefusal::kNoArguments) {
    PrintHelp(printer, program);
    return;
  }
  const bool for_scripts = ErrorsOnStandardError(refusal.command);
  TRefusal shown = refusal;
  shown.subject = ShownInErrorFor(printer, refusal.command, refusal.subject);
  WriteErrorFor(printer, refusal.command, RefusalMessage(shown));
  if (refusal.kind != TRefusal::kInvalidSwitch && refusal.kind != TRefusal::kInvalidOption) return;
  if (for_scripts) {
    printer.WriteErrLn("Please use the -help switch to get help.");
    printer.WriteErrLn("");
  } else {
    printer.WriteLn("Please use the -help switch to get help.");
    printer.WriteLn();
  }
  // The note goes to standard error on both routes.
  if (!refusal.note.empty()) printer.WriteErrLn("Note: " + refusal.note);
}

std::string ShownInErrorFor(const TLinePrinter& printer, const TCommandRow* command,
                            std::string_view text) {
  return ErrorsOnStandardError(command) ? printer.ShownOnErr(text) : printer.Shown(text);
}

// Uses the same test as ShownInErrorFor, so text prepared by that function is written to the
// stream it was prepared for.
void WriteErrorFor(TLinePrinter& printer, const TCommandRow* command, std::string_view message) {
  if (ErrorsOnStandardError(command)) {
    printer.WriteErrLn("Error: " + std::string(message));
  } else {
    printer.WriteError(message);
  }
}
