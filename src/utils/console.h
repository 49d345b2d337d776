// Colour and cursor control of the console on standard output.
//
// When standard output is no console these do nothing.
#ifndef ZOLVANE_UTILS_CONSOLE_H_
#define ZOLVANE_UTILS_CONSOLE_H_

#include <cstdint>

// Windows console colour numbers: 1 blue, 2 green, 4 red, 8 intense.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLightGray = 7;
constexpr std::uint8_t kLightBlue = 9;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kLightCyan = 11;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kLightMagenta = 13;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;
// Light grey on black: every coloured piece of output returns to it.
constexpr std::uint8_t kNormalColor = kLightGray;

void TextColors(std::uint8_t foreground, std::uint8_t background);
void GotoXY(int x, int y);
void WhereXY(int& x, int& y);

#endif  // ZOLVANE_UTILS_CONSOLE_H_
