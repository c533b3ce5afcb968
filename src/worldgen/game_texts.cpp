#include "worldgen/game_texts.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "ui/text_marks.h"
#include "worldgen/place_records.h"
#include "worldgen/world_map.h"

namespace {

// Per-game texts are a few kilobytes; a file far beyond is not one of them.
constexpr size_t kMaxTextFileBytes = 1u << 20;

std::string SlotPrefix() {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "vel1%02d%02d", gGame.player & 0xFF,
                  static_cast<int>(static_cast<int32_t>(gGame.saveSlot)));
    return prefix;
}

// The text up to its first NUL.
std::string_view UpToNul(std::string_view text) {
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string_view NameForMark(int rosterIndex) {
    if (!gRoster.entries) return {};
    if (GetRosterEntry(rosterIndex)->state == ROSTER_PENDING)
        return Cp932FieldText(GetRosterEntry(rosterIndex)->trueName, kCharaNameSize);
    return Cp932FieldText(GetRosterChara(rosterIndex)->personalName, kCharaNameSize);
}

std::string_view LastDungeonName(int w) {
    const int first = FirstDungeonOf(w), last = LastDungeonOf(w);
    return last >= first && last >= 0 ? DungeonName(last) : std::string_view();
}

void Replace(char** text, const char* mark, std::string_view name) {
    const std::string replacement(name);
    ReplaceMarkInText(std::strlen(*text), text, mark, replacement.c_str());
}

std::vector<uint8_t> TextFileImage(std::span<const int32_t> head, std::string_view text) {
    ByteWriter out;
    for (int32_t v : head) out.WriteI32(v);
    out.WriteBytes(text.data(), text.size());
    out.WriteU8(0);
    return out.TakeBytes();
}

int WriteTextFile(const std::string& path, std::span<const int32_t> head, std::string_view text) {
    return WriteFileOrReport(path, TextFileImage(head, text));
}

struct PendingFile {
    std::string gamePath;
    std::vector<uint8_t> bytes;
};

// Writes the files as WriteFileAtomically would, each flushed to a temporary
// beside it and renamed into place, but flushes their folder once for all of
// them: a new game writes a dozen texts in one frame. A file that cannot be
// written is said and left as it was.
void WriteTextFiles(const std::vector<PendingFile>& files) {
    std::string folder;
    for (const PendingFile& file : files) {
        const std::string target = ResolveGamePathForWrite(file.gamePath);
        std::string why;
        bool ok = false;
        if (target.empty()) {
            why = "cannot make its folder";
        } else {
            const std::string temp = target + ".tmp";
            if (!WritePlainFileDurably(temp, file.bytes.data(), file.bytes.size(), &why)) {
                ok = false;
            } else if (::rename(temp.c_str(), target.c_str()) != 0) {
                why = std::string("cannot put it in place: ") + std::strerror(errno);
            } else {
                ok = true;
            }
            if (!ok) ::unlink(temp.c_str());
            folder = target;
        }
        if (!ok)
            ReportOnce("cannot save " + ResolveGamePath(file.gamePath) + " (" + why +
                       "); the file on disk stays as it was");
    }
    if (!folder.empty()) SyncFolderOf(folder);
}

// Reads the file and hands its bytes out; 0 when it cannot be read.
int ReadTextFile(const std::string& path, std::vector<uint8_t>* bytes) {
    return ReadWholeFile(path, bytes, kMaxTextFileBytes);
}

int ReadIntAt(const std::string& path, size_t offset, int* out) {
    std::vector<uint8_t> bytes;
    if (!ReadTextFile(path, &bytes)) return 0;
    ByteReader in(bytes);
    if (!in.Skip(offset)) return 0;
    const int32_t v = in.ReadI32();
    if (!in.Ok()) return 0;
    *out = v;
    return 1;
}

int ReadBytesAt(const std::string& path, size_t offset, int n, std::string* buffer) {
    if (n < 0) return 0;
    std::vector<uint8_t> bytes;
    if (!ReadTextFile(path, &bytes)) return 0;
    ByteReader in(bytes);
    std::string read(static_cast<size_t>(n), '\0');
    if (!in.Skip(offset) || !in.ReadBytes(read.data(), read.size())) return 0;
    *buffer = std::move(read);
    return 1;
}

}  // namespace

