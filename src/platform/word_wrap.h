// Breaks a Shift-JIS text into lines of a fixed number of bytes with CR LF,
// for message windows whose text layers are sized by byte count.
#pragma once

#include <string>
#include <string_view>

// The text (up to its end or first zero byte) with CR LF inserted after every
// `width` bytes of a line. A CR LF already in the text ends a line; one that
// directly follows a full line stands for that line's break. A full last line
// also gets a CR LF. A double-byte character is never cut: when a line fills
// up on its lead byte, the trail byte stays on that line. A width of zero or
// less leaves the text unchanged.
std::string WrapTextString(std::string_view text, int width);

// The same, set as Japanese is: a closing mark (。、」』）！？, the
// full-width forms) stays on the line it closes. When a full line would
// pass one to the next line, the mark hangs at the end of the line, which
// then runs one character long; when two or more marks follow, the line's
// last character goes down with them instead.
std::string WrapTextKeepingClosingMarks(std::string_view text, int width);

// The same on a zero-terminated text allocated with new[]: *text is replaced
// by a new[] copy of the result and the old one is delete[]d. A null *text is
// left alone.
void WrapText(char** text, int width);
