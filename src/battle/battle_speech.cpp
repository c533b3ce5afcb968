#include "battle/battle_speech.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "battle/battle_pacing.h"
#include "battle/battle_state.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "ui/message_window.h"
#include "ui/mouse_pointer.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"

BattleSpeechRequest gBattleSpeech;
int32_t gSpeechTaskRunning = 0;

namespace {

constexpr int kBalloonLayout = 1;
constexpr uint8_t kSecondTraitBold = 0x01;  // the second trait byte's bit 0x01
constexpr uint8_t kFamilySisterly = 13;     // lines naming one of this family add ⑥
// A line with its name filled in is cut to this many bytes.
constexpr size_t kNamedLineSize = 128;

bool Speaks(const CharaRecord* rec) { return rec && rec->templ.speechKind == SPEECH_SPEAKS; }
uint8_t Traits(const CharaRecord* rec) { return rec ? rec->templ.traits : 0; }
uint8_t Traits2(const CharaRecord* rec) { return rec ? rec->templ.battleFlags : 0; }
int Hp(const CharaRecord* rec) { return rec ? rec->curStats[STAT_HP] : 0; }
int MaxHp(const CharaRecord* rec) { return rec ? rec->curStats[STAT_MAX_HP] : 0; }

// A group of lines drawn from: its first line and how many there are.
struct LineGroup {
    const char* const* lines;
    int size;
};

// Situation 21, leaving the field, by the speaker's state.
constexpr const char* kLeaveLowTimid[] = {
    "①は撤退する②。", "もう嫌④～。", "①はもうだめ④。", "これ以上戦えない②。",
    "目の前の敵より命が大切④。", "こんな所で命を落とすなんて嫌④。", "①は命を賭けるつもりはない②。"};
constexpr const char* kLeaveLowFierce[] = {
    "今日は負け⑰。", "ちょっと調子が悪いだけ④。", "どうやら①はここまでのよう⑩。", "今は撤退⑩。",
    "今はまだ、この命を賭けて戦う時ではない②。", "この傷では、これ以上の戦闘は無理④。"};
constexpr const char* kLeaveBold[] = {"今日は気分が乗らない②。", "今日は見逃してやる②。", "負けて逃げるわけじゃない②。",
                                      "やる気がなくなった②。", "相手にしてられない②。"};
constexpr const char* kLeavePlain[] = {"もう戦いたくない②。", "逃げるが勝ち④。", "これ以上戦っても無意味⑩。",
                                       "無理に戦いたくない②。", "本当は争いごとは嫌い④。"};
// Situation 22, going on the defensive.
constexpr const char* kDefendLowTimid[] = {"戦う気力がない②。", "もうどうでも良い②…。", "誰か倒して③！", "助けて③。",
                                           "痛いのは嫌④。"};
constexpr const char* kDefendLowFierce[] = {"守りで手一杯④！", "厄介⑩。", "防御するので精一杯④！", "今は耐える時④。",
                                            "ちょっと厳しい状況⑩。"};
constexpr const char* kDefendBold[] = {"しばらく守りに徹する②。", "防御も戦術④。しばらく様子を見る②。",
                                       "この程度の魔物、①が相手にするまでもない②。", "しばらく遊んでやる②。"};
constexpr const char* kDefendPlain[] = {"できれば戦いたくない②。", "無理に戦うつもりはない②。", "ちょっと待って③。",
                                        "逃げても良いなら逃げ出したい②。"};
// Situations 24-26, a guarded member and its guard.
constexpr const char* kGuardedEngaged[] = {"⑪、①が狙われているみたい④！", "①の様子を伺っている②！",
                                           "早く魔物を倒して③！", "①を守って③！"};
constexpr const char* kGuardedIdle[] = {"①は大丈夫④。思う存分戦って③！", "■に守られているだけじゃない②。",
                                        "①に構わず敵に集中して③。"};
constexpr const char* kGuardReply[] = {"分かった②。でも、気をつけて③。", "危なくなったら逃げて③。",
                                       "大丈夫な⑭？無理だけはしないで③。"};
constexpr const char* kDisheartenedBabble[] = {"××××"};
constexpr const char* kGuardBabble[] = {"▲○☆↓？！"};

template <size_t N>
constexpr LineGroup Group(const char* const (&lines)[N]) {
    return {lines, static_cast<int>(N)};
}

// start + rand() % size over the group: a speaker who does not speak draws
// from the one line of symbols.
const char* Draw(const LineGroup& group) { return group.lines[Rand() % group.size]; }

std::string gNamedLine;

// The line with every mark replaced by the character's name, cut to the
// named-line buffer at a character boundary.
const char* WithNameGiven(const char* line, const char* mark, std::string_view name) {
    const std::string_view text(line), m(mark);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, m.size(), m) == 0) {
            out.append(name);
            i += m.size();
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size() ? 2 : 1;
        out.append(text.substr(i, n));
        i += n;
    }
    if (out.size() >= kNamedLineSize) {
        size_t keep = 0;
        for (size_t i = 0; i < out.size();) {
            const auto c = static_cast<unsigned char>(out[i]);
            const size_t n = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
            if (i + n >= kNamedLineSize) break;
            i += n;
            keep = i;
        }
        out.resize(keep);
    }
    gNamedLine = std::move(out);
    return gNamedLine.c_str();
}

