/*
 * Turns numbered battle messages into lines with the unit's name put in place of the mark, and
 * routes each line either to the queue or straight to the text log and transcript. Every post
 * function first checks gTaskRunning: while it is set they only append to gQueue, and otherwise
 * they format and emit at once. Outside the task they skip all formatting when neither a
 * transcript nor the text log is open. StartBattleMessageTask stores the caller's stop flag and
 * spawns MessageTask, which handles the head of the queue through ShowBattleMessageLine;
 * MessageTaskExit resets the shared flags when the task ends. Use lines are built at posting time,
 * so a queued entry holds its own copy of the item text.
 */
#include "battle/battle_messages.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "battle/battle_kind.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "ui/mouse_pointer.h"

namespace {

// Null unless SetBattleTranscript set it; nothing here frees the string, so the caller must keep
// it alive while it is set.
std::string* gTranscript = nullptr;

// A queued message: its kind and arguments; a use keeps its line, made when
// it was posted (the item's name may not outlive the action).
struct QueuedMessage {
    int kind;
    int unit;
    int value1;
    int value2;
    // Holds the prebuilt use line for MSG_USE entries and the whole text for kLineKind entries; it
    // is empty for every other kind.
    std::string useLine;
};
std::deque<QueuedMessage> gQueue;
// Set only after a successful spawn in StartBattleMessageTask and cleared in MessageTaskExit;
// while it is set, every post goes to the queue instead of the log.
int gTaskRunning = 0;
// Set while the task formats and shows the head; IsBattleMessageQueueIdle also checks it, so the
// queue reads busy while a line is on screen even if ClearBattleMessages emptied the queue
// meanwhile.
int gShowing = 0;

// Windows virtual-key codes for the left mouse button and Enter, passed to the input manager.
constexpr int kVkLeftButton = 1;
constexpr int kVkEnter = 13;
// Byte limit of a use line; BuildUseLine also caps how much of the verb it reads at this length.
constexpr size_t kUseLineMax = 127;
// Negative, so it cannot clash with any BattleMessageKind value, all of which are 0 or more.
constexpr int kLineKind = -1;  // a queued finished line

// sizeof minus 1 gives the mark's byte length without the terminator.
constexpr char kMark[] = "●";

// Replaces only the first mark; a text without one is returned unchanged, and a unit with no
// record puts in an empty name.
std::string WithName(const char* text, int unit) {
    std::string out(text);
    const size_t at = out.find(kMark);
    if (at != std::string::npos) out.replace(at, sizeof(kMark) - 1, BattleUnitName(unit));
    return out;
}

// Joins the two parts around the decimal number before naming, e.g. ("●は", 25, "のダメージ！") becomes
// "●は25のダメージ！" with the name then put in.
std::string WithNumber(const char* first, int number, const char* second, int unit) {
    std::string text = std::string(first) + std::to_string(number) + second;
    return WithName(text.c_str(), unit);
}

// Counts occupied slots below kFirstOpponentUnit; MSG_LEAVE uses it to choose between the singular
// and plural leave line.
int PartyMembersPresent() {
    int n = 0;
    for (int u = 0; u < kFirstOpponentUnit; ++u) n += IsUnitSlotEmpty(u) ? 0 : 1;
    return n;
}

// Drops empty lines, so kinds without text leave no trace; a transcript line is indented by two
// spaces.
void Emit(const std::string& line) {
    if (line.empty()) return;
    LogShownText("battle", line);
    if (gTranscript) {
        *gTranscript += "  ";
        *gTranscript += line;
        *gTranscript += '\n';
    }
}

}  // namespace

// Uses the personal name unless its first byte is 0, then the template name; strnlen keeps the
// copy within kCharaNameSize even without a terminator. Only units from kFirstExtraUnit up that
// have a clone source get the clone suffix.
std::string BattleUnitName(int unit) {
    const CharaRecord* rec = UnitChara(unit);
    if (!rec) return std::string();
    const char* name = rec->personalName[0] ? rec->personalName : rec->templ.name;
    std::string text(name, strnlen(name, kCharaNameSize));
    if (unit >= kFirstExtraUnit && Unit(unit).cloneSource != kNoUnit) text += "の分身";
    return text;
}

