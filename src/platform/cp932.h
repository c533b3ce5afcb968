// Shift-JIS (code page 932) helpers.
//
// The game's text is CP932 bytes from end to end; it becomes UTF-8 only at
// the edges (drawing text, logs, test messages). Text is walked by character,
// never byte by byte: a trail byte can be 0x5C ('\') or any ASCII letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// UTF-8 of a CP932 text; bytes that form no character become '?'.
std::string Cp932ToUtf8(std::string_view cp932);
// CP932 of a UTF-8 text; characters CP932 does not have are dropped.
std::string Utf8ToCp932(std::string_view utf8);

// Number of bytes of `text` (at most `maxBytes`) that end on a character
// boundary: a double-byte character is never cut in half.
size_t Cp932PrefixLength(std::string_view text, size_t maxBytes);

// Writes `text` into a fixed-width field: cut at a character boundary so that
// a NUL fits, then zero-filled. `width` must be at least 1.
void StoreCp932Field(char* field, size_t width, std::string_view text);

// The text held in a fixed-width field read from a file: up to the first NUL,
// never beyond `width`, and never ending in half a character.
std::string_view Cp932FieldText(const char* field, size_t width);

// Whether `text` is whole CP932 characters and no control character: each
// byte 0x20-0x7E or 0xA1-0xDF, or a lead byte with its trail (0x40-0x7E,
// 0x80-0xFC). A byte that starts no character (0x80, 0xA0, 0xFD-0xFF), a
// lead byte without its trail, a NUL or a control byte is not. What the game
// itself stores as a name or a title.
bool IsCp932Text(std::string_view text);