const char* WithName(const char* line, const char* mark, const CharaRecord* named) {
    return WithNameGiven(line, mark, named ? Cp932FieldText(named->personalName, kCharaNameSize) : std::string_view());
}

// A babbling line: the speaker's manner of speech turns it into symbols.
const char* Babble(const char* line, int* expand) {
    *expand = 1;
    return line;
}
const char* Exact(const char* line, int* expand) {
    *expand = 0;
    return line;
}

bool LowHp(const CharaRecord* rec) { return Hp(rec) * 3 < MaxHp(rec); }

LineGroup DisheartenedGroup(const CharaRecord* s, bool defensive) {
    const bool low = LowHp(s), fierce = (Traits(s) & TRAIT_FIERCE) != 0, bold = (Traits2(s) & kSecondTraitBold) != 0;
    if (low) {
        if (!fierce) return defensive ? Group(kDefendLowTimid) : Group(kLeaveLowTimid);
        return defensive ? Group(kDefendLowFierce) : Group(kLeaveLowFierce);
    }
    if (bold) return defensive ? Group(kDefendBold) : Group(kLeaveBold);
    return defensive ? Group(kDefendPlain) : Group(kLeavePlain);
}

// --- The balloon -----------------------------------------------------------------------

// The balloon task's and the direct display's requests and texts: the
// window reads them until it closes, so they live here rather than on a
// stack.
MessageRequest gBubbleMessage{};
MessageRequest gDirectMessage{};
char gBubbleText[512];
char gDirectText[512];
int gBubbleDone = 0;

void CopyText(char (&to)[512], const char* text) {
    std::snprintf(to, sizeof to, "%s", text ? text : "");
}

// A line the chooser put a character's name into (it lives in the named-line
// buffer).
bool HoldsName(const char* line) { return line && line == gNamedLine.c_str(); }

// The shown text: the line in the speaker's manner of speech, or exactly,
// broken at its phrases where the speaker's words or a name would make the
// balloon cut a word; a line that holds neither is left to the balloon's
// wrap.
void ExpandInto(char (&to)[512], const CharaRecord* speaker, const char* line, int expand) {
    const std::string given = line ? line : "";
    std::string said = given;
    if (expand) {
        const char* spoken = SpeechTextFor(speaker, line);
        said = spoken ? spoken : "";
        FreeSpeechText();
    }
    if (said == given && !HoldsName(line)) {
        CopyText(to, said.c_str());
        return;
    }
    CopyText(to, LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {GetSpeechWord(1, kLeaderNameMark), SpeakerSelfWord(speaker)})
                     .c_str());
}

void SpeechBubbleTask(void* argument) {
    auto* request = static_cast<BattleSpeechRequest*>(argument);
    int expand = 0;
    const char* line = ChooseSpeechLine(request->situation, request->speaker, request->other, &expand);
    if (!line) return;
    const CharaRecord* speaker = request->speaker;
    int anchor = request->anchor;
    if (request->situation == SPEECH_NOTHING_HERE && !Speaks(speaker)) {
        speaker = GetRosterChara(0);
        anchor = 0;
    }
    ExpandInto(gBubbleText, speaker, line, expand);
    gBubbleDone = 1;
    InitMessageRequest(&gBubbleMessage, kBalloonLayout, anchor + 1, MESSAGE_SIZE_AUTO, gBubbleText,
                       request->waitMode, request->timeout, 1, &gBubbleDone);
    ShowMessage(&gBubbleMessage);
    for (;;) {
        if (request->stopRequest == 1) gBubbleDone = 0;
        if (gBubbleDone == 0) break;
        WaitFrames(1);
    }
    request->busy = 0;
}