// Only the low 16 bits of value1 serve as an amount, and for kinds with a sub-code only its low
// byte picks the wording. An unknown kind or sub-code gives an empty line, which Emit and the task
// skip.
std::string FormatBattleMessage(int kind, int unit, int v1, int v2) {
    const int amount = v1 & 0xFFFF;
    switch (kind) {
    case MSG_ATTACK: return WithName("●の攻撃！", unit);
    case MSG_CRITICAL:
        if (IsOnPartyTeam(unit)) return WithName("●は致命的損傷", unit);
        // Party-team units always get the first line; for others, sub-code 1 picks the second
        // wording and any other sub-code the third.
        return WithName((v1 & 0xFF) == 1 ? "●の急所に命中" : "●へ会心の一撃", unit);
    case MSG_DAMAGE:
    case MSG_SPELL_DAMAGE: return WithNumber("●は", amount, "のダメージ！", unit);
    case MSG_EVADE: return WithName("●は、避けた！", unit);
    case MSG_CONDITION:
        // The sub-code is a single condition bit; only 2, 8, 16, 32 and 64 have lines.
        switch (v1 & 0xFF) {
        case 2: return WithName("●は毒がまわった！", unit);
        case 8: return WithName("●は泥酔した！", unit);
        case 16: return WithName("●は恐慌状態になった！", unit);
        case 32: return WithName("●は麻痺した！", unit);
        case 64: return WithName("●は眠った！", unit);
        default: return std::string();
        }
    case MSG_TO_ATTACK: return WithName("●は攻撃に転じた！", unit);
    case MSG_TO_DEFENCE: return WithName("●は防御にまわった！", unit);
    case MSG_LEAVE:
        // A nonzero low byte of value2, with value2 not -1, means the whole group left, and the
        // wording turns on whether exactly one member is present. Otherwise value1's low byte is
        // an exit side in the field record's north, west, east, south order, not the Direction
        // order.
        if ((v2 & 0xFF) && v2 != -1)
            return WithName(PartyMembersPresent() == 1 ? "●は立ち去った。" : "●達は立ち去った。", unit);
        switch (v1 & 0xFF) {
        case 0: return WithName("●は北へ逃げた。", unit);
        case 1: return WithName("●は西へ逃げた。", unit);
        case 2: return WithName("●は東へ逃げた。", unit);
        case 3: return WithName("●は南へ逃げた。", unit);
        default: return std::string();
        }
    // A value1 whose low byte is nonzero, other than -1, picks the vanish line; -1 (not given)
    // picks the fall line.
    case MSG_FALL: return WithName((v1 & 0xFF) && v1 != -1 ? "●は消えた！" : "●は倒れた！", unit);
    case MSG_SPLIT: return WithName("●は分裂した！", unit);
    case MSG_CALL_AID: {
        const CharaRecord* rec = UnitChara(unit);
        // The wording follows the template family; a unit with no record counts as family 0 and
        // gets the generic call for help.
        switch (rec ? rec->templ.family : 0) {
        case 2:
        case 3:
        case 7: return WithName("●は警戒音を発した！", unit);
        case 4:
        case 8:
        case 9:
        case 10: return WithName("●は奇声を発した！", unit);
        case 5:
        case 6:
        case 12: return WithName("●は遠吠えを放った！", unit);
        default: return WithName("●は助けを呼んだ！", unit);
        }
    }
    case MSG_CRY: return WithName("●は泣き出した！", unit);
    case MSG_CONDITION_SET:
    case MSG_CONDITION_CURED: {
        // Bits are tested from 128 down to 1, so when several changed together only the highest
        // one is reported; kSet and kCured follow the same order.
        static constexpr uint16_t kOrder[8] = {128, 64, 32, 16, 8, 4, 2, 1};
        static constexpr const char* kSet[8] = {"●は動けない。",       "●は眠っている。",   "●は動けない。",
                                                "●は恐慌状態である。", "●は泥酔している。", "●は魅了されている。",
                                                "●は病毒状態である。", "●は呪文が言えない！"};
        static constexpr const char* kCured[8] = {"●は呪縛を破った。",   "●は目を覚ました。",   "●の麻痺が治った。",
                                                  "●は正気に戻った。",   "●は正気に戻った。",   "●は魅了から覚めた。",
                                                  "●の毒がぬけた。",     "●の呪文封が解けた。"};
        const uint16_t before = static_cast<uint16_t>(v1);
        // value1 carries the bits from before the change, but the current bits are read here, so a
        // queued message compares against the conditions at the moment it is shown, not when it
        // was posted.
        const uint16_t now = UnitConditions(unit);
        for (int i = 0; i < 8; ++i) {
            const uint16_t bit = kOrder[i];
            if (kind == MSG_CONDITION_SET && !(before & bit) && (now & bit)) return WithName(kSet[i], unit);
            if (kind == MSG_CONDITION_CURED && (before & bit) && !(now & bit)) return WithName(kCured[i], unit);
        }
        return std::string();
    }
    case MSG_IN_SMOKE: return WithName("●は煙にまかれた。", unit);
    case MSG_SMOKE_CLEARED: return "煙がはれた。";
    case MSG_WARD_ENDED:
        switch (v1 & 0xFF) {
        case 0: return WithName("●の魔法盾は消えた。", unit);
        case 1: return WithName("●のメデは消えた。", unit);
        case 2: return WithName("●の空中浮遊の効力が切れた。", unit);
        default: return std::string();
        }
    case MSG_REPELLED: return WithName("●は魔法を退けた！", unit);
    case MSG_NO_EFFECT: return "効果がなかった。";
    case MSG_MP_LOST: return WithNumber("●は魔力が", amount, "減少！", unit);
    case MSG_HP_GAINED: return WithNumber("●は体力が", amount, "回復！", unit);
    case MSG_MP_GAINED: return WithNumber("●は魔力が", amount, "回復！", unit);
    case MSG_MORALE_UP: return WithName("●は士気が上がった！", unit);
    case MSG_MORALE_DOWN: return WithName("●は士気が下がった！", unit);
    case MSG_STRENGTH_UP: return WithName("●は腕力が上がった！", unit);
    case MSG_STRENGTH_DOWN: return WithName("●は腕力が下がった！", unit);
    case MSG_DEXTERITY_UP: return WithName("●は器用さが上がった！", unit);
    case MSG_DEXTERITY_DOWN: return WithName("●は器用さが下がった！", unit);
    case MSG_AGILITY_UP: return WithName("●は敏捷さが上がった！", unit);
    case MSG_AGILITY_DOWN: return WithName("●は敏捷さが下がった！", unit);
    case MSG_LEVITATING: return WithName("●は空中に浮かんだ！", unit);
    case MSG_SHIELD41: return WithName("●はコリキアで防御。", unit);
    case MSG_SHIELD42: return WithName("●はメリトで防御。", unit);
    case MSG_SHIELD43: return WithName("●はルナファで防御。", unit);
    case MSG_SPELL_SCREEN: return WithName("●はメデで呪術遮蔽。", unit);
    case MSG_DISGUISED: return WithName("●は姿を変えた！", unit);
    case MSG_CLONE_APPEARED: return WithName("●の分身が現れた！", unit);
    case MSG_MAGIC_SEALED: return "魔法が封じられた！";
    case MSG_TELEPORTED: return WithName("●は瞬間移動した！", unit);
    case MSG_TELEPORT_FAILED: return WithName("●は瞬間移動失敗！", unit);
    case MSG_HARP_STRING: return "ミュドルの竪琴の弦が切れた！";
    default: return std::string();
    }
}

