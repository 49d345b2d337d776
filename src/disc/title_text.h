// Text of game titles: decoding their bytes, and what the report, the
// terminal and the output names make of the characters. The same result on
// every platform: the tables are the project's own, not the system's.
#ifndef ZOLVANE_DISC_TITLE_TEXT_H_
#define ZOLVANE_DISC_TITLE_TEXT_H_

#include <string>
#include <string_view>

namespace title_text {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// The title's bytes as Shift-JIS (Microsoft's code page 932) or as
// Windows-1252. A byte or pair that does not decode, or that decodes to a C1
// control or a private-use character, becomes one U+FFFD; a lead byte whose
// pair does not decode is bad alone, and decoding goes on at the next byte.
std::u32string DecodeTitle(std::string_view bytes, bool shift_jis);

// The characters as UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
std::string ToUtf8(std::u32string_view text);

// The bytes with every invalid UTF-8 sequence (each maximal part of one) as
// U+FFFD, so that any byte path can go into JSON.
std::string ValidUtf8(std::string_view bytes);

// The Unicode simple lower-case mapping, for comparing names as NTFS and FAT
// do, without regard to case; the character itself when it has none.
char32_t SimpleLowerCase(char32_t character);

// The C0 and C1 controls and DEL: what a terminal may act on.
bool IsControl(char32_t character);

// Every control character (U+0000-U+001F, U+007F-U+009F) as "?", so that a
// title cannot drive the terminal it is written to.
std::u32string EscapeControls(std::u32string_view text);

// UTF-8 text (a path, an argument) with every control character as "?", as
// EscapeControls does: a C1 control whether it comes as its UTF-8 pair or as
// a lone byte 0x80 to 0x9F. Other bytes, valid or not, stay as they are.
std::string EscapeControlBytes(std::string_view text);

}  // namespace title_text

#endif  // ZOLVANE_DISC_TITLE_TEXT_H_
