/*
 * Writes story events into the save slot's chronicle. Each Chronicle event function picks a
 * template by number, using Pair where the form argument chooses between two templates. WriteEntry
 * puts in the date header, replaces the marks with names, wraps the text and appends it to the
 * working file, whose suffix is "tmp". Entries collect there until ChronicleCommit adds them to
 * the committed file ("adv") and commits both files as one set, emptying the working one.
 * ReadChronicle returns the committed text followed by the working text. Paths come from the
 * current player and save slot; without a valid slot they are empty and the operations do nothing
 * or return 0.
 */
#include "meta/chronicle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "meta/save_slots.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"
#include "platform/word_wrap.h"
#include "ui/phrase_breaks.h"
#include "ui/text_marks.h"

// Indexed by entry number. The pairs 0-1, 2-3, 4-5 and 7-8 are chosen by a form argument through
// Pair, and each mark constant below is replaced with a name.
const char* const kChronicleTemplates[kChronicleTemplateCount] = {
    "『×にて、\r\n捕らわれの▲を発見』",
    "『×にて、\r\n捕らわれの▲を発見』",
    "『▲を無事救出』",
    "『▲を無事救出』",
    "『戦いの最中、▲は、\r\n仲間を救うため、その命を代償にした』",
    "『戦いの最中、▲は、\r\n仲間を救うため、その命を代償にした』",
    "『☆による混乱の中、\r\n○死亡』",
    "『☆の策略により、\r\n▲死亡』",
    "『☆の策略により、\r\n▲死亡』",
    "『×にて、伝説にその名を残す、\r\n～を手に入れる』",
    "『×の最下層にて、\r\n王家の護符を授かる』",
    "『×と●を、\r\n隔てていた岩が消滅、通行可能となる』",
    "『×と●を、\r\n隔てていた壁が取り除かれる』",
    "『祠の存在を知り、\r\n×への道が開かれる』",
    "『光の橋を架けることにより、\r\n×への道が開かれる』",
    "『☆が待ち受ける、\r\n×へ最後の道が開かれる』",
    "『×にて、\r\n▲と出会い、以降、旅の仲間となる』",
    "『再び出会うことを約束し、▲は、\r\n～の下を離れる』",
    "『▲は修行の末、\r\nハイランダーとなり×で待つ』",
    "『▲は、四大精霊と通ずる、\r\nエレメンタリストになった』",
    "『戦死した▲は、\r\n死神の鎌の力により、レヴナントとして復活』",
    "『ゴールドドラゴンにより、ドラゴンパピーは\r\nキングドラゴンへ進化』",
    "『▲は戦いの中で命を落とすも\r\n×にて、エアリアルへと転生』",
    "『毒を孕み戦死した▲は、\r\n死神の鎌の力により、ルガートとして復活』",
    "『野生を解き放った、シルバーウルフは、\r\nフェンリルへとその姿を変化させた』",
    "『暗き刃を持った、ドラゴンパピーは\r\nヘルドラゴンへの進化を辿った』",
    "『ハイランダーとなった▲と再会、\r\n再び旅の仲間となった』",
    "『ブルーベルの花の前にて、\r\n▲は再び旅の仲間となった』",
    "『×は\r\n廃墟と化していた』",
    "『～のはたらきにより、\r\n×はかつての活気を取り戻した』",
    "『×を発見\r\n足を踏み入れる』",
    "『×にて、\r\n☆と最後の決戦を迎える』",
};

namespace {

// Each of these is searched for in a template and replaced by the name given with it, in the order
// the marks are passed.
constexpr const char* kMarkCharacter = "▲";
constexpr const char* kMarkPlace = "×";
constexpr const char* kMarkSecondPlace = "●";
constexpr const char* kMarkEnemy = "☆";
constexpr const char* kMarkSecondCharacter = "○";
constexpr const char* kMarkThing = "～";

// The chronicle is read back only by the ending; anything this large is not
// one this game wrote.
constexpr size_t kMaxChronicleBytes = 64u << 20;

struct Mark {
    const char* mark;
    std::string name;
};

// An empty string stands for no valid slot, and every caller treats it as nothing to do.
std::string ChroniclePath(const char* suffix) {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (!IsSaveSlot(player, slot)) return {};
    return SlotPartPath(player, slot, suffix);
}

// A missing file reads as empty for the commit; `present` tells the two apart.
int ReadChronicleFile(const std::string& path, std::string* text, bool* present, std::string* why) {
    // The text is cleared first, so a missing file yields empty text with 1. The function returns
    // 0 only when a present file cannot be read, with `why` filled.
    text->clear();
    *present = GameFileExists(path) != 0;
    if (!*present) return 1;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxChronicleBytes, why)) return 0;
    text->assign(bytes.begin(), bytes.end());
    return 1;
}