void EndSpeechBubble(void* argument) {
    static_cast<BattleSpeechRequest*>(argument)->busy = 0;
    gSpeechTaskRunning = 0;
}

// A balloon is up: the new line is drawn in it in place.
void ShowSpeechNow(BattleSpeechRequest* request) {
    int expand = 0;
    const char* line = ChooseSpeechLine(request->situation, request->speaker, request->other, &expand);
    if (!line) return;
    ExpandInto(gDirectText, request->speaker, line, expand);
    InitMessageRequest(&gDirectMessage, kBalloonLayout, request->anchor + 1, MESSAGE_SIZE_AUTO, gDirectText,
                       request->waitMode, request->timeout, 1, &request->busy);
    ShowMessage(&gDirectMessage);
}

// The line of a chatter operation in the unit's manner of speech.
void SayAs(const CharaRecord* speaker, const char* line, int anchor) {
    if (!BattleDraws()) return;
    char text[512];
    ExpandInto(text, speaker, line, 1);
    ShowChatterLine(text, anchor);
}

// The unit's place in the party's side list, -1 when it is not listed.
int ListPosition(int unit) {
    for (int n = 0; n < kSideUnitCount; ++n)
        if (SideListEntry(0, n) == unit) return n;
    return -1;
}

bool Held(int u) { return UnitHasCondition(u, COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM); }

// The two opening passes: a listed member of the given mood, drawn among
// them, says its line when the opponents' average level is above its own.
template <typename Mood>
void OpeningPass(Mood mood, const char* line) {
    if (!(Rand() % 10 < 4)) return;
    int candidates[kSideUnitCount];
    int positions[kSideUnitCount];
    int count = 0;
    for (int n = 0; n < kSideUnitCount; ++n) {
        const int u = SideListEntry(0, n);
        if (u == kNoUnit || !UnitChara(u) || !mood(u)) continue;
        candidates[count] = u;
        positions[count++] = n;
    }
    if (count == 0) return;
    const int pick = Rand() % count;
    const int u = candidates[pick];
    if (Held(u)) return;
    int sum = 0, counted = 0;
    for (int o = kFirstOpponentUnit; o < kFirstExtraUnit; ++o) {
        if (IsUnitSlotEmpty(o) || !Unit(o).active) continue;
        sum += UnitLevel(o);
        ++counted;
    }
    if (counted == 0 || sum / counted <= UnitLevel(u)) return;
    SayAs(UnitChara(u), line, positions[pick]);
}

const char* const kLoreWeak[11] = {
    "▲は火に弱い②！", "▲には冷気が有効④！", "▲には電撃が効果的④！", "▲は聖なる武器に弱い②！",
    "▲は銀製の武器が苦手④！", "▲は鉄を嫌っている②！", "▲にはブーメランが有効④！", "▲は飛び道具に弱い②！",
    "▲は鞭が苦手④！", "▲には魔力も何もない武器が有効④！", "▲には魔法で鍛えられた武器が効果的④！"};
const char* const kLoreStrong[11] = {
    "▲は火に強い②！", "▲は冷気に耐性がある②！", "▲に電撃は効き難いん④！", "▲は聖なる武器に耐性がある②！",
    "▲は銀製の武器に耐性がある②！", "▲には鉄製の武器は効果が薄い②！", "▲にはブーメランはあまり効果がないん④！",
    "▲は飛び道具に強い②！", "▲には鞭はあまり有効でない②！", "▲は通常の武器では倒し難い②！",
    "▲には魔法で鍛えられた武器では効果が薄い④！"};

// A complaint: the line when the unit speaks, else the fixed symbols.
void Complain(int unit, int anchor, const char* line) {
    if (!BattleDraws()) return;
    const CharaRecord* rec = UnitChara(unit);
    if (!rec) return;
    if (Speaks(rec))
        SayAs(rec, line, anchor);
    else
        ShowChatterLine("×××××××", anchor);
}

}  // namespace

