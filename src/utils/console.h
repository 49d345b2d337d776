// Colour and cursor control of the console on standard output.
//
// Colours are Windows console colour numbers (1 blue, 2 green, 4 red, 8
// intense); 7 on 0 is the normal colour that every coloured piece of output
// returns to. When standard output is no console these do nothing.
#ifndef ZOLVANE_UTILS_CONSOLE_H_
#define ZOLVANE_UTILS_CONSOLE_H_

#include <cstdint>
#include <string_view>

constexpr std::uint8_t kNormalColor = 7;
constexpr std::uint8_t kBlack = 0;

void TextColors(std::uint8_t foreground, std::uint8_t background);
void GotoXY(int x, int y);
void WhereXY(int& x, int& y);

// Writes `text` in the given colour, then returns to the normal colour.
void WriteColored(std::string_view text, std::uint8_t foreground, std::uint8_t background);

#endif  // ZOLVANE_UTILS_CONSOLE_H_
