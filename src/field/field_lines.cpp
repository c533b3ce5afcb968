/*
 * Shows the field's narration strips, the party members' speech bubbles and the story narration,
 * each waiting frame by frame inside a task. In texts with ●, a name is put in through a heap
 * copy. Member lines pass through SpeechTextFor and then LaidOutForMessage, which keeps the
 * leader's name, any key name and the speaker's self word whole. The Pick functions choose the
 * slot of an able member by highest HP or insight, or at random. The Say functions give the chosen
 * slot a line, often one of several random forms, or symbols for a member who cannot speak.
 */
#include "field/field_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/message_window.h"
#include "ui/mouse_pointer.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"
#include "ui/text_marks.h"

namespace {

constexpr int kVkLeftButton = 1;
constexpr int kVkEnter = 13;
constexpr int kModeMouseOnly = 0;
constexpr int kModeKeysOnly = 1;
constexpr int kModeKeysAndMouse = 2;
// A member with any of these conditions is not able; paralysis, seal and poison are not among
// them.
constexpr uint16_t kUnableConditions = COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM;
// Frames per line for gGame.messageSpeed 1-4, e.g. 60 at speed 2. Speed 0 or any value out of
// range gives 0, which the callers treat as waiting for confirmation.
constexpr int kLineFrames[] = {0, 90, 60, 30, 15};
constexpr int kStoryLayout = 3;

int LineFrames() {
    const int speed = gGame.messageSpeed;
    return speed >= 1 && speed <= 4 ? kLineFrames[speed] : 0;
}

std::string NameOf(const CharaRecord* rec) {
    // The name field may lack a terminator, so strnlen stops at kCharaNameSize; null gives an
    // empty name.
    if (!rec) return {};
    return std::string(rec->personalName, strnlen(rec->personalName, kCharaNameSize));
}

// The name ⑳ stands for.
std::string LeaderName() { return GetSpeechWord(1, kLeaderNameMark); }

// Every ● of the text replaced by the name.
std::string WithName(const char* text, const std::string& name) {
    // ReplaceMarkInText takes the heap pointer by address so it can put in a new buffer; the final
    // buffer is copied out and freed with delete[].
    char* heap = NewHeapText(text ? text : "");
    ReplaceMarkInText(std::strlen(heap), &heap, "●", name.c_str());
    std::string out(heap);
    delete[] heap;
    return out;
}

// The strip for `frames` frames (0: until confirmed), a confirmation ending
// it early.
void StripWait(const char* text, int frames) {
    SetPointerWaitClick();
    ShowTitleStripLow(text, frames == 0 ? 1 : 0);
    // Outside a task the strip opens and closes at once, with no wait.
    if (IsInsideTask()) {
        WaitFrames(1);
        // n starts at 1 after the first frame, so a timed strip lasts frames frames in all; an
        // untimed one loops until confirmed.
        for (int n = 1; frames == 0 || n < frames; ++n) {
            if (IsMessageConfirmKey()) break;
            WaitFrames(1);
        }
    }
    CloseTitleStrip();
    SetPointerNormal();
}

CharaRecord* MemberAt(int slot) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty) return nullptr;
    return rec;
}

bool Speaks(const CharaRecord* rec) { return rec && rec->templ.speechKind == SPEECH_SPEAKS; }

using Value = int (*)(const CharaRecord*);
int HpOf(const CharaRecord* r) { return r->curStats[STAT_HP]; }
int InsightOf(const CharaRecord* r) { return r->curStats[STAT_INSIGHT]; }

// The slot must hold a member who is able and, when a talker is wanted, who speaks.
bool Qualifies(int slot, bool talker) {
    const CharaRecord* rec = MemberAt(slot);
    return rec && IsAbleMember(rec) && (!talker || Speaks(rec));
}

