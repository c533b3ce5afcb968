#include "platform/word_wrap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/cp932.h"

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
        // A lead byte takes its trail along (a byte below 0x40 is no trail:
        // broken text must not swallow a line break).
        const bool pair = IsCp932LeadByte(static_cast<uint8_t>(text[i])) && i + 1 < size &&
                          static_cast<uint8_t>(text[i + 1]) >= 0x40;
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

void WrapText(char** text, int width) {
    if (!text || !*text) return;
    const std::string wrapped = WrapTextString(*text, width);
    char* copy = new char[wrapped.size() + 1];
    std::memcpy(copy, wrapped.data(), wrapped.size() + 1);
    delete[] *text;
    *text = copy;
}
