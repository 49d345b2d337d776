// The fixed screens: the banner, the help, and the refusals.
#ifndef ZOLVANE_APP_SCREENS_H_
#define ZOLVANE_APP_SCREENS_H_

#include <string>
#include <string_view>

#include "app/command_line.h"

extern const char ProgramVersion[];

void PrintBanner();
void PrintHelp();
// What "--help" adds to the help: the commands beyond the classic ones.
void PrintMoreCommands();
// "zolvane " and the version, alone on its line.
void PrintVersion();

// "Error: " in red, then the message and a line end.
void WriteError(std::string_view message);

// What a refusal says after "Error: " on its first line.
std::string RefusalMessage(const TRefusal& refusal);

// The refusal's lines (the help, for no arguments at all).
void WriteRefusal(const TRefusal& refusal);

#endif  // ZOLVANE_APP_SCREENS_H_
