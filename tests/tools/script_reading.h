// Reading the generated event scripts as a player meets them, for the tests
// of the generated stories and events.
#pragma once

#include <string_view>
#include <vector>

#include "events/script_language.h"
#include "platform/cp932.h"

// Whether `word` stands in `text` at a character's start (the bytes of a
// word may also be the second byte of one character and the first of the
// next).
inline bool HasWord(std::string_view text, std::string_view word) {
    for (size_t i = 0; i < text.size(); i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1)
        if (text.substr(i).starts_with(word)) return true;
    return false;
}

// The step numbers a script's commands lead to (\ev, \yn, \bt, \pt); only
// those of its \yn when `questionOnly`.
inline std::vector<int> StepsLedTo(const ScriptLines& lines, const ScriptPolicy& policy, bool questionOnly = false) {
    std::vector<int> out;
    for (int i = 0; i < lines.Count(); ++i) {
        const ScriptCommand c = lines.Command(i);
        if (c != CMD_EV && c != CMD_YN && c != CMD_BT && c != CMD_PT) continue;
        if (questionOnly && c != CMD_YN) continue;
        ScriptCommandArgs a;
        if (!ParseScriptCommandArgs(policy, 0, c, lines.Line(i), &a)) continue;
        const int first = c == CMD_PT ? 1 : 0;
        for (int k = first; k < (c == CMD_EV ? 1 : first + 2); ++k)
            if (a.value[k] > 0) out.push_back(static_cast<int>(a.value[k]));
    }
    return out;
}
