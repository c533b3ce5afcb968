// The text helpers of the dumps: printf into a string, and a fixed-width
// CP932 field of a record as UTF-8.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/cp932.h"

// The formatted text, however long.
inline std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

inline std::string Text(const char* field, size_t width) { return Cp932ToUtf8(Cp932FieldText(field, width)); }
