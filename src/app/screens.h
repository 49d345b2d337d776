// The fixed screens: the banner, the help, the version, and the refusals.
#ifndef ZOLVANE_APP_SCREENS_H_
#define ZOLVANE_APP_SCREENS_H_

#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/line_printer.h"
#include "app/run.h"

extern const char ProgramVersion[];

void PrintBanner(TLinePrinter& printer);
// The help, with the program's name in its usage and example lines.
void PrintHelp(TLinePrinter& printer, const std::string& program);

// The commands of the help screens.
TCommandResult RunHelp(const TRun& run);
// The help, then the newer commands and the options.
TCommandResult RunLongHelp(const TRun& run);
// "zolvane " and the version, alone on its line.
TCommandResult RunVersion(const TRun& run);

// What a refusal says after "Error: " on its first line.
std::string RefusalMessage(const TRefusal& refusal);

// The refusal's lines (the help, for no arguments at all), in colour on
// standard output; for a command without a banner, plain on standard error.
void WriteRefusal(TLinePrinter& printer, const TRefusal& refusal, const std::string& program);

// "Error: " and the message as the command writes its errors: in colour on
// standard output, or plain on standard error for a command for scripts.
void WriteErrorFor(TLinePrinter& printer, const TCommandRow* command, std::string_view message);

// Outside text (a path) as the stream that WriteErrorFor writes to shows it.
std::string ShownInErrorFor(const TLinePrinter& printer, const TCommandRow* command,
                            std::string_view text);

#endif  // ZOLVANE_APP_SCREENS_H_
