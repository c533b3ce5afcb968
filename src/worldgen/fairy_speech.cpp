/*
 * Builds the fairy ruler's speech for the current visit and appends the names of the fairy
 * companions in the party. Story flags pick the speech: each branch tests one flag, sets it and
 * appends its text. So the first, second and third visits and the fourth visit each get their own
 * speech once, and every later visit gets the closing line. FairyCompanions scans the party, and
 * CopyRosterName appends each name from the roster.
 */
#include "worldgen/fairy_speech.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"

namespace {

constexpr const char* kIndent = "　";
constexpr const char* kNewLine = "\r\n";
constexpr const char* kWelcome = "親愛なる戦士よ。小妖精の国へようこそ。";
constexpr const char* kRest = "ここには、飢えも争いもありません。ゆっくりと旅の疲れを癒してゆきなさい。";
constexpr const char* kAndThen = "それから";
constexpr const char* kAnd = "と";
constexpr const char* kBesides = "それに";
constexpr const char* kFullStop = "。";
constexpr const char* kHelp = "ちゃんと★さんのお役に立つのですよ。";
constexpr const char* kAgain = "まだ、なにか御用がおあり？";
constexpr const char* kByTheWay = "そうそう、";
constexpr const char* kWarningAlone = "そう言えば一つ注意しておくことがありました";
constexpr const char* kWarningToCompanion = "。★さんに、この国の時間のことを、話してさしあげた？";
constexpr const char* kTime = "ここは外の世界とは時間の進み方が異なります。";
constexpr const char* kSecondVisit = "どうぞごゆっくり休んでゆきなさい。";
constexpr const char* kFourthVisit = "疲れはとれましたか？";
constexpr const char* kLaterVisits = "幸運を祈ってますよ。";

// The roster indexes of the fairy companions, in party order from slot 1.
std::vector<int> FairyCompanions() {
    std::vector<int> companions;
    // Slot 0 is never examined. An empty slot is skipped before rec is dereferenced.
    for (int slot = 1; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        const uint32_t index = TryGetPartyChara(slot, &rec);
        if (index == kPartySlotEmpty) continue;
        const int type = rec->templ.type;
        // The value kept is the roster index that TryGetPartyChara returned, not the slot number.
        if (std::find(std::begin(kFairyCompanionTypes), std::end(kFairyCompanionTypes), type) !=
            std::end(kFairyCompanionTypes))
            companions.push_back(static_cast<int>(index));
    }
    return companions;
}

}  // namespace

void FairyWelcomeSpeech(std::string* out) {
    out->assign(kIndent);
    // The flags are tested in the order first visit, second visit, time warning, fourth visit.
    // Each flag is set as its text is built, so the next call takes the next branch.
    if (!TestStoryFlag(kFairyFirstVisitFlag)) {
        SetStoryFlag(kFairyFirstVisitFlag);
        *out += kWelcome;
        *out += kNewLine;
        *out += kIndent;
        *out += kRest;
        *out += kNewLine;
        const std::vector<int> companions = FairyCompanions();
        // With no fairy in the party, the speech ends after the rest line, with no full stop and
        // no kHelp.
        if (companions.empty()) return;
        // "それから" c1 "と" c2 "それに" c3 "と" c4
        static constexpr const char* kJoins[kMaxFairyCompanions] = {kAndThen, kAnd, kBesides, kAnd};
        // A joining word goes before each name, so two companions give それから c1 と c2. Companions
        // past the fourth are left out.
        for (size_t i = 0; i < companions.size() && i < kMaxFairyCompanions; ++i) {
            *out += kJoins[i];
            CopyRosterName(out, companions[i]);
        }
        *out += kFullStop;
        *out += kHelp;
    } else if (!TestStoryFlag(kFairySecondVisitFlag)) {
        SetStoryFlag(kFairySecondVisitFlag);
        *out += kSecondVisit;
    } else if (!TestStoryFlag(kFairyTimeWarningFlag)) {
        SetStoryFlag(kFairyTimeWarningFlag);
        *out += kAgain;
        *out += kNewLine;
        *out += kIndent;
        *out += kByTheWay;
        const std::vector<int> companions = FairyCompanions();
        if (!companions.empty()) {
            CopyRosterName(out, companions.front());
            *out += kWarningToCompanion;
        } else {
            *out += kWarningAlone;
            *out += kFullStop;
        }
        *out += kNewLine;
        *out += kIndent;
        *out += kTime;
    } else if (!TestStoryFlag(kFairyFourthVisitFlag)) {
        SetStoryFlag(kFairyFourthVisitFlag);
        *out += kFourthVisit;
    } else {
        *out += kLaterVisits;
    }
}

void FairyWelcomeSpeechEntry(std::string* out) { FairyWelcomeSpeech(out); }

// Any index outside 0..kRosterCount-1 returns 0 and leaves out unchanged. The count is the byte
// length halved, so a six-byte name returns 3.
int CopyRosterName(std::string* out, int rosterIndex) {
    if (rosterIndex < 0 || rosterIndex >= kRosterCount) return 0;
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    const std::string_view name = Cp932FieldText(rec->personalName, kCharaNameSize);
    out->append(name);
    return static_cast<int>(name.size() / 2);
}

// Any block the holder had is freed. make_unique<char[]> value-initialises the bytes, which is why
// the new block is zeroed.
void AllocTextBuffer(TextBuffer* out) { *out = std::make_unique<char[]>(kTextBufferSize); }

void FreeTextBuffer(TextBuffer* holder) { holder->reset(); }