const char* ChooseSpeechLine(int situation, const CharaRecord* s, const CharaRecord* other, int* expand) {
    int ignored = 0;
    if (!expand) expand = &ignored;
    if (!s) return nullptr;
    const bool speaks = Speaks(s);
    const uint8_t t = Traits(s), t2 = Traits2(s);
    switch (situation) {
    case SPEECH_CALL_FOR_HELP:
        if (t2 & kSecondTraitBold) return nullptr;
        return Babble((t & TRAIT_SPEECH_10) ? "魔法で援護して③！" : "敵を倒して③！", expand);
    case SPEECH_THANKS_MARKED:
        if (!(t & TRAIT_SPEECH_10)) return nullptr;
        return speaks ? Babble("助かった②。ありがとう。", expand) : Exact("♪♪♪♪♪♪♪", expand);
    case SPEECH_RESCUE:
        if (t & TRAIT_TAKES_OTHER_SEX) return nullptr;
        return Babble((t2 & kSecondTraitBold) ? "①が倒す②！" : "援護する②！", expand);
    case SPEECH_URGE_DEFENDER:
        if (!(t & TRAIT_FIERCE) || !(t2 & kSecondTraitBold)) return nullptr;
        return Babble("戦って③！", expand);
    case SPEECH_URGE_DYING:
        if (!(t & TRAIT_FIERCE) || !(t & TRAIT_SPEECH_10)) return nullptr;
        return Babble((t2 & kSecondTraitBold) ? "逃げて③！" : "逃げて③", expand);
    case SPEECH_NOTHING_HERE: return Babble("⑫。ここでは何も起きないみたい⑩。", expand);
    case SPEECH_VOW_TO_AVENGE:
        if (!(t & TRAIT_FIERCE) || !speaks) return nullptr;
        return Babble(WithName("●の仇は①がとる②！", "●", other), expand);
    case SPEECH_LAMENT:
        if ((t & TRAIT_FIERCE) || !speaks) return nullptr;
        return Babble(WithName("●がやられるなんて…。", "●", other), expand);
    case SPEECH_THANKS_FOR_AID:
        return speaks ? Babble("ありがとう。助かる②！", expand) : Exact("♪♪♪♪♪♪♪", expand);
    case SPEECH_FRIENDLY_HIT:
        return speaks ? Babble("⑪！①は敵じゃない②！！", expand) : Exact("×××××××", expand);
    case SPEECH_LEFT_UNGUARDED: {
        if (t2 & kSecondTraitBold) return nullptr;
        if (!speaks) return Exact("×××××××", expand);
        const bool sisterly = other && other->templ.family == kFamilySisterly;
        return Babble(WithName(sisterly ? "●⑥！こっちの敵も倒して③！" : "●！こっちの敵も倒して③！", "●", other),
                      expand);
    }
    case SPEECH_NOT_HEALED: {
        // Only a speaker below 30 % of its HP asks.
        if (!(Hp(s) * 10 < MaxHp(s) * 3)) return nullptr;
        if (!speaks) return Exact("×××××××", expand);
        const bool sisterly = other && other->templ.family == kFamilySisterly;
        return Babble(WithName(sisterly ? "●⑥！①も回復して③！" : "●！①も回復して③！", "●", other), expand);
    }
    case SPEECH_DISHEARTENED:
    case SPEECH_DISHEARTENED_ALT:
        if (!speaks) return Exact(Draw(Group(kDisheartenedBabble)), expand);
        return Babble(Draw(DisheartenedGroup(s, situation == SPEECH_DISHEARTENED_ALT)), expand);
    case SPEECH_GUARDED_ENGAGED:
        if (!(t & TRAIT_TAKES_OTHER_SEX)) return nullptr;
        if (!speaks) return Exact(Draw(Group(kGuardBabble)), expand);
        return Babble(Draw(Group(kGuardedEngaged)), expand);
    case SPEECH_GUARDED_IDLE: {
        if (t & TRAIT_TAKES_OTHER_SEX) return nullptr;
        if (!speaks) return Exact(Draw(Group(kGuardBabble)), expand);
        const char* line = Draw(Group(kGuardedIdle));
        return Babble(std::strstr(line, "■") ? WithName(line, "■", other) : line, expand);
    }
    case SPEECH_GUARD_REPLY:
        if (!speaks) return Exact(Draw(Group(kGuardBabble)), expand);
        return Babble(Draw(Group(kGuardReply)), expand);
    default: return nullptr;
    }
}

