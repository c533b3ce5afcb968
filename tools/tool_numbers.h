// The numbers the tools read from their command lines.
#pragma once

#include <cstdlib>
#include <string>

// A decimal of at most nine digits (no sign, no blanks) within lo..hi.
inline bool ParseBoundedNumber(const std::string& text, long lo, long hi, long* out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *out = std::atol(text.c_str());
    return *out >= lo && *out <= hi;
}
