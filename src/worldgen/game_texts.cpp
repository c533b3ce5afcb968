/*
 * Composes, stages, commits and reads back the per-game text files named after the running game's
 * player and save slot. The Stage functions build whole file images and keep them in
 * gPendingTexts, keyed by suffix. WritePendingGameTexts commits them as one file set and then
 * clears the list. Every reader goes through ReadTextFile, which serves a pending image before
 * looking at the disk, so staged texts can be read before any save. ExpandTextMarks fills name
 * marks from the world map, castle, dungeon and roster records.
 */
#include "worldgen/game_texts.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/slot_commit.h"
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

// Player 2, slot 5 gives "vel10205". %02d pads to at least two digits, and larger values print
// wider.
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

// When no roster is allocated, the mark's name is an empty view. A pending entry is named from its
// header's trueName, not from its character record.
std::string_view NameForMark(int rosterIndex) {
    if (!gRoster.entries) return {};
    if (GetRosterEntry(rosterIndex)->state == ROSTER_PENDING)
        return Cp932FieldText(GetRosterEntry(rosterIndex)->trueName, kCharaNameSize);
    return Cp932FieldText(GetRosterChara(rosterIndex)->personalName, kCharaNameSize);
}

// Empty when the world has no dungeon, that is when the last index is below the first or is
// negative.
std::string_view LastDungeonName(int w) {
    const int first = FirstDungeonOf(w), last = LastDungeonOf(w);
    return last >= first && last >= 0 ? DungeonName(last) : std::string_view();
}

// The view is copied into a std::string so that ReplaceMarkInText gets a NUL-terminated
// replacement, which a string_view need not have.
void Replace(char** text, const char* mark, std::string_view name) {
    const std::string replacement(name);
    ReplaceMarkInText(std::strlen(*text), text, mark, replacement.c_str());
}

// The image is the head ints, then the text bytes, then one NUL. A head of {11} with a 10-byte
// text gives 4 + 10 + 1 = 15 bytes.
std::vector<uint8_t> TextFileImage(std::span<const int32_t> head, std::string_view text) {
    ByteWriter out;
    for (int32_t v : head) out.WriteI32(v);
    out.WriteBytes(text.data(), text.size());
    out.WriteU8(0);
    return out.TakeBytes();
}

std::vector<PendingGameText> gPendingTexts;

// Restaging a suffix replaces its bytes in place and keeps its position in the write order. A new
// suffix goes last.
void StagePending(std::string suffix, std::vector<uint8_t> bytes) {
    for (PendingGameText& file : gPendingTexts) {
        if (file.suffix == suffix) {
            file.bytes = std::move(bytes);
            return;
        }
    }
    gPendingTexts.push_back({std::move(suffix), std::move(bytes)});
}

// Every suffix except the prologue's counts as a scenario text.
bool IsScenarioTextSuffix(const std::string& suffix) { return suffix != "19c"; }

// Reads the file, or its pending image, and hands its bytes out; 0 when it
// cannot be read.
int ReadTextFile(const std::string& path, std::vector<uint8_t>* bytes) {
    // The pending name is rebuilt into a full "save\\vel1PPSS..." path. Only paths built in that
    // exact form, as by ScenarioTextPath and ProloguePath, match a pending file.
    for (const PendingGameText& file : gPendingTexts) {
        if ("save\\" + SlotPrefix() + file.suffix == path) {
            *bytes = file.bytes;
            return 1;
        }
    }
    return ReadWholeFile(path, bytes, kMaxTextFileBytes);
}

// *out is written only when all four bytes at offset could be read. A file that is too short
// leaves it as it was.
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

// The bytes are read into a local string first, so *buffer stays unchanged when the file is
// shorter than offset + n.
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

// The index has no padding, so text 12 gets "312c" after the prefix.
std::string ScenarioTextPath(int index) { return "save\\" + SlotPrefix() + "3" + std::to_string(index) + "c"; }
std::string ProloguePath() { return "save\\" + SlotPrefix() + "19c"; }

