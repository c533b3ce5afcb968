/*
 * Turns a headless input script into a list of commands sorted by frame, and maps key names to
 * virtual-key codes. ParseInputScript strips each line's comment, splits it into words, reads the
 * frame with ParseInt, chooses the command by its verb and reads keys through ParseVirtualKey. The
 * first bad line stops it with a message that names the line number and shows control bytes
 * through Printable.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/platform.h"

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Names are lower case because the text is lowered before it is compared.
const NamedKey kNamedKeys[] = {
    {"escape", 27}, {"enter", 13}, {"backspace", 8}, {"delete", 46}, {"space", 32},
    {"up", 38},     {"down", 40},  {"left", 37},     {"right", 39},  {"home", 36},
    {"shift", 16},  {"lbutton", 1}, {"rbutton", 2},  {"mbutton", 4}, {"numplus", 107},
    {"numminus", 109}, {"plus", 187}, {"minus", 189},
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Base ten; the whole text must be the number, so "12x" fails, and strtol's clamped result for a
// huge value then fails the range check.
bool ParseInt(const std::string& text, long min, long max, int* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < min || v > max) return false;
    *out = static_cast<int>(v);
    return true;
}

// Control bytes shown as \xNN, so that a message quoting a damaged line
// shows all of it: a NUL would end the printed text early.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // A byte 0x1B becomes the four characters \x1B.
        if (byte < 0x20 || byte == 0x7F) {
            const char* digits = "0123456789ABCDEF";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

int ParseVirtualKey(const std::string& text) {
    int code;
    // "7" gives 55, the character's own code; this test comes first, so a lone digit is never read
    // as a number.
    if (text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0]))) return text[0];  // the digit key
    // Any other number from 1 to 254, such as "27" or "07".
    if (ParseInt(text, 1, 254, &code)) return code;
    std::string key = Lower(text);
    for (const NamedKey& k : kNamedKeys)
        if (key == k.name) return k.code;
    // A letter gives its upper-case code: "a" and "A" both give 65.
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return 'A' + (key[0] - 'a');
    // "num5" gives 96 + 5 = 101.
    if (key.size() == 4 && key.compare(0, 3, "num") == 0 && std::isdigit(static_cast<unsigned char>(key[3])))
        return 96 + (key[3] - '0');
    // "f1" gives 112 and "f12" 123; "f" and "f13" fall through to -1.
    if (key.size() >= 2 && key[0] == 'f' && ParseInt(key.substr(1), 1, 12, &code)) return 111 + code;
    return -1;
}

bool ParseInputScript(const std::string& text, std::vector<InputScriptCommand>* commands, std::string* error) {
    commands->clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream lines(bom ? text.substr(3) : text);
    std::string line;
    // Every line is counted, blank ones too, so the number in a message matches the file.
    int lineNumber = 0;
    // On failure the commands already pushed stay in *commands, unsorted.
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(lineNumber) + ": " + Printable(what);
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        // The comment is cut before anything else, so a text or compose command cannot contain
        // '#'.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        InputScriptCommand c;
        int frame;
        // Frames run from 1 to 100000000.
        if (!ParseInt(w[0], 1, 100000000, &frame)) return fail("a frame number from 1 up was expected");
        c.frame = static_cast<uint32_t>(frame);
        if (w.size() < 2) return fail("a command was expected after the frame");
        std::string verb = Lower(w[1]);
        size_t want = 2;
        if (verb == "text" || verb == "compose") {
            // The rest of the line after the verb, as typed.
            size_t at = line.find(w[1]) + w[1].size();
            // Blanks after the verb are skipped here, and trailing blanks and a carriage return
            // from a CRLF file are trimmed below.
            size_t start = line.find_first_not_of(" \t", at);
            c.text = start == std::string::npos ? "" : line.substr(start);
            while (!c.text.empty() && (c.text.back() == ' ' || c.text.back() == '\t' || c.text.back() == '\r'))
                c.text.pop_back();
            // compose may be empty, which clears the composition; text may not.
            if (verb == "text" && c.text.empty()) return fail("text takes the text to commit");
            c.kind = verb == "text" ? InputScriptCommand::TEXT_COMMIT : InputScriptCommand::TEXT_COMPOSE;
            commands->push_back(c);
            continue;
        }
        if (verb == "down" || verb == "up" || verb == "press") {
            want = 3;
            if (w.size() != want) return fail(verb + " takes one key");
            c.a = ParseVirtualKey(w[2]);
            if (c.a < 0) return fail("unknown key '" + w[2] + "'");
            // press is stored as a down here and an up one frame later: "5 press A" gives a down
            // at 5 and an up at 6.
            c.kind = verb == "up" ? InputScriptCommand::KEY_UP : InputScriptCommand::KEY_DOWN;
            commands->push_back(c);
            if (verb == "press") {
                c.kind = InputScriptCommand::KEY_UP;
                c.frame += 1;
                commands->push_back(c);
            }
            continue;
        }
        if (verb == "mouse") {
            want = 4;
            // x and y must lie on the screen, from 0 to one less than its width and height.
            if (w.size() != want || !ParseInt(w[2], 0, kScreenWidth - 1, &c.a) ||
                !ParseInt(w[3], 0, kScreenHeight - 1, &c.b))
                return fail("mouse takes x 0-1023 and y 0-767");
            c.kind = InputScriptCommand::MOUSE;
        } else if (verb == "dblclick") {
            want = 3;
            std::string side = w.size() > 2 ? Lower(w[2]) : "";
            if (w.size() != want || (side != "left" && side != "right"))
                return fail("dblclick takes left or right");
            c.kind = InputScriptCommand::DOUBLE_CLICK;
            c.a = side == "left" ? 0 : 1;
        } else if (verb == "wheel") {
            want = 3;
            // The delta must fit in 16 bits and not be zero.
            if (w.size() != want || !ParseInt(w[2], -32768, 32767, &c.a) || c.a == 0)
                return fail("wheel takes a non-zero delta");
            c.kind = InputScriptCommand::WHEEL;
        } else if (verb == "activate" || verb == "deactivate" || verb == "minimize" || verb == "close") {
            c.kind = InputScriptCommand::WINDOW_EVENT;
            // minimize sends the same deactivate event as deactivate; none of the four takes an
            // argument.
            c.a = verb == "close" ? PEVENT_CLOSE : verb == "activate" ? PEVENT_ACTIVATE : PEVENT_DEACTIVATE;
        } else {
            return fail("unknown command '" + w[1] + "'");
        }
        // The only count check the window events get: "5 close now" fails with "close takes 0
        // argument(s)".
        if (w.size() != want) return fail(verb + " takes " + std::to_string(want - 2) + " argument(s)");
        commands->push_back(c);
    }
    // Lines may come in any frame order; the stable sort keeps one frame's commands in written
    // order, so "3 down A" then "3 up A" still goes down before up.
    std::stable_sort(commands->begin(), commands->end(),
                     [](const InputScriptCommand& x, const InputScriptCommand& y) { return x.frame < y.frame; });
    return true;
}