// Only a strictly greater value replaces the best, so ties keep the lowest slot; -1 when no slot
// qualifies.
int HighestBy(Value value, bool talker) {
    int best = -1;
    int bestValue = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        if (!Qualifies(slot, talker)) continue;
        const int v = value(MemberAt(slot));
        if (best < 0 || v > bestValue) {
            best = slot;
            bestValue = v;
        }
    }
    return best;
}

int RandomQualifying(bool talker) {
    bool any = false;
    for (int slot = 0; slot < kPartySlotCount; ++slot) any = any || Qualifies(slot, talker);
    const int count = CountPartyMembers();
    if (!any || count <= 0) return -1;
    // Draws among the slots below the member count, again and again, until one qualifies.
    for (;;) {
        const int slot = Rand() % count;
        if (Qualifies(slot, talker)) return slot;
    }
}

int HighestOrRandom(Value value, bool talker) {
    // About 70 calls in 100 (Rand() % 100 of 30 or more) take the best member, the rest a random
    // qualifying one.
    if (Rand() % 100 >= 30) return HighestBy(value, talker);
    return RandomQualifying(talker);
}

// The line through the member's manner of speech. A member who cannot speak
// babbles instead (five to ten symbols): of `symbol` when the line has one for
// it, which then comes first when it means something (a chest, a direction),
// else of the line itself.
// `name`: a name the line holds (a key's), kept whole by the layout.
void Say(int slot, const char* text, const char* symbol, const std::string& name = {}) {
    const CharaRecord* rec = MemberAt(slot);
    if (!rec || !text) return;
    // A speaker uses the text. A non-speaker uses the symbol when there is one, else the text;
    // either then goes through SpeechTextFor.
    const char* source = Speaks(rec) || !symbol ? text : symbol;
    const char* spoken = SpeechTextFor(rec, source);
    // Copied before FreeSpeechText releases it; a null result keeps the source unchanged.
    const std::string line = spoken ? spoken : source;
    FreeSpeechText();
    ShowMemberSpeech(LaidOutForMessage(line, MESSAGE_SIZE_AUTO, {LeaderName(), name, SpeakerSelfWord(rec)}).c_str(), slot,
                     1);
}

// The same, but a member who cannot speak shows `shown` as it is.
void SayOrShow(int slot, const char* text, const char* shown) {
    const CharaRecord* rec = MemberAt(slot);
    if (!rec || !text) return;
    if (Speaks(rec))
        Say(slot, text, nullptr);
    else
        ShowMemberSpeech(shown, slot, 1);
}

// A story line with the hero's name for every ●, broken at its phrases
// where the name would make the window cut a word.
void ShowHeroNarration(const char* text) {
    // The hero is roster entry 0; the name also goes to the layout so it is not broken across
    // lines.
    const std::string name = NameOf(GetRosterChara(0));
    ShowStoryNarration(LaidOutForMessage(WithName(text, name), MESSAGE_SIZE_AUTO, {name}).c_str());
}

bool Coin() { return (Rand() & 1) != 0; }

const char* const kDirectionNames[4] = {"西", "北", "東", "南"};
const char* const kDirectionArrows[4] = {"←", "↑", "→", "↓"};
const char* const kSiteNames[5] = {"町", "迷宮", "洞窟", "遺跡", "塔"};

}  // namespace

int IsMessageConfirmKey() {
    const bool left = IsKeyPressed(kVkLeftButton);
    const bool enter = IsKeyPressed(kVkEnter);
    switch (gGame.inputMode) {
    // Mode 2 accepts either input; an unknown mode accepts none.
    case kModeMouseOnly: return left ? 1 : 0;
    case kModeKeysOnly: return enter ? 1 : 0;
    case kModeKeysAndMouse: return left || enter ? 1 : 0;
    default: return 0;
    }
}

void ShowFieldNarration(const char* text, int forceWait) {
    // forceWait keeps the strip up until confirmed, whatever the speed.
    StripWait(text ? text : "", forceWait ? 0 : LineFrames());
}

void ShowNamedNarration(const char* text, const char* name) {
    ShowFieldNarration(WithName(text, name ? name : "").c_str(), 0);
}