void PostBattleMessage(int kind, int unit, int value1, int value2) {
    if (gTaskRunning) {
        // Only the raw arguments are queued, so names and condition texts are resolved when the
        // task shows the entry.
        gQueue.push_back(QueuedMessage{kind, unit, value1, value2, std::string()});
        return;
    }
    if (!gTranscript && !IsTextLogOpen()) return;  // nobody reads it
    Emit(FormatBattleMessage(kind, unit, value1, value2));
}

// The item name is read up to 19 bytes and the verb up to 127. A null or empty name drops the name
// and its particle, and a null verb leaves only the mark, particle and full stop. Example: "薬草"
// and "使った" give "●は薬草を使った。".
std::string BuildUseLine(const char* itemName, const char* useVerb) {
    std::string text = "●は";
    if (itemName && itemName[0]) text += std::string(itemName, strnlen(itemName, 19)) + "を";
    if (useVerb) text += std::string(useVerb, strnlen(useVerb, kUseLineMax));
    text += "。";
    if (text.size() <= kUseLineMax) return text;
    // Cut before the first character that would not fit whole.
    size_t at = 0;
    // Steps over whole characters, counting a CP932 lead byte and its trail as 2. For example, a
    // 2-byte character starting at byte 126 would end at 128, so it is dropped and the result is
    // 126 bytes.
    while (at < text.size()) {
        const size_t width = IsCp932LeadByte(static_cast<uint8_t>(text[at])) ? 2 : 1;
        if (at + width > kUseLineMax) break;
        at += width;
    }
    text.resize(at);
    return text;
}

void PostUseMessage(int unit, const char* itemName, const char* useVerb) {
    // Built before the branch, so the texts behind itemName and useVerb only need to last through
    // this call; the name is put in later.
    const std::string line = BuildUseLine(itemName, useVerb);
    if (gTaskRunning) {
        // The values are -1 because a use entry is rendered from useLine alone.
        gQueue.push_back(QueuedMessage{MSG_USE, unit, -1, -1, line});
        return;
    }
    if (!gTranscript && !IsTextLogOpen()) return;
    Emit(WithName(line.c_str(), unit));
}

void PostBattleLine(const std::string& line) {
    if (gTaskRunning) {
        // Finished lines skip both formatting and naming, queued or not.
        gQueue.push_back(QueuedMessage{kLineKind, -1, -1, -1, line});
        return;
    }
    if (!gTranscript && !IsTextLogOpen()) return;
    Emit(line);
}

int BattleMessageCount() { return static_cast<int>(gQueue.size()); }

void ClearBattleMessages() { gQueue.clear(); }