int AppendTextToFile(const std::string& gamePath, const std::string& text) {
    // A folder standing where the file goes would lose every entry: moved
    // aside (said), as the save's own files' folders are.
    if (!ClearFolderAt(gamePath)) {
        ReportOnce("cannot add to the chronicle " + ResolveGamePath(gamePath) + " (a folder stands there); the entry "
                   "is lost");
        return 0;
    }
    const std::string path = ResolveGamePathForWrite(gamePath);
    // An empty resolved path counts as a failure carrying errno's current value, and no open is
    // tried.
    int error = path.empty() ? errno : 0;
    if (error == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
        } else {
            size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                // An interrupted write is retried. A write of zero bytes is taken as EIO, so the
                // loop cannot spin without progress.
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    error = n < 0 ? errno : EIO;
                    break;
                }
                done += static_cast<size_t>(n);
            }
            // A close error is kept only when nothing failed before it, so the first error is the
            // one reported.
            if (::close(fd) != 0 && error == 0) error = errno;
        }
    }
    if (error == 0) return 1;
    ReportOnce("cannot add to the chronicle " + ResolveGamePath(gamePath) + " (" + std::strerror(error) +
               "); the entry is lost");
    return 0;
}

std::string RosterName(int index) {
    const CharaRecord* chara = GetRosterChara(index);
    // The text is bounded by the field's size, so a name that fills the field still gives a finite
    // string.
    return std::string(Cp932FieldText(chara->personalName, sizeof chara->personalName));
}

bool IsRosterIndex(int index) { return index >= 0 && index < kRosterCount; }

// Builds the entry of template `number` with its marks replaced in order,
// wraps it and appends it to the working file.
void WriteEntry(int number, std::initializer_list<Mark> marks) {
    const std::string path = ChronicleWorkingPath();
    // An empty path or a template number outside the table writes nothing. The entry is the date
    // header, a line break, the template and a blank line.
    if (path.empty() || number < 0 || number >= kChronicleTemplateCount) return;
    const std::string entry = ChronicleDateHeader() + "\r\n" + kChronicleTemplates[number] + "\r\n\r\n";
    // A heap copy, because ReplaceMarkInText may replace the buffer through the pointer; it is
    // freed once the wrap has copied it.
    char* text = NewHeapText(entry);
    std::vector<std::string_view> names;
    for (const Mark& mark : marks) {
        ReplaceMarkInText(std::strlen(text), &text, mark.mark, mark.name.c_str());
        // The views point into the Mark names, which live until this call returns, long enough for
        // BreakAtPhrases.
        names.push_back(mark.name);
    }
    // Broken at its phrases first, so that no name's length makes the wrap
    // cut a word or leave "、" alone on a line.
    const std::string wrapped =
        WrapTextString(BreakAtPhrases(text, kChronicleWrapBytes, WindowWrap::kBytes, names), kChronicleWrapBytes);
    delete[] text;
    AppendTextToFile(path, wrapped);
}

// A null text becomes an empty name.
std::string Name(const char* text) { return text ? text : ""; }

// Form 0 picks `first`, and any other form picks `first + 1`; for example, Pair(7, 1) is 8.
int Pair(int first, int form) { return form == 0 ? first : first + 1; }

}  // namespace

std::string ChronicleWorkingPath() { return ChroniclePath("tmp"); }
std::string ChronicleCommittedPath() { return ChroniclePath("adv"); }

namespace {

// Empties a chronicle file; a folder where it goes is moved aside first.
int ClearChronicleFile(const std::string& path) {
    if (path.empty()) return 0;
    // The result of ClearFolderAt is ignored here; writing zero bytes then empties the file or
    // reports the failure.
    ClearFolderAt(path);  // one that cannot be moved fails the write, said
    return WriteFileOrReport(path, nullptr, 0);
}

}  // namespace