void ShowNumberNarration(const char* before, const char* after, int number, const char* name) {
    const std::string text = std::string(before ? before : "") + std::to_string(number) + (after ? after : "");
    ShowFieldNarration(WithName(text.c_str(), name ? name : "").c_str(), 0);
}

void ShowDamageLine(const CharaRecord* member, int amount) {
    const std::string text = "●は" + std::to_string(amount) + "のダメージ！";
    ShowFieldNarration(WithName(text.c_str(), NameOf(member)).c_str(), 0);
}

void ShowConditionLine(const CharaRecord* member, int conditionBit) {
    const char* text = nullptr;
    // Only the listed single bits have a line; any other value, combined bits included, shows
    // nothing.
    switch (conditionBit) {
    case COND_SEAL: text = "●は呪文が言えない！"; break;
    case COND_POISON: text = "●は病毒状態である。"; break;
    case COND_CHARM: text = "●は魅了されている。"; break;
    case COND_DRUNK: text = "●は泥酔している。"; break;
    case COND_PANIC: text = "●は恐慌状態である。"; break;
    case COND_PARALYSIS:
    case COND_STONE: text = "●は動けない。"; break;
    case COND_SLEEP: text = "●は眠っている。"; break;
    default: return;
    }
    ShowFieldNarration(WithName(text, NameOf(member)).c_str(), 0);
}

void ShowRejoinLine(const CharaRecord* member, int brokeThrough) {
    ShowFieldNarration(
        WithName(brokeThrough ? "●も切り抜けて来た！" : "●が戻って来た。", NameOf(member)).c_str(), 0);
}

// Always waits for confirmation.
void ShowLetterArrivalLine() { ShowFieldNarration("ファルコンから手紙を受け取った。", 1); }

void ShowMemberSpeech(const char* text, int partySlot, int timed) {
    if (!text || !IsInsideTask()) return;
    int layout = 2;
    // Slots 0-4 speak from the party bar with anchor slot + 1 and layout 0 while the bar is in
    // stats mode. Other values use layout 2 with anchor slot - 4, so slot 5 gives anchor 1.
    int anchor = partySlot - 4;
    if (partySlot >= 0 && partySlot <= 4) {
        layout = IsPartyBarStats() ? 0 : 1;
        anchor = partySlot + 1;
    }
    // Untimed, or at message speed 0, the window waits for confirmation. Otherwise it is kept open
    // for the speed's frames or until a confirm key, and then let go.
    const int frames = timed ? LineFrames() : 0;
    int done = 0;
    MessageRequest req;
    if (frames == 0) {
        InitMessageRequest(&req, layout, anchor, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 0, &done);
        ShowMessage(&req);
    } else {
        InitMessageRequest(&req, layout, anchor, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_KEEP_OPEN, 0, 1, &done);
        ShowMessage(&req);
        for (int n = 0; n < frames && gMessageWindowOpen; ++n) {
            WaitFrames(1);
            if (IsMessageConfirmKey()) break;
        }
        // Clearing keepOpen lets the window close; the loop below waits until it has.
        req.keepOpen = 0;
    }
    while (gMessageWindowOpen) WaitFrames(1);
}

void ShowStoryNarration(const char* text) {
    if (!text || !IsInsideTask()) return;
    int done = 0;
    MessageRequest req;
    InitMessageRequest(&req, kStoryLayout, 0, MESSAGE_SIZE_AUTO, text, MESSAGE_WAIT_CONFIRM, 0, 0, &done);
    ShowMessage(&req);
    while (gMessageWindowOpen) WaitFrames(1);
}

void WaitMessageBySpeed(const char* text) { StripWait(text ? text : "", GetMessageWaitFrames()); }

int IsAbleMember(const CharaRecord* member) {
    return member && (member->conditions & kUnableConditions) == 0 ? 1 : 0;
}

