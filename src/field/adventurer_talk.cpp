/*
 * Runs the talk with a character met in the field as its own task: an eager join line or a
 * greeting first, then a menu loop whose state in gTalkState moves between recruit, talk, fight,
 * insight, charm and leave until gTalkOver is raised. The result goes into the EncounterRequest's
 * outcome, which the encounter task reads once the exit callback sets talkDone. The talk score
 * (the hero's charm minus the met one's, plus its average affinity to the party, plus 20) decides
 * joining, refusal and chatter. Insight and charm run as real unit actions drained through the
 * battle message task, and every line passes through the speaker's manner of speech into one of
 * two balloons.
 */
#include "field/adventurer_talk.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "battle/battle_actions.h"
#include "battle/battle_command_bar.h"
#include "battle/battle_command_phase.h"
#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "camp/party_dismissal.h"
#include "events/event_records.h"
#include "events/event_steps.h"
#include "events/side_slots.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/spell_rules.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/game_rand.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "town/fortune.h"
#include "town/party_joining.h"
#include "town/tavern_bar.h"
#include "town/town_letters.h"
#include "ui/hud_bars.h"
#include "ui/menu_keys.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/sound_effects.h"
#include "ui/speech_marks.h"
#include "worldgen/encounter_table.h"

namespace {

// The met character stands in the first opponent unit slot, and insight and charm target it.
constexpr int kMetUnit = kFirstOpponentUnit;
constexpr int kMetLayout = 2;     // the balloon under the top bar
constexpr int kMemberLayout = 1;  // the balloon over the party bar
// Item effect values that FindAbility matches to find an insight or a charm ability.
constexpr int kInsightEffect = 40;
constexpr int kCharmEffect = 27;
// Action codes written into the UnitActionBlock that Act builds.
constexpr uint8_t kInsightAction = 243;
constexpr uint8_t kCharmAction = 86;
// Kinds of TalkAbilitySource for a spell slot, a scroll slot or a tool slot; a default source has
// kind 0, read as no ability.
constexpr uint8_t kSourceSpell = 17;
constexpr uint8_t kSourceScroll = 16;
constexpr uint8_t kSourceTool = 32;
// Above 180 the met one offers to join at once; below 100 recruiting is refused and no greeting is
// said; affinity never rises past 200.
constexpr int kEagerScore = 180;
constexpr int kWillingScore = 100;
constexpr int kMaxAffinity = 200;
constexpr int kRoadMeetingLine = 8;  // of the event's random-message record

const char kBabble[] = "♪♪♪♪♪♪♪";
const char kRefusalBabble[] = "×××××××";

// Menu rows of the talk, in command-bar order.
enum TalkRow : int { ROW_RECRUIT = 0, ROW_TALK, ROW_FIGHT, ROW_INSIGHT, ROW_CHARM, ROW_LEAVE, ROW_COUNT };

// Shared by the menu, the member choice and the task loop; gTalkOver ends both polling loops and
// the task's loop.
TalkState gTalkState = TALK_MENU;
int gTalkOver = 0;
// Once set, these hide the insight and the charm rows for the rest of the talk; RunEncounterTalk
// clears them at each start.
int gInsightDone = 0;
int gCharmSucceeded = 0;

bool Speaks(const CharaRecord* chara) { return chara && chara->templ.speechKind == SPEECH_SPEAKS; }

// The met character's line in its own manner of speech. `composed`: a name
// of the moment already went into the text.
void MetSays(const EncounterRequest& request, const char* text, bool composed = false) {
    // When SpeechTextFor gives null, the text is used as it stands.
    const char* spoken = SpeechTextFor(request.met, text);
    const std::string line = spoken ? spoken : text;
    // Broken at its phrases, the met one's word for itself kept whole
    // ("わしは|…"), where its words or a name went into the line; a line
    // that holds nothing of the moment is left to the balloon's wrap.
    if (!composed && line == text) {
        ShowTalkLine(line.c_str(), 0, 1);
        return;
    }
    ShowTalkLine(
        LaidOutForMessage(line, MESSAGE_SIZE_AUTO, {GetSpeechWord(1, kLeaderNameMark), SpeakerSelfWord(request.met)})
            .c_str(),
        0, 1);
}

// Shown in the met one's balloon as it is, with no speech conversion and no phrase layout.
void MetSaysRaw(const char* text) { ShowTalkLine(text, 0, 1); }

bool IsFemale(const CharaRecord* chara) { return chara && chara->templ.gender == GENDER_FEMALE; }

// --- Lines --------------------------------------------------------------------------------

void SayJoinLine(const EncounterRequest& request) {
    const CharaRecord* met = request.met;
    if (!Speaks(met)) {
        MetSaysRaw(kBabble);
        return;
    }
    const uint8_t traits = met->templ.traits;
    bool otherFemale = false;
    for (int slot = 1; slot < kPartySlotCount; ++slot) otherFemale = otherFemale || IsFemale(GetPartyChara(slot));
    bool allFemale = true;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) allFemale = allFemale && IsFemale(rec);
    }
    // Two trait-bit combinations, together with the party's makeup, pick a special line; every
    // other case gets the plain join line.
    if (IsFemale(met) && (traits & 0x20) && (traits & 0x80) && !otherFemale)
        MetSays(request, "あんっ、みんないい男ね。私もついていっちゃお～っと♪");
    else if (!IsFemale(met) && (traits & 0x04) && !(traits & (0x02 | 0x10 | 0x20 | 0x40 | 0x80)) && allFemale)
        MetSays(request, "おっと、女性ばかりでの旅は危険だよ？おいらもついていってやるよ。");
    else
        MetSays(request, "①もついて行く②！");
}

