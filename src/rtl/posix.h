// What the POSIX files of the command line's process (console and signals) share.
#ifndef ZOLVANE_RTL_POSIX_H_
#define ZOLVANE_RTL_POSIX_H_

namespace rtl::posix {

// Sets up colour and cursor tracking.
void InitConsole();

// True when the terminal is sent colours.
bool SendsColour();

// Async-signal-safe: the terminal's default colour, or again the colour
// last set, written straight to standard output when colour is in use.
void ResetTerminalColour();
void RestoreTerminalColour();

}  // namespace rtl::posix

#endif  // ZOLVANE_RTL_POSIX_H_