int PickSturdySpeaker() { return HighestOrRandom(HpOf, false); }
int PickSturdyTalker() { return HighestOrRandom(HpOf, true); }
int PickInsightfulSpeaker() { return HighestOrRandom(InsightOf, false); }
int PickMostInsightful() { return HighestBy(InsightOf, false); }
int PickAnySpeaker() { return RandomQualifying(false); }
int PickAnyTalker() { return RandomQualifying(true); }

void SaySomethingNear(int slot, int direction) {
    // Directions 0-3 index both the name and the arrow tables; a member who cannot speak babbles
    // with the arrow.
    if (direction < 0 || direction > 3) return;
    const char* forms[4] = {"%sに何かいそうだ②。", "%sの方で何か動いた②！", "%sの方で物音がした②！",
                            "%sの方角に何かいるみたい④。"};
    char text[96];
    // snprintf cuts the line at 95 bytes if it would be longer.
    std::snprintf(text, sizeof text, forms[Rand() % 4], kDirectionNames[direction]);
    Say(slot, text, kDirectionArrows[direction]);
}

void SayFoundSite(int slot, int siteKind) {
    if (siteKind < 0 || siteKind > 4) return;
    const char* forms[3] = {"こんな所に%sがある②！", "⑫！%sを発見した②！", "⑬、%sを見つけた②！"};
    char text[96];
    std::snprintf(text, sizeof text, forms[Rand() % 3], kSiteNames[siteKind]);
    Say(slot, text, nullptr);
}

int FoundSiteKindOfDungeon(int dungeonKind) {
    // A dungeon of kind 0 (or 255) is named a 迷宮, and is told as one: the
    // line must not call it a cave.
    switch (dungeonKind) {
    // The result indexes kSiteNames: kind 1 gives entry 3, kind 4 entry 4, kinds 2 and 3 entry 2,
    // and every other kind entry 1.
    case 1: return 3;
    case 4: return 4;
    case 2:
    case 3: return 2;
    default: return 1;
    }
}

void SayFoundPit(int slot) { Say(slot, Coin() ? "⑪！落とし穴だ②！" : "落とし穴を見つけた②。", "×"); }
void SayFoundTrap(int slot) { Say(slot, Coin() ? "⑫！罠⑩！" : "罠を見つけた②。", "×"); }
void SayLabyrinthEntrance(int slot) { Say(slot, "どうやら迷宮の入口らしい②！", nullptr); }

void SayFoundChest(int slot) {
    const char* forms[3] = {"こんな所に宝箱がある②！", "⑫！宝箱だ②！", "⑬、宝箱を見つけた②！"};
    Say(slot, forms[Rand() % 3], "＄");
}

void SayFellInPit(int slot) { Say(slot, Coin() ? "⑪！落とし穴から落ちた②！" : "⑫！落とし穴だった⑭！？", "×"); }
void SayWentDownHole(int slot, int byChoice) { Say(slot, byChoice ? "穴を降りた②。" : "⑪！穴に落ちた②！", nullptr); }
void SayTrapSprung(int slot) { Say(slot, Coin() ? "⑫！罠を踏んだ②！" : "⑪！罠にかかってしまった②！", "×"); }

void SayTrapKind(int slot, int kind) {
    const char* texts[5] = {"仕掛け矢が飛んできた②！", "毒矢が飛んできた②！", "警報が鳴り出した②！",
                            "爆薬が仕掛けてあった②！", "毒ガスが吹き出した②！"};
    if (kind < 0 || kind > 4) return;
    Say(slot, texts[kind], "×");
}

void SayNoHarm(int slot) { Say(slot, "誰にも被害はなかった②。", "♪♪♪♪♪♪♪"); }
void SayWarpPoint(int slot) { Say(slot, "ワープ・ポイントに踏み込んだ②！", "◎"); }
void SayWarpToTake(int slot) { Say(slot, "このワープを踏めばいい②！", nullptr); }
void SayWarpToAvoid(int slot) { Say(slot, "このワープを踏んではだめ④！", nullptr); }
void SayWarpOnward(int slot) { Say(slot, "このワープで先へ行ける②！", nullptr); }
void SayWarpBack(int slot) { Say(slot, "帰りのワープ④！", nullptr); }

