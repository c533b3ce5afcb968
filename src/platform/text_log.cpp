#include "platform/text_log.h"

#include <cstdio>

#include "platform/cp932.h"

namespace {

FILE* gTextLog = nullptr;
uint32_t gCurrentFrame = 0;

}  // namespace

bool OpenTextLog(const std::string& path) {
    CloseTextLog();
    gTextLog = std::fopen(path.c_str(), "w");
    return gTextLog != nullptr;
}

void CloseTextLog() {
    if (gTextLog) std::fclose(gTextLog);
    gTextLog = nullptr;
}

bool IsTextLogOpen() { return gTextLog != nullptr; }

void SetCurrentFrame(uint32_t frame) { gCurrentFrame = frame; }
uint32_t CurrentFrame() { return gCurrentFrame; }

void LogShownText(std::string_view source, std::string_view cp932Text) {
    if (!gTextLog) return;
    // Cut at the first NUL: fixed-width fields arrive padded.
    size_t nul = cp932Text.find('\0');
    if (nul != std::string_view::npos) cp932Text = cp932Text.substr(0, nul);
    std::string utf8 = Cp932ToUtf8(cp932Text);
    std::string line;
    line.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            line += " / ";
        } else {
            line += c;
        }
    }
    std::fprintf(gTextLog, "%u %.*s: %s\n", gCurrentFrame, static_cast<int>(source.size()), source.data(),
                 line.c_str());
    std::fflush(gTextLog);
}