void SayRefusal(const EncounterRequest& request) {
    static const char* const kLines[5] = {"仲間になると、別れが辛い②。", "①は、①のやりたいようにやる②。",
                                          "①の好きにさせて③！", "指図されるのは、ごめん④！",
                                          "悪いけど、一人にしといて③。"};
    if (!Speaks(request.met)) {
        MetSaysRaw(kRefusalBabble);
        return;
    }
    // One of the five lines, picked by Rand() % 5.
    MetSays(request, kLines[Rand() % 5]);
}

void SayGreeting(const EncounterRequest& request) {
    const CharaRecord* met = request.met;
    // Silent when recruiting would fail: a score below 100 or a blocked talk.
    if (GetTalkScore(met) < kWillingScore || IsTalkBlocked(met)) return;
    if (!Speaks(met)) {
        MetSaysRaw(kBabble);
        return;
    }
    RosterEntry* entry = request.metRosterIndex != kNewAdventurer ? GetRosterEntry(request.metRosterIndex) : nullptr;
    const int index = request.metRosterIndex;
    // Roster indices 23 to 26 get a first-meeting line once; entry->talked keeps it from coming
    // back.
    if (entry && index >= 23 && index <= 26 && entry->talked == 0) {
        entry->talked = 1;
        MetSays(request, "⑫、⑳⑥⑩。行く先々で噂は聞いているけど、初めて会った気がしない②。");
        return;
    }
    // A stamped entry met again after one whole month or more: with 30 days of 240 units a month
    // is 7200, so 7199 units since the stamp give the plain line and 7200 the long-time line;
    // month > 0 keeps the division away from zero.
    if (entry && entry->stamp != 0) {
        const uint32_t month = static_cast<uint32_t>(gGame.daysPerMonth) * static_cast<uint32_t>(gGame.dayLength);
        const uint32_t since = static_cast<uint32_t>(gGame.clock) - static_cast<uint32_t>(entry->stamp);
        if (month > 0 && since / month > 0) {
            MetSays(request, "⑳⑥、ひさしぶり⑩！");
            return;
        }
    }
    MetSays(request, "①も一緒に冒険したい②！");
}

// The character types that know where the side events wait.
bool KnowsHints(const CharaRecord* met) {
    static constexpr int kTypes[] = {83, 255, 262, 269, 278, 279, 282, 286};
    // A linear search of the fixed list of type numbers.
    return std::find(std::begin(kTypes), std::end(kTypes), static_cast<int>(met->templ.type)) != std::end(kTypes);
}