void SayEnemyRevealed(int slot) {
    const char* forms[3] = {"⑪！敵だった②！", "⑫！", "敵だ②！"};
    Say(slot, forms[Rand() % 3], "×");
}

void SayWayOpened(int slot, int road) { Say(slot, road ? "道が現れた②！" : "壁が崩れ落ちた②！", nullptr); }

void SaySleepAmbush(int slot) { Say(slot, Coin() ? "奇襲④！！" : "寝てる場合じゃない②！！奇襲④～！！", "×"); }
void SaySurprise(int slot) { Say(slot, Coin() ? "奇襲④！！" : "⑪！奇襲だ②！！", "×"); }
void SayEnemy(int slot) { Say(slot, Coin() ? "敵だ②！" : "敵が現れた②！", "×"); }

void SaySameOnesAgain(int slot, int memberCount) {
    const bool coin = Coin();
    // A count above one picks the plural forms.
    if (memberCount > 1)
        Say(slot, coin ? "さっきの奴らだ②。" : "⑫、またあいつらな⑭。", "×");
    else
        Say(slot, coin ? "さっきの奴だ②。" : "⑫、またあいつな⑭。", "×");
}

void SayPursuer(int slot) { Say(slot, Coin() ? "追いかけて来た②！" : "⑪！しつこい敵だ②。", "×"); }
void SayEncounter(int slot) { Say(slot, Coin() ? "敵じゃないみたいだ②。" : "何かに遭遇した②！", nullptr); }
void SayWakeUp(int slot) { Say(slot, "早く起きて③！", nullptr); }
void SayLeaving(int slot) { SayOrShow(slot, "①は出ていく②！", "×××××××"); }

void SayLeavingBecauseOf(int slot, const char* name) {
    const std::string text = WithName("もう●とは一緒にいたくないから、①は出ていく②！", name ? name : "");
    SayOrShow(slot, text.c_str(), "×××××××");
}

void AskCompanionAlong(int slot, const char* name) {
    const std::string text =
        WithName("①はもう⑳について行けない②。●も①と一緒に来てほしい②。", name ? name : "");
    Say(slot, text.c_str(), nullptr);
}

void SayGoingAlong(int slot) { Say(slot, "それもいい考え⑩。①はついて行く②！", nullptr); }
void SayRefusingToGo(int slot) { Say(slot, "①、いや④！", nullptr); }

void SayLockedDoor(const char* keyName) {
    // Outside keys-only mode, every key state is reset before the line.
    if (gGame.inputMode != kModeKeysOnly) ResetAllKeys();
    const int slot = PickAnyTalker();
    // The key name also goes to the layout so it stays whole; without a talker no line is said.
    if (slot >= 0) Say(slot, (std::string(keyName ? keyName : "") + "の錠が下りている②。").c_str(), nullptr, keyName ? keyName : "");
}

void SayDoorOpened(const char* keyName) {
    const int slot = PickAnyTalker();
    if (slot >= 0) Say(slot, (std::string(keyName ? keyName : "") + "の鍵で扉が開いた②！").c_str(), nullptr, keyName ? keyName : "");
}

void NarrateTearThrown() {
    // The \r\n splits the narration into two lines within one window.
    ShowHeroNarration(
        "●が、リネアの涙を放ると、それは地面に溶け込むように消えていった。\r\n"
        "しばらくすると、そのあたりの地面が、七色に輝きはじめた。");
}

void NarrateRainbowBridge() {
    ShowStoryNarration("そして、気がつくとそこから対岸までの間に美しい虹の橋が架かっていた。");
}

void NarrateHiddenTownGate() {
    ShowHeroNarration("●が、リオネスの宝石を地面に置くと、それまで何もなかった場所がまぶしい光でいっぱいになった。");
    ShowHeroNarration("光がおさまり、あまりのまぶしさに顔をそむけていた●が振向くと、そこには見たこともない町の門があった。");
}
