// The fixed screens: the banner, the help, and the refusals.
#ifndef ZOLVANE_APP_SCREENS_H_
#define ZOLVANE_APP_SCREENS_H_

#include <string_view>

#include "app/command_line.h"

extern const char ProgramVersion[];

void PrintBanner();
void PrintHelp();

// "Error: " in red, then the message and a line end.
void WriteError(std::string_view message);

// The refusal's lines (the help, for no arguments at all).
void WriteRefusal(const TRefusal& refusal);

#endif  // ZOLVANE_APP_SCREENS_H_