void SayNews(const EncounterRequest& request) {
    int slot = -1, kind = -1;
    // First tier: a hint-knowing type with a fortune hint of kind 0 or 1 for a side slot in range
    // names the place of that slot's current step.
    if (KnowsHints(request.met) && GetFortuneHint(&slot, &kind) && (kind == 0 || kind == 1) && slot >= 0 &&
        slot < kSideEventSlots) {
        std::string line = kind == 0 ? "●に行くといい②。何かが待っているはず④。" : "●付近に行くといい②。何かが待っているはず④。";
        const std::string place = GetSideStepPlaceName(GetSideSlotCurrentStep(slot), slot);
        const size_t at = line.find("●");
        // Only the first ● is replaced; strlen gives the mark's byte length for the replace.
        if (at != std::string::npos) line.replace(at, std::strlen("●"), place);
        // composed is true because a place name went into the line, so the phrase layout runs.
        MetSays(request, line.c_str(), true);
        return;
    }
    const int live = PickRunningSideSlot();
    // Second tier: when PickRunningSideSlot gives a slot other than 255, a half chance of that
    // event's road line; last tier, one of 16 tips by Rand() & 15.
    if (live != 255 && Rand() % 100 < 50) {
        // The event's line for a character met on the road, its marks filled
        // from the slot; an event without one leaves the talk to the tips.
        const std::string message = ComposeSlotText(live, SlotRandomLine(live, kRoadMeetingLine).c_str());
        if (!message.empty()) {
            MetSays(request, message.c_str(), true);
            return;
        }
    }
    MetSays(request, AdventurerTip(Rand() & 15));
}

void SayComeAlong(const EncounterRequest& request) {
    if (!Speaks(request.met)) {
        MetSaysRaw(kBabble);
        return;
    }
    // An even or odd Rand() picks one of the two lines.
    MetSays(request, Rand() % 2 == 0 ? "①も、一緒に戦いたい②！" : "①も、連れて行って③！");
}

// --- The party-full dismissal ----------------------------------------------------------

// What the chosen member says should it refuse to go; null in a town.
const char* PleaFor(int rosterIndex) {
    // The returned pointer points into this static string and holds only until the next call.
    static std::string plea;
    const CharaRecord* member = GetRosterChara(rosterIndex);
    // Null in a town or when the roster entry is missing.
    if (!member || gFieldState.fieldKind == FIELD_TOWN) return nullptr;
    static const char* const kPleas[3] = {"①と一緒じゃいや⑮？", "⑪、①はいやだ②！", "①、いや④！"};
    static const char* const kDungeonPleas[3] = {"こんな所に置いていかないで③！", "こんな所で別れるなんて、①はいや④！",
                                                 "こんな所で一人にしないで③！"};
    // A female member without trait bit 0x02 in a dungeon draws from the dungeon pleas, and gets
    // them through her speech even when she does not speak; anyone else who does not speak gets
    // the refusal babble.
    const bool dungeonLady =
        gFieldState.fieldKind == FIELD_DUNGEON && IsFemale(member) && !(member->templ.traits & 0x02);
    const char* text = dungeonLady ? kDungeonPleas[Rand() % 3] : kPleas[Rand() % 3];
    if (!Speaks(member) && !dungeonLady) {
        plea = kRefusalBabble;
        return plea.c_str();
    }
    const char* line = SpeechTextFor(member, text);
    plea = line ? line : text;
    return plea.c_str();
}

// 1 when the chosen member left the party.
int DismissToMakeRoom() {
    HideAllUnitSprites();
    HideBattleFieldVisuals();
    SetPartyBarStats();
    SetTopBarInfo();
    int32_t state = 0, roster = -1, slot = -1;
    DismissRequest request{&state, &roster, &slot, 1, 0, nullptr};
    StartDismissScreen(&request);
    while (state == 1 || state == 2) WaitFrames(1);
    bool chosen = false;
    if (state == 3) {
        chosen = true;
        request.refusal = PleaFor(roster);
        while (state == 3) WaitFrames(1);
    }
    RedrawBattleFieldVisuals();
    ShowAllUnitSprites();
    SetPartyBarNormal();
    SetTopBarParty();
    return chosen && state == 0 ? 1 : 0;
}

// --- Insight and charm -----------------------------------------------------------------

bool HasEffect(const ItemRecord& record, int effect) { return record.effect == effect; }