std::string ScenarioTextPath(int index) { return "save\\" + SlotPrefix() + "3" + std::to_string(index) + "c"; }
std::string ProloguePath() { return "save\\" + SlotPrefix() + "19c"; }

std::string ExpandTextMarks(std::string_view text, bool keepHero) {
    char* work = NewHeapText(UpToNul(text));
    static const char* const kWorldMarks[] = {"○１", "○２", "○３", "○４"};
    static const char* const kSecondMarks[] = {"□１", "□２", "□３", "□４"};
    static const char* const kDungeonMarks[] = {"△", "▽", "▲", "▼"};
    for (int w = 0; w < kWorldCount; ++w)
        Replace(&work, kWorldMarks[w], Cp932FieldText(WorldMapSlotRecord(w).mapName, kWorldNameSize));
    for (int w = 0; w < kWorldCount; ++w)
        Replace(&work, kSecondMarks[w], Cp932FieldText(WorldMapSlotRecord(w).secondName, kWorldNameSize));
    Replace(&work, "■", Cp932FieldText(gWorld.head.castleName, kPlaceNameSize));
    for (int w = 0; w < kWorldCount; ++w) Replace(&work, kDungeonMarks[w], LastDungeonName(w));
    struct RosterMark {
        const char* mark;
        int index;
    };
    static const RosterMark kRosterMarks[] = {
        {"①", 2}, {"②", 3}, {"③", 6},  {"④", 4},  {"⑤", 5},  {"⑥", 7},  {"⑦", 8},
        {"⑧", 9}, {"⑨", 1}, {"⑩", 37}, {"⑪", 38}, {"⑫", 39}, {"⑬", 40},
    };
    for (const RosterMark& m : kRosterMarks) Replace(&work, m.mark, NameForMark(m.index));
    if (!keepHero) Replace(&work, "★", NameForMark(kHeroRosterIndex));
    std::string result(work);
    delete[] work;
    return result;
}

int WriteScenarioText(std::string_view text, int index) {
    const int32_t head[] = {static_cast<int32_t>(text.size() + 1)};
    return WriteTextFile(ScenarioTextPath(index), head, text);
}

void SaveScenarioTexts(const std::vector<std::string>& texts) {
    std::vector<PendingFile> files;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string text = ExpandScenarioText(texts[i]);
        const int32_t head[] = {static_cast<int32_t>(text.size() + 1)};
        files.push_back({ScenarioTextPath(static_cast<int>(i)), TextFileImage(head, text)});
    }
    WriteTextFiles(files);
}

int ReadScenarioTextLength(int* length, int index) {
    *length = -1;
    return ReadIntAt(ScenarioTextPath(index), 0, length);
}

int ReadScenarioText(std::string* buffer, int n, int index) {
    return ReadBytesAt(ScenarioTextPath(index), 4, n, buffer);
}

int ReadWholeScenarioText(int index, std::string* text) {
    std::vector<uint8_t> bytes;
    if (!ReadTextFile(ScenarioTextPath(index), &bytes)) return 0;
    ByteReader in(bytes);
    const int32_t n = in.ReadI32();
    if (!in.Ok() || n < 1 || static_cast<size_t>(n) != in.Remaining()) return 0;
    text->assign(reinterpret_cast<const char*>(bytes.data()) + 4, static_cast<size_t>(n));
    *text = std::string(UpToNul(*text));
    return 1;
}

int WritePrologueFile(int value, std::string_view text) {
    const int32_t head[] = {value, static_cast<int32_t>(text.size() + 1)};
    return WriteTextFile(ProloguePath(), head, text);
}

int ReadPrologueValue(int* value) { return ReadIntAt(ProloguePath(), 0, value); }
int ReadPrologueLength(int* length) { return ReadIntAt(ProloguePath(), 4, length); }
int ReadPrologueText(int n, std::string* buffer) { return ReadBytesAt(ProloguePath(), 8, n, buffer); }