int IsBattleMessageQueueIdle() { return gQueue.empty() && !gShowing ? 1 : 0; }

int IsBattleMessageTaskRunning() { return gTaskRunning; }

// Speeds 1-4 give 40, 30, 20 and 2 frames. 0 and any other value give 0, which
// ShowBattleMessageLine takes as waiting until confirmed.
int BattleMessageFrames(int speed) {
    switch (speed) {
    case 1: return 40;
    case 2: return 30;
    case 3: return 20;
    case 4: return 2;
    default: return 0;
    }
}

namespace {

// The caller's stop flag while the task runs; MessageTaskExit nulls it, so Stopping reads false
// afterwards.
int32_t* gStopFlag = nullptr;

bool Stopping() { return gStopFlag && *gStopFlag; }

// Done by the control option: the left button held (mouse), Enter pressed
// (keys), either pressed (both).
bool Confirmed() {
    switch (GetInputMode()) {
    case INPUT_MOUSE: return IsKeyDown(kVkLeftButton);
    case INPUT_KEYS: return IsKeyPressed(kVkEnter);
    default: return IsKeyPressed(kVkLeftButton) || IsKeyPressed(kVkEnter);
    }
}

// Polls once a frame and handles the head only while gBattleKind.turnReady is set, so lines posted
// during the command phase wait. The head is removed only after it is shown, and the pop is
// guarded because the queue may have been emptied during the wait.
void MessageTask(void*) {
    while (!Stopping()) {
        if (!gQueue.empty() && gBattleKind.turnReady) {
            gShowing = 1;
            const QueuedMessage& head = gQueue.front();
            std::string line;
            if (head.kind == kLineKind)
                line = head.useLine;
            else if (head.kind == MSG_USE)
                line = WithName(head.useLine.c_str(), head.unit);
            else
                line = FormatBattleMessage(head.kind, head.unit, head.value1, head.value2);
            if (!line.empty()) ShowBattleMessageLine(line);
            if (!gQueue.empty()) gQueue.pop_front();
            gShowing = 0;
        }
        WaitFrames(1);
    }
}

// Exit handler given to SpawnTask; it resets the shared flags so a later StartBattleMessageTask is
// accepted.
void MessageTaskExit(void*) {
    gTaskRunning = 0;
    gShowing = 0;
    gStopFlag = nullptr;
}

}  // namespace

// Refuses a null flag or a second task. The flag is stored before spawning, since the task may
// check it as soon as it runs, and it is dropped again if the spawn fails.
int StartBattleMessageTask(int32_t* stop) {
    if (gTaskRunning || !stop) return 0;
    gStopFlag = stop;
    if (!SpawnTask(MessageTask, nullptr, MessageTaskExit, nullptr)) {
        gStopFlag = nullptr;
        return 0;
    }
    gTaskRunning = 1;
    return 1;
}

// Returns at once outside a task, since it waits frame by frame. The speed is clamped to 0-4; at 0
// the loop ends only on stop or confirm, and otherwise also after the speed's frame count. For
// example, speed 3 leaves the line up for 20 frames unless it is confirmed sooner.
void ShowBattleMessageLine(const std::string& line) {
    if (!IsInsideTask()) return;
    const int speed = std::clamp<int>(gGame.battleMessageSpeed, 0, 4);
    int count = BattleMessageFrames(speed);
    SetPointerWaitClick();
    ShowTitleStripRight(line.c_str(), speed == 0 ? 1 : 0);
    for (;;) {
        if (Stopping() || Confirmed()) break;
        if (speed != 0 && --count < 0) break;
        WaitFrames(1);
    }
    // Pointer and strip are restored however the loop ended.
    SetPointerNormal();
    CloseTitleStrip();
}

// Pass null to stop recording.
void SetBattleTranscript(std::string* transcript) { gTranscript = transcript; }

// Parts given as negative are left out, and the target is also left out when it is kNoUnit.
// Example: actor 2, target 17, amount 30 gives "turn N: [2] name what -> [17] name : 30".
void NoteBattleAct(const char* what, int actor, int target, int amount) {
    if (!gTranscript) return;
    std::string line = "turn " + std::to_string(GetTurnCounter()) + ": ";
    if (actor >= 0) line += "[" + std::to_string(actor) + "] " + BattleUnitName(actor) + " ";
    line += what;
    if (target >= 0 && target != kNoUnit) line += " -> [" + std::to_string(target) + "] " + BattleUnitName(target);
    if (amount >= 0) line += " : " + std::to_string(amount);
    *gTranscript += line;
    *gTranscript += '\n';
}

// Unlike PostBattleLine, this writes to the transcript only, never to the text log or queue.
void NoteBattleLine(const std::string& line) {
    if (!gTranscript) return;
    *gTranscript += line;
    *gTranscript += '\n';
}