// Searches in a fixed order and returns the first match: spell slots 0 to 2 as castable spells,
// then slots 3 to 7 as readable scroll instances, then the eight tool slots; a default source of
// kind 0 when nothing has the effect.
TalkAbilitySource FindAbility(const CharaRecord* rec, int effect) {
    TalkAbilitySource source;
    ItemRecord record{};
    for (int k = 0; k < 3; ++k) {
        const int32_t spell = GetSpellScrollSlot(rec, SLOT_SPELL1 + k);
        if (spell >= 0 && CanCastSpell(spell, rec) && GetItemRecord(&record, spell) && HasEffect(record, effect))
            return {kSourceSpell, k};
    }
    for (int k = 3; k < 8; ++k) {
        const int32_t id = GetSpellScrollSlot(rec, SLOT_SPELL1 + k);
        if (id >= 0 && CanReadScroll(id, rec) && GetInstanceItemRecord(id, &record) && HasEffect(record, effect))
            return {kSourceScroll, k};
    }
    for (int k = 0; k < 8; ++k) {
        const int32_t id = GetToolSlot(rec, SLOT_TOOL1 + k);
        if (id >= 0 && CanReadScroll(id, rec) && GetInstanceItemRecord(id, &record) && HasEffect(record, effect))
            return {kSourceTool, k};
    }
    return source;
}

// The member of the slot casts its insight or charm on the met character;
// for a charm, 1 when it took.
int Act(EncounterRequest* request, const TalkMemberRow& row, int slot, int ability) {
    const char* said = SpeechTextFor(row.chara, "①が魔法をかける②。");
    ShowTalkLine(LaidOutForMessage(said ? said : "", MESSAGE_SIZE_AUTO, {SpeakerSelfWord(row.chara)}).c_str(), slot, 0);
    int32_t stop = 0;
    StartBattleMessageTask(&stop);
    const TalkAbilitySource& source = ability == ABILITY_INSIGHT ? row.insight : row.charm;
    UnitActionBlock block{};
    block.code = ability == ABILITY_INSIGHT ? kInsightAction : kCharmAction;
    block.slot = source.slot;
    block.target1 = kMetUnit;
    block.target2 = kNoUnit;
    BattleUnit& unit = Unit(slot);
    unit.target = kMetUnit;
    const bool tool = source.kind == kSourceTool;
    if (tool)
        unit.toolAction = block;
    else
        unit.spellAction = block;
    const int fell = ExecuteUnitAction(tool ? SOURCE_TOOL : SOURCE_SPELL, slot, nullptr);
    // turnReady lets the queued messages play; the wait ends when the task stops or its queue is
    // idle.
    gBattleKind.turnReady = 1;
    while (IsBattleMessageTaskRunning() && !IsBattleMessageQueueIdle()) WaitFrames(1);
    gBattleKind.turnReady = 0;
    stop = 1;
    WaitFrames(1);
    CharaRecord* met = request->met;
    if (ability == ABILITY_INSIGHT) {
        // Insight counts as done only when the met one's type and appearance are now seen in the
        // game's zukan.
        if (IsGameZukanSeen(met->templ.type, met->templ.appearance)) gInsightDone = 1;
        return 0;
    }
    // A charm failed when ExecuteUnitAction returned nonzero or the met one lacks COND_CHARM
    // afterwards.
    if (fell || !(met->conditions & COND_CHARM)) return 0;
    const int charm = row.chara->curStats[STAT_CHARM];
    // The met one's affinity to the caster rises by its charm plus 2, divided by 3, at least 1,
    // capped at 200: charm 10 gives 4, so 198 becomes 200.
    const int rise = std::max(1, (charm + 2) / 3);
    if (row.rosterIndex >= 0 && row.rosterIndex < kCharaAffinityCount)
        met->affinity[row.rosterIndex] = static_cast<uint8_t>(std::min(kMaxAffinity, met->affinity[row.rosterIndex] + rise));
    // Hides the charm row for the rest of the talk.
    gCharmSucceeded = 1;
    return 1;
}

// After a charm: back to the menu when it took, else a fight with the
// smaller loss of affinity.
void AfterCharm(EncounterRequest* request, int took) {
    if (took) {
        gTalkState = TALK_MENU;
        return;
    }
    // charmFailed makes the fight cost 30 affinity instead of 50 and sets the party's units to
    // automatic commands in the battle.
    request->charmFailed = 1;
    gTalkState = TALK_FIGHT;
}