int ClearChronicleWorking() { return ClearChronicleFile(ChronicleWorkingPath()); }

int ClearChronicleCommitted() { return ClearChronicleFile(ChronicleCommittedPath()); }

int GetChronicleSize(size_t* size) {
    std::string text;
    // The size is that of the committed and working texts together, so it fails whenever
    // ReadChronicle does.
    if (!ReadChronicle(&text)) return 0;
    *size = text.size();
    return 1;
}

int ReadChronicle(std::string* text) {
    const std::string committedPath = ChronicleCommittedPath();
    const std::string workingPath = ChronicleWorkingPath();
    // Only the committed path is tested, because both paths come from the same slot check.
    if (committedPath.empty()) return 0;
    std::string committed, working, why;
    bool committedPresent = false, workingPresent = false;
    if (!ReadChronicleFile(committedPath, &committed, &committedPresent, &why) ||
        !ReadChronicleFile(workingPath, &working, &workingPresent, &why)) {
        ReportOnce("cannot read the chronicle (" + why + ")");
        return 0;
    }
    // Both files must exist. A missing one gives 0 without a report, unlike a read error.
    if (!committedPresent || !workingPresent) return 0;
    *text = committed + working;
    return 1;
}

int AddChronicleCommit(std::vector<FileSetMember>* members) {
    const std::string committedPath = ChronicleCommittedPath();
    const std::string workingPath = ChronicleWorkingPath();
    if (committedPath.empty()) return 0;
    // A folder where either file goes would read as no chronicle, and the
    // commit would refuse the save: moved aside (said). One that cannot be
    // moved leaves the entries waiting.
    if (!ClearFolderAt(workingPath) || !ClearFolderAt(committedPath)) {
        ReportOnce("cannot move the new chronicle entries into " + ResolveGamePath(committedPath) +
                   " (a folder stands in the way); they wait for the next save");
        return 0;
    }
    std::string committed, working, why;
    bool present = false;
    // The one `present` flag is shared and never read: for the commit, a missing file simply
    // counts as empty.
    if (!ReadChronicleFile(workingPath, &working, &present, &why) ||
        !ReadChronicleFile(committedPath, &committed, &present, &why)) {
        ReportOnce("cannot move the new chronicle entries into " + ResolveGamePath(committedPath) + " (" + why +
                   "); they wait for the next save");
        return 0;
    }
    // With no new entries there is nothing to commit, and the set stays empty.
    if (working.empty()) return 0;
    committed += working;
    // The names inside save\ without the folder.
    members->push_back({committedPath.substr(5), std::vector<uint8_t>(committed.begin(), committed.end())});
    members->push_back({workingPath.substr(5), {}});
    return 1;
}

int ChronicleCommit() {
    std::vector<FileSetMember> members;
    if (!AddChronicleCommit(&members)) return 0;
    std::string why;
    bool decided = false;
    // The record name is the first 8 characters of the committed member's name followed by
    // "commit".
    const std::string record = members.front().name.substr(0, 8) + "commit";
    // `decided` tells a failure that the next start completes apart from one that leaves the
    // entries in the working file.
    if (CommitFileSet(record, members, &why, &decided)) {
        if (!why.empty()) ReportOnce("committed the chronicle, but " + why);
        return 1;
    }
    ReportOnce("cannot commit the chronicle (" + why + ")" +
               (decided ? "; it is finished at the next start" : "; the entries wait for the next save"));
    return 0;
}

std::string ChronicleDateHeader() {
    char date[64];
    const std::string_view month = Cp932FieldText(gGame.monthText, sizeof gGame.monthText);
    // The year is padded to 4 characters and the day to 2, and the month text is limited to its
    // field's length.
    std::snprintf(date, sizeof date, "暦%4d年 %.*s %2d日", static_cast<int>(gGame.year),
                  static_cast<int>(month.size()), month.data(), static_cast<int>(gGame.day));
    return std::string(Cp932FieldText(gGame.eraName, sizeof gGame.eraName)) + date;
}

void ChronicleCaptiveFound(const char* place, const char* name, int form) {
    WriteEntry(Pair(0, form), {{kMarkPlace, Name(place)}, {kMarkCharacter, Name(name)}});
}

void ChronicleRescued(const char* name, int form) { WriteEntry(Pair(2, form), {{kMarkCharacter, Name(name)}}); }

