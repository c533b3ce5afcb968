#include "platform/word_wrap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cp932.h"

namespace {

// The bytes of the character at i: a lead byte takes its trail along (a
// byte below 0x40 is no trail: broken text must not swallow a line break).
size_t CharacterBytes(std::string_view text, size_t i) {
    return IsCp932LeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() &&
                   static_cast<uint8_t>(text[i + 1]) >= 0x40
               ? 2
               : 1;
}

}  // namespace

std::string WrapTextString(std::string_view text, int width) {
    text = text.substr(0, text.find('\0'));
    if (width <= 0) return std::string(text);  // a line never fills up
    const size_t size = text.size();
    auto isCrLf = [&](size_t i) { return i + 1 < size && text[i] == '\r' && text[i + 1] == '\n'; };
    std::string out;
    out.reserve(size + 2 * (size / static_cast<size_t>(width) + 1));
    int count = 0;
    size_t i = 0;
    while (i < size) {
        if (isCrLf(i)) {
            out.append("\r\n");
            i += 2;
            count = 0;
            continue;
        }
        const bool pair = CharacterBytes(text, i) == 2;
        out.push_back(text[i++]);
        ++count;
        if (pair) {
            // When the lead byte filled the line, the trail still joins it.
            out.push_back(text[i++]);
            count = std::min(count + 1, width);
        }
        if (count == width) {
            // A CR LF right after a full line is that line's break.
            if (!isCrLf(i)) out.append("\r\n");
            count = 0;
        }
    }
    return out;
}

namespace {

// 。、」』）！？ in Shift-JIS.
bool IsClosingMark(std::string_view text, size_t i) {
    if (i + 1 >= text.size() || static_cast<uint8_t>(text[i]) != 0x81) return false;
    switch (static_cast<uint8_t>(text[i + 1])) {
    case 0x41: case 0x42: case 0x48: case 0x49: case 0x6A: case 0x76: case 0x78: return true;
    default: return false;
    }
}

}  // namespace

std::string WrapTextKeepingClosingMarks(std::string_view text, int width) {
    text = text.substr(0, text.find('\0'));
    if (width <= 0) return std::string(text);
    const size_t size = text.size();
    auto isCrLf = [&](size_t i) { return i + 1 < size && text[i] == '\r' && text[i + 1] == '\n'; };
    std::string out;
    out.reserve(size + 2 * (size / static_cast<size_t>(width) + 1));
    int count = 0;
    size_t lineStart = 0;  // in `out`
    size_t lastCharacter = 0;
    size_t i = 0;
    while (i < size) {
        if (isCrLf(i)) {
            out.append("\r\n");
            i += 2;
            count = 0;
            lineStart = out.size();
            continue;
        }
        const size_t bytes = CharacterBytes(text, i);
        lastCharacter = out.size();
        out.append(text.substr(i, bytes));
        i += bytes;
        count += static_cast<int>(bytes);
        if (count < width) continue;
        if (IsClosingMark(text, i)) {
            if (!IsClosingMark(text, i + 2)) {
                out.append(text.substr(i, 2));  // hangs at the end of the line
                i += 2;
            } else if (lastCharacter > lineStart && !IsClosingMark(out, lastCharacter)) {
                // Too many marks to hang: the last character goes down and
                // leads them on the next line.
                const std::string moved = out.substr(lastCharacter);
                out.erase(lastCharacter);
                out.append("\r\n");
                lineStart = out.size();
                out.append(moved);
                count = static_cast<int>(moved.size());
                continue;
            }
        }
        // A CR LF right after a full line is that line's break.
        if (!isCrLf(i)) out.append("\r\n");
        count = 0;
        lineStart = out.size();
    }
    return out;
}

void WrapText(char** text, int width) {
    if (!text || !*text) return;
    const std::string wrapped = WrapTextString(*text, width);
    char* copy = new char[wrapped.size() + 1];
    std::memcpy(copy, wrapped.data(), wrapped.size() + 1);
    delete[] *text;
    *text = copy;
}