// The choice of the member who casts: its party slot, or -1 for "取消".
int ChooseMember(const TalkMemberRow rows[5], int ability) {
    // Row 0 is the caption and row 1 cancel on key 9; rows 2 to 6 stand for party slots 0 to 4 on
    // keys 1 to 5. Members without the ability get no key row and are masked out of the pointer
    // choice by dimMask.
    const int mode = GetInputMode();
    const char* name = ability == ABILITY_INSIGHT ? "眼識" : "魅了";
    SetBattleButtonRow(0, BUTTON_CAPTION, -1, BUTTON_FONT_CAPTION, name, 0);
    SetBattleButtonRow(1, BUTTON_NORMAL, 9, BUTTON_FONT_NORMAL, "取消", 0);
    int dimMask = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const bool able = ability == ABILITY_INSIGHT ? rows[slot].canInsight : rows[slot].canCharm;
        if (!able) {
            dimMask |= 1 << slot;
            continue;
        }
        if (mode != INPUT_MOUSE) {
            SetBattleButtonRowAt(2 + slot, BUTTON_NORMAL, slot + 1, slot, 0);
            SetUnitMarker(slot, BUTTON_NORMAL, slot + 1, slot);
        }
    }
    ShowTitleStrip("誰に命令しますか？", 0);
    int previous = kNoButtonRow, row = kNoButtonRow;
    while (!gTalkOver) {
        int out = kNoButtonRow;
        int chosen = 0;
        // The keys are polled first, and the pointer only when the keys chose nothing and input is
        // not keys-only.
        if (mode != INPUT_MOUSE) chosen = PollCommandButtons(previous, &out, 1, 6, 2);
        if (!chosen && mode != INPUT_KEYS && out == kNoButtonRow)
            chosen = PollTargetChoice(0, previous, &out, 1, 1, 1, dimMask);
        if (chosen && out != kNoButtonRow) {
            row = out;
            break;
        }
        previous = out;
        WaitFrames(1);
    }
    ClearBattleButtonRows(0, kBattleButtonRowCount - 1);
    ClearUnitMarkers();
    for (int c = 0; c < kCellCursorCount; ++c) ClearCursorSprite(c);
    PlaySe72();
    // Row r gives party slot r - 2; cancel, any other row or a dimmed slot gives -1.
    if (row >= 2 && row <= 6 && !(dimMask & (1 << (row - 2)))) return row - 2;
    return -1;
}

// The menu: the state the player chose.
void RunTalkMenu(EncounterRequest* request, TalkMemberRow rows[5]) {
    int insightCount = 0, charmCount = 0;
    // The table is refilled on each visit, so the ability counts follow the current party.
    FillTalkMemberTable(rows, &insightCount, &charmCount);
    static const char* const kLabels[ROW_COUNT] = {"加える", "話す", "戦う", "眼識", "魅了", "去る"};
    static constexpr int kKeys[ROW_COUNT] = {1, 2, 3, 4, 5, 9};
    for (int r = 0; r < ROW_COUNT; ++r) {
        if ((r == ROW_INSIGHT && gInsightDone) || (r == ROW_CHARM && gCharmSucceeded)) continue;
        SetBattleButtonRow(r, BUTTON_NORMAL, kKeys[r], BUTTON_FONT_NORMAL, kLabels[r], 0);
    }
    ShowTitleStrip("どうしますか？", 0);
    const int mode = GetInputMode();
    int previous = kNoButtonRow, row = kNoButtonRow;
    while (!gTalkOver) {
        int out = kNoButtonRow;
        int chosen = 0;
        if (mode != INPUT_MOUSE) chosen = PollButtonsByKey(previous, &out, 0, ROW_COUNT - 1);
        if (!chosen && mode != INPUT_KEYS && out == kNoButtonRow) chosen = PollButtonsByMouse(previous, &out, 0, ROW_COUNT - 1);
        // A hidden row can still come back from the polls, so it is refused here.
        const bool hidden = (out == ROW_INSIGHT && gInsightDone) || (out == ROW_CHARM && gCharmSucceeded);
        if (chosen && out >= 0 && out < ROW_COUNT && !hidden) {
            row = out;
            break;
        }
        previous = out;
        WaitFrames(1);
    }
    ClearBattleButtonRows(0, ROW_COUNT - 1);
    // The loop ends without a row only when gTalkOver was raised.
    if (row == kNoButtonRow) return;
    PlaySe72();
    switch (row) {
    case ROW_RECRUIT: gTalkState = TALK_RECRUIT; break;
    case ROW_TALK: gTalkState = TALK_TALK; break;
    case ROW_FIGHT: gTalkState = TALK_FIGHT; break;
    case ROW_LEAVE: gTalkState = TALK_LEAVE; break;
    case ROW_INSIGHT:
    case ROW_CHARM: {
        const int ability = row == ROW_INSIGHT ? ABILITY_INSIGHT : ABILITY_CHARM;
        const int count = ability == ABILITY_INSIGHT ? insightCount : charmCount;
        // Two or more able members lead to the member choice; exactly one acts at once; with none,
        // a random member says so and the state stays on the menu.
        if (count >= 2) {
            gTalkState = ability == ABILITY_INSIGHT ? TALK_INSIGHT : TALK_CHARM;
        } else if (count == 1) {
            int slot = 0;
            // With count 1, this search always stops on the one able slot.
            while (slot < kPartySlotCount && !(ability == ABILITY_INSIGHT ? rows[slot].canInsight : rows[slot].canCharm))
                ++slot;
            const int took = Act(request, rows[slot], slot, ability);
            if (ability == ABILITY_CHARM) AfterCharm(request, took);
        } else {
            SayByRandomMember("誰も魔法をかけられない②！");
        }
        break;
    }
    default: break;
    }
}