int HasSpeechLine(const BattleSpeechRequest& request) {
    int expand = 0;
    return ChooseSpeechLine(request.situation, request.speaker, request.other, &expand) ? 1 : 0;
}

int RequestBattleSpeech(BattleSpeechRequest* request) {
    if (!HasSpeechLine(*request)) return 0;
    if (!BattleDraws()) {
        // Nothing is shown: the line is over as soon as it was asked for.
        request->busy = 0;
        return 1;
    }
    if (gSpeechTaskRunning) {
        ShowSpeechNow(request);
        return 1;
    }
    // Running from before the spawn until the task's exit, so that a request
    // in between replaces the text instead of starting a second balloon.
    gSpeechTaskRunning = 1;
    if (!SpawnTask(SpeechBubbleTask, request, EndSpeechBubble, request)) {
        gSpeechTaskRunning = 0;
        request->busy = 0;
        return 0;
    }
    if (IsInsideTask()) BattleWait(1);
    return 1;
}

int32_t BattleSpeechTimeout() { return gGame.battleMessageSpeed != 0 ? kSpeechTimeout : 0; }

int IsBattleSpeechBusy() { return gBattleSpeech.busy != 0 ? 1 : 0; }
const CharaRecord* BattleSpeechSpeaker() { return gBattleSpeech.speaker; }
void StopBattleSpeech() { gBattleSpeech.stopRequest = 1; }

void ResetBattleSpeech() {
    if (gSpeechTaskRunning)
        gBattleSpeech.stopRequest = 1;
    else
        gBattleSpeech = BattleSpeechRequest{};
}

void ShowChatterLine(const char* text, int anchor) {
    if (!text || !BattleDraws()) return;
    SetPointerWaitClick();
    MessageRequest request{};
    int done = 1;
    InitMessageRequest(&request, kBalloonLayout, anchor + 1, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_TIMEOUT,
                       BattleSpeechTimeout(), 0, &done);
    ShowMessage(&request);
    // A balloon already up keeps its own request: then the wait ends when
    // the window closes.
    while (done != 0 && gMessageWindowOpen && IsInsideTask()) WaitFrames(1);
    SetPointerNormal();
}

void SayOpeningWorry() {
    OpeningPass([](int u) { return UnitMorale(u) <= 50 && !(UnitTraits(u) & TRAIT_FIERCE); }, "勝てる気がしない②。");
}

void SayOpeningResolve() {
    OpeningPass([](int u) { return UnitMorale(u) >= 150 && (UnitTraits(u) & TRAIT_FIERCE); },
                "ここで負けるわけにはいかない②。");
}

void SayCastingLine(int unit) {
    const int n = ListPosition(unit);
    if (n < 0) return;
    SayAs(UnitChara(unit), "空を渡りし優しき風よ、私達に力を…。", n);
}

void SayLoreHint(int unit, int topic, const char* name) {
    const char* line = nullptr;
    if (topic >= 0 && topic <= 10) line = kLoreWeak[topic];
    if (topic >= 16 && topic <= 26) line = kLoreStrong[topic - 16];
    if (!line || !UnitChara(unit)) return;
    const std::string named(WithNameGiven(line, "▲", name ? std::string_view(name) : std::string_view()));
    SayAs(UnitChara(unit), named.c_str(), unit);
}

void SayRallyingLine(int unit) {
    if (UnitChara(unit)) SayAs(UnitChara(unit), "頑張って③！", unit);
}

void SayRearComplaint(int unit, int anchor) { Complain(unit, anchor, "⑳⑥は後ろで控えているだけな⑭？"); }
void SayWoundedAttackComplaint(int unit, int anchor) { Complain(unit, anchor, "⑪！少しは休ませて欲しい②。"); }
void SayUnwantedDefenceComplaint(int unit, int anchor) { Complain(unit, anchor, "①はまだ戦える②！"); }