std::string ExpandTextMarks(std::string_view text, bool keepHero) {
    // The work copy stops at the first NUL, so nothing after an embedded terminator is expanded or
    // kept.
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
    // Each roster mark is replaced by the name of the entry paired with it in kRosterMarks, which
    // is not the mark's own number: ① takes entry 2 and ⑨ takes entry 1.
    for (const RosterMark& m : kRosterMarks) Replace(&work, m.mark, NameForMark(m.index));
    if (!keepHero) Replace(&work, "★", NameForMark(kHeroRosterIndex));
    // The result is copied out before the heap text is freed.
    std::string result(work);
    delete[] work;
    return result;
}

void StageScenarioTexts(const std::vector<std::string>& texts) {
    // Only earlier scenario text files are removed, and the prologue stays. If a previous table
    // had five texts and this one has three, "33c" and "34c" are no longer pending.
    std::erase_if(gPendingTexts, [](const PendingGameText& file) { return IsScenarioTextSuffix(file.suffix); });
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string text = ExpandScenarioText(texts[i]);
        // The length counts the NUL that TextFileImage appends.
        const int32_t head[] = {static_cast<int32_t>(text.size() + 1)};
        StagePending("3" + std::to_string(i) + "c", TextFileImage(head, text));
    }
}

void StagePrologueFile(int value, std::string_view text) {
    // The prologue head is its value, then its length including the NUL. So the text starts at
    // offset 8.
    const int32_t head[] = {value, static_cast<int32_t>(text.size() + 1)};
    StagePending("19c", TextFileImage(head, text));
}

const std::vector<PendingGameText>& PendingGameTexts() { return gPendingTexts; }

void DiscardPendingGameTexts() { gPendingTexts.clear(); }

int WritePendingGameTexts() {
    if (gPendingTexts.empty()) return 1;
    std::vector<FileSetMember> members;
    for (const PendingGameText& file : gPendingTexts) members.push_back({SlotPrefix() + file.suffix, file.bytes});
    std::string why;
    bool decided = false;
    // CommitFileSet reports why it failed in why, and sets decided when the set will still be
    // completed at the next start. The message picks its ending from decided.
    const int written = CommitFileSet(SlotPrefix() + "textcommit", members, &why, &decided);
    if (!written)
        ReportOnce("cannot save the texts of the new game " + ResolveGamePath("save\\" + SlotPrefix()) + "* (" + why +
                   (decided ? "); they are finished at the next start" : "); the files on disk stay as they were"));
    // Decided texts are the disk's now; texts that failed are not kept for a
    // second try that nothing would make.
    DiscardPendingGameTexts();
    return written;
}

int ReadScenarioTextLength(int* length, int index) {
    *length = -1;
    return ReadIntAt(ScenarioTextPath(index), 0, length);
}

int ReadScenarioText(std::string* buffer, int n, int index) {
    // Offset 4 skips the length field.
    return ReadBytesAt(ScenarioTextPath(index), 4, n, buffer);
}

int ReadWholeScenarioText(int index, std::string* text) {
    std::vector<uint8_t> bytes;
    if (!ReadTextFile(ScenarioTextPath(index), &bytes)) return 0;
    ByteReader in(bytes);
    const int32_t n = in.ReadI32();
    // The length must be at least 1 and must equal the bytes left exactly. A file of 4 + 11 bytes
    // passes with N = 11, but fails with N = 10 or N = 12.
    if (!in.Ok() || n < 1 || static_cast<size_t>(n) != in.Remaining()) return 0;
    text->assign(reinterpret_cast<const char*>(bytes.data()) + 4, static_cast<size_t>(n));
    *text = std::string(UpToNul(*text));
    return 1;
}

// The prologue readers use offsets 0, 4 and 8, which match the head that StagePrologueFile writes.
int ReadPrologueValue(int* value) { return ReadIntAt(ProloguePath(), 0, value); }
int ReadPrologueLength(int* length) { return ReadIntAt(ProloguePath(), 4, length); }
int ReadPrologueText(int n, std::string* buffer) { return ReadBytesAt(ProloguePath(), 8, n, buffer); }