// Exit callback: the command-phase flags and the bar sprites are cleared before talkDone lets the
// encounter task go on.
void TalkExit(void* argument) {
    gCommandPhaseFlags = CommandPhaseFlags{};
    DestroyCommandBarSprites();
    static_cast<EncounterRequest*>(argument)->talkDone = 1;
}

}  // namespace

// --- The rules --------------------------------------------------------------------------

int GetAffinityToParty(const CharaRecord* chara) {
    // The integer average of the met one's affinity to each member whose roster index fits the
    // affinity table: 120 and 75 give 97; 0 for null or when no member counts.
    if (!chara) return 0;
    int sum = 0, count = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty || member >= kCharaAffinityCount) continue;
        sum += chara->affinity[member];
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

int GetTalkScore(const CharaRecord* met) {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    const int heroCharm = hero ? hero->curStats[STAT_CHARM] : 0;
    // Hero charm 30, met charm 25 and an average affinity of 100 give 30 - 25 + 100 + 20 = 125:
    // enough to recruit, not to join at once.
    return heroCharm - met->curStats[STAT_CHARM] + GetAffinityToParty(met) + 20;
}

int IsTalkBlocked(const CharaRecord* met) {
    // Blocked when any member's affinity is 10 or less, or, with two or more members, when the
    // average is 50 or less.
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member != kPartySlotEmpty && member < kCharaAffinityCount && met->affinity[member] <= 10) return 1;
    }
    return CountPartyMembers() > 1 && GetAffinityToParty(met) <= 50 ? 1 : 0;
}

void FillTalkMemberTable(TalkMemberRow rows[5], int* insightCount, int* charmCount) {
    int insight = 0, charm = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        TalkMemberRow& row = rows[slot];
        // Each row is reset first, so an empty slot reads as unable with a null chara; either
        // count pointer may be null.
        row = TalkMemberRow{};
        CharaRecord* rec = nullptr;
        const uint32_t index = TryGetPartyChara(slot, &rec);
        if (index == kPartySlotEmpty || !rec) continue;
        row.rosterIndex = static_cast<int32_t>(index);
        row.chara = rec;
        row.insight = FindAbility(rec, kInsightEffect);
        row.charm = FindAbility(rec, kCharmEffect);
        row.canInsight = row.insight.kind != 0;
        row.canCharm = row.charm.kind != 0;
        insight += row.canInsight;
        charm += row.canCharm;
    }
    if (insightCount) *insightCount = insight;
    if (charmCount) *charmCount = charm;
}