void ChronicleSacrifice(const char* name, int form) { WriteEntry(Pair(4, form), {{kMarkCharacter, Name(name)}}); }

void ChronicleDiedInConfusion(const char* enemy, const char* name) {
    WriteEntry(6, {{kMarkEnemy, Name(enemy)}, {kMarkSecondCharacter, Name(name)}});
}

void ChronicleDiedByScheme(const char* enemy, const char* name, int form) {
    WriteEntry(Pair(7, form), {{kMarkEnemy, Name(enemy)}, {kMarkCharacter, Name(name)}});
}

void ChronicleLegendItem(const char* place, const char* item) {
    WriteEntry(9, {{kMarkPlace, Name(place)}, {kMarkThing, Name(item)}});
}

void ChronicleRoyalAmulet(const char* place) { WriteEntry(10, {{kMarkPlace, Name(place)}}); }

void ChroniclePassage(const char* placeA, const char* placeB, int kind) {
    // Kinds 2 to 5 map to templates 11 to 14; for example, kind 3 gives 12. placeA fills the
    // second-place mark and placeB the place mark.
    if (kind < 2 || kind > 5) return;
    WriteEntry(11 + kind - 2, {{kMarkSecondPlace, Name(placeA)}, {kMarkPlace, Name(placeB)}});
}

void ChronicleFinalRoad(const char* place, const char* enemy) {
    WriteEntry(15, {{kMarkPlace, Name(place)}, {kMarkEnemy, Name(enemy)}});
}

void ChronicleJoined(const char* place, int rosterIndex) {
    if (!IsRosterIndex(rosterIndex)) return;
    // Indices in the recyclable roster range get no joining or parting entry, and an index outside
    // the roster gets none either.
    if (rosterIndex >= kFirstRecyclableRoster && rosterIndex <= kLastRecyclableRoster) return;
    WriteEntry(16, {{kMarkPlace, Name(place)}, {kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleParted(int rosterIndex) {
    if (!IsRosterIndex(rosterIndex)) return;
    if (rosterIndex >= kFirstRecyclableRoster && rosterIndex <= kLastRecyclableRoster) return;
    // The hero's roster name fills the thing mark, alongside the departing character.
    WriteEntry(17, {{kMarkThing, RosterName(kHeroRosterIndex)}, {kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleHighlander(const char* place, int rosterIndex) {
    if (!IsRosterIndex(rosterIndex)) return;
    WriteEntry(18, {{kMarkPlace, Name(place)}, {kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleElementalist(int rosterIndex) {
    if (IsRosterIndex(rosterIndex)) WriteEntry(19, {{kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleRevenant(int rosterIndex) {
    if (IsRosterIndex(rosterIndex)) WriteEntry(20, {{kMarkCharacter, RosterName(rosterIndex)}});
}

// This template has no marks, so only the date header and the wrapping apply.
void ChronicleKingDragon() { WriteEntry(21, {}); }

void ChronicleAerial(const char* place, int rosterIndex) {
    if (!IsRosterIndex(rosterIndex)) return;
    WriteEntry(22, {{kMarkPlace, Name(place)}, {kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleLugart(int rosterIndex) {
    if (IsRosterIndex(rosterIndex)) WriteEntry(23, {{kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleFenrir() { WriteEntry(24, {}); }

void ChronicleHellDragon() { WriteEntry(25, {}); }

void ChronicleHighlanderRejoined(int rosterIndex) {
    if (IsRosterIndex(rosterIndex)) WriteEntry(26, {{kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleFlowerRejoined(int rosterIndex) {
    if (IsRosterIndex(rosterIndex)) WriteEntry(27, {{kMarkCharacter, RosterName(rosterIndex)}});
}

void ChronicleTownRuined(const char* town) { WriteEntry(28, {{kMarkPlace, Name(town)}}); }

void ChronicleTownRevived(const char* town) {
    // The hero's name fills the thing mark of this entry as well.
    WriteEntry(29, {{kMarkPlace, Name(town)}, {kMarkThing, RosterName(kHeroRosterIndex)}});
}

void ChronicleDiscovered(const char* place) { WriteEntry(30, {{kMarkPlace, Name(place)}}); }

void ChronicleFinalBattle(const char* place, const char* enemy) {
    WriteEntry(31, {{kMarkPlace, Name(place)}, {kMarkEnemy, Name(enemy)}});
}
