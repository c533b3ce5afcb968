#include "platform/text_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"

namespace {

FILE* gTextLog = nullptr;
std::string gTextLogPath;
bool gTextLogFailed = false;
uint32_t gCurrentFrame = 0;

void NoteWriteFailure(int error) {
    if (gTextLogFailed) return;
    gTextLogFailed = true;
    std::fprintf(stderr, "vm5: cannot write the text log %s (%s); it is incomplete\n", gTextLogPath.c_str(),
                 error ? std::strerror(error) : "write failed");
}

}  // namespace

bool OpenTextLog(const std::string& path) {
    CloseTextLog();
    // Opened without truncating: a second copy of the game that is refused
    // the single-instance lock must not empty the running copy's log. The
    // log is emptied by StartTextLog once this copy holds the lock.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        gTextLog = ::fdopen(fd, "w");
        if (!gTextLog) ::close(fd);
    }
    gTextLogPath = path;
    gTextLogFailed = false;
    return gTextLog != nullptr;
}

void StartTextLog() {
    if (!gTextLog) return;
    // Only a regular file has contents to drop (a device such as a terminal
    // or /dev/null cannot be truncated and needs not be).
    struct stat st;
    int fd = ::fileno(gTextLog);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) NoteWriteFailure(errno);
}

void CloseTextLog() {
    if (gTextLog && std::fclose(gTextLog) != 0) NoteWriteFailure(errno);
    gTextLog = nullptr;
}

bool IsTextLogOpen() { return gTextLog != nullptr; }
bool TextLogFailed() { return gTextLogFailed; }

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
    errno = 0;
    if (std::fprintf(gTextLog, "%u %.*s: %s\n", gCurrentFrame, static_cast<int>(source.size()), source.data(),
                     line.c_str()) < 0 ||
        std::fflush(gTextLog) != 0)
        NoteWriteFailure(errno);
}