void ShowTalkLine(const char* text, int memberSlot, int fromMet) {
    // Null or empty text shows nothing; fromMet picks the met one's balloon, otherwise the member
    // slot's.
    if (!text || !*text) return;
    if (fromMet)
        SayAndWait(kMetLayout, 0, text);
    else
        SayAndWait(kMemberLayout, memberSlot, text);
}

TalkState GetTalkState() { return gTalkState; }

// --- The talk task -----------------------------------------------------------------------

void StartEncounterTalk(EncounterRequest* request) {
    // Cleared before the spawn, so only the exit callback or the failure branch below can set it.
    request->talkDone = 0;
    if (!SpawnTask(RunEncounterTalk, request, TalkExit, request)) {
        // No task slot: the other party goes its way.
        request->outcome = ENCOUNTER_LEFT;
        request->talkDone = 1;
    }
}

void RunEncounterTalk(void* argument) {
    auto* request = static_cast<EncounterRequest*>(argument);
    CreateCommandBarSprites();
    gTalkState = TALK_MENU;
    gTalkOver = 0;
    gInsightDone = 0;
    gCharmSucceeded = 0;
    CharaRecord* met = request->met;
    // The outcome starts as a leave, so a talk that ends without choosing reports leaving.
    request->outcome = ENCOUNTER_LEFT;
    if (!met) return;
    // A score above 180 with room in the party and no block skips the menu: the join line plays
    // and the talk ends as joined.
    if (GetTalkScore(met) > kEagerScore && CountPartyMembers() < kPartySlotCount && !IsTalkBlocked(met)) {
        SayJoinLine(*request);
        request->outcome = ENCOUNTER_JOINED;
        gTalkOver = 1;
    } else {
        SayGreeting(*request);
    }
    TalkMemberRow rows[5];
    while (!gTalkOver) {
        switch (gTalkState) {
        case TALK_MENU: RunTalkMenu(request, rows); break;
        case TALK_RECRUIT: {
            const int score = GetTalkScore(met);
            // A refusal, or a full party whose dismissal frees no slot, goes back to the menu.
            if (score < kWillingScore || IsTalkBlocked(met)) {
                SayRefusal(*request);
            } else if (CountPartyMembers() < kPartySlotCount || DismissToMakeRoom()) {
                request->outcome = ENCOUNTER_JOINED;
                gTalkOver = 1;
                break;
            }
            gTalkState = TALK_MENU;
            break;
        }
        case TALK_TALK: {
            CloseTitleStrip();
            const int score = GetTalkScore(met);
            // Above 100 the come-along line comes with a chance of score minus 100 percent: score
            // 130 gives 30 percent; otherwise news.
            if (score > kWillingScore && Rand() % 100 < score - kWillingScore)
                SayComeAlong(*request);
            else
                SayNews(*request);
            gTalkState = TALK_MENU;
            break;
        }
        case TALK_FIGHT: {
            // Each member's affinity loss stops at 0; when the met one has a roster entry, the
            // whole changed record is copied into it.
            const int loss = request->charmFailed ? 30 : 50;
            for (int slot = 0; slot < kPartySlotCount; ++slot) {
                const uint32_t member = GetPartyMember(slot);
                if (member == kPartySlotEmpty || member >= kCharaAffinityCount) continue;
                met->affinity[member] = static_cast<uint8_t>(std::max(0, met->affinity[member] - loss));
            }
            if (request->metRosterIndex != kNewAdventurer)
                if (CharaRecord* entry = GetRosterChara(request->metRosterIndex)) *entry = *met;
            request->outcome = ENCOUNTER_FIGHT;
            gTalkOver = 1;
            break;
        }
        case TALK_INSIGHT:
        case TALK_CHARM: {
            const int ability = gTalkState == TALK_INSIGHT ? ABILITY_INSIGHT : ABILITY_CHARM;
            const int slot = ChooseMember(rows, ability);
            // gTalkOver may have been raised during the choice; then the state is left as it was.
            if (gTalkOver) break;
            gTalkState = TALK_MENU;
            if (slot < 0) break;
            const int took = Act(request, rows[slot], slot, ability);
            if (ability == ABILITY_CHARM) AfterCharm(request, took);
            break;
        }
        case TALK_LEAVE:
            request->outcome = ENCOUNTER_LEFT;
            gTalkOver = 1;
            break;
        }
    }
    FreeSpeechText();
}
