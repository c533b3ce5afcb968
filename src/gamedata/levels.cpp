/*
 * Works out the experience each level needs and the rewards an opponent yields, and changes a
 * character's level in two ways. AddCharaLevels and RaiseCharaToLevel do it silently, with
 * DropLevelBase before and FinishLevelChange after, so that the progress within a level survives.
 * LevelUpWithMessages gains one level and puts up a line for each change through ShowLevelUpLine;
 * it runs inside the task that StartLevelUpTask spawns. The task and its exit share gLevelUpScene,
 * so an ended task still takes down its glow and strip. The last three functions pass one pending
 * treasure note from battle to its caller through gGame and gBattleJustEnded.
 */
#include "gamedata/levels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gamedata/chara_create.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/mouse_pointer.h"
#include "ui/sound_effects.h"

// Raised by every NoteSpecialTreasure call and lowered by each TakeSpecialTreasureFlag call, so
// the flag answers only once per battle.
int gBattleJustEnded = 0;

namespace {

constexpr int kMaxLevel = 255;  // the level is one byte
// Speech can be learned only when current intelligence is strictly above this.
constexpr int kSpeakingIntelligence = 50;

// The frames a level-up line stays by message speed 0-4; 0 waits for the
// player's confirmation.
constexpr int kLineWaits[] = {0, 360, 240, 120, 60};

constexpr int kGlowCell = 46206;
constexpr int kGlowCells = 8;
constexpr int kGlowDelay = 1;
constexpr int kGlowLoop = 3;
constexpr int kGlowDepth = 1999;
// The glow stands over the member's place on the party bar as the normal bar
// has it, whatever form the bar has at the moment.
constexpr int kGlowX = 48;
constexpr int kGlowStepX = 200;
constexpr int kGlowY = 712;

constexpr int kTreasureType = 44;
constexpr int kTreasureItemNumber = 262;

// The line format of a stat risen, by StatKind.
const char* const kStatLines[kStatKindCount] = {
    "%sは、最大生命力が%d増えた！", "%sは、最大魔術力が%d増えた！", "%sは、知性が%d増えた！",
    "%sは、力強さが%d増えた！",     "%sは、魅力が%d増えた！",       "%sは、敏捷性が%d増えた！",
    "%sは、器用さが%d増えた！",     "%sは、洞察力が%d増えた！",
};

// Levels are at most 255, so 256^4 fits in 64 bits with room to spare.
int64_t Pow4(int64_t v) { return v * v * v * v; }

// Rand() % modulus, or 0 without a draw for a modulus of 0 or less.
int64_t Draw(int64_t modulus) { return modulus > 0 ? Rand() % modulus : 0; }

// Needed because 2 * (L + 1)^4 passes INT32_MAX from level 181 on: ExpForNextLevel(180) is
// 2,146,566,242, and every higher level gives INT32_MAX.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int HeroLevel() { return GetRosterChara(kHeroRosterIndex)->templ.level; }

// The int sum cannot wrap the uint16_t field, because the result is capped before the cast.
uint16_t CappedAdd(int value, int gain) { return static_cast<uint16_t>(std::min(value + gain, int{kStatCap})); }

std::string PersonalName(const CharaRecord* rec) {
    return std::string(Cp932FieldText(rec->personalName, sizeof rec->personalName));
}

std::string SpellName(int32_t spell) {
    ItemRecord item;
    GetItemRecord(&item, spell);
    return std::string(Cp932FieldText(item.name, sizeof item.name));
}

template <typename... Args>
void ShowLine(const char* format, Args... args) {
    // snprintf cuts a line longer than 159 bytes rather than overrunning.
    char line[160];
    std::snprintf(line, sizeof line, format, args...);
    ShowLevelUpLine(line);
}

// A spell slot counts as filled unless it holds kEmptySlot or 0xFFFF.
bool HoldsSpell(int32_t value) { return value != kEmptySlot && value != 0xFFFF; }

// Step 1 of a level change without messages: the progress within the
// present level.
void DropLevelBase(CharaRecord* rec) {
    const int level = rec->templ.level;
    // Level L begins at ExpForNextLevel(L - 1). Level 3 begins at 162, so an exp of 200 leaves a
    // progress of 38; level 1 begins at 0 and is left alone.
    if (level > 1) rec->exp = ToInt32(int64_t{rec->exp} - ExpForNextLevel(level - 1));
}

// Steps 2-6 from the new level on.
void FinishLevelChange(int origin, CharaRecord* rec, int level, int full) {
    // The order matters: the stats at the new level, then HP and MP filled, then derived stats,
    // then speech and a spell, which read current intelligence. Only then is the new level's start
    // added back. From the example above, going to level 5 adds ExpForNextLevel(4) = 1250, which
    // gives 1288.
    RecomputeBaseStatsForLevel(origin, rec, level);
    if (full) {
        rec->baseStats[STAT_HP] = static_cast<uint16_t>(rec->baseStats[STAT_MAX_HP]);
        rec->baseStats[STAT_MP] = static_cast<uint16_t>(rec->baseStats[STAT_MAX_MP]);
    }
    RecalcCharaStats(rec);
    if (full)
        RestoreCharaFully(rec);
    else
        RefreshCurrentStats(rec);
    RollLearnSpeech(rec);
    LearnTemplateSpell(rec, nullptr);
    const int reached = rec->templ.level;
    if (reached > 1) rec->exp = ToInt32(int64_t{rec->exp} + ExpForNextLevel(reached - 1));
    rec->expNext = ExpForNextLevel(reached);
}

// The level-up scene's own pieces, so that its exit can take them down when
// the task is ended in the middle of a line.
struct LevelUpScene {
    Sprite* glow = nullptr;
    bool lineShowing = false;
};
LevelUpScene gLevelUpScene;

void LevelUpTask(void* argument) {
    auto* request = static_cast<LevelUpRequest*>(argument);
    const int slot = request->partySlot;
    CharaRecord* rec = nullptr;
    // An empty slot ends the task before any sound or glow.
    if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) return;
    PlaySe68();
    if (CreateSprite(&gLevelUpScene.glow)) {
        // The glow goes 200 pixels right per slot: slot 2 puts it at x = 448.
        gLevelUpScene.glow->Place(kGlowCell, kGlowX + kGlowStepX * slot, kGlowY, kGlowDepth);
        gLevelUpScene.glow->Animate(kGlowCells, kGlowDelay, kGlowLoop, 0, -1);
    }
    LevelUpWithMessages(rec);
    // LevelUpWithMessages leaves exp untouched, so the next threshold is set here for the level
    // now reached.
    rec->expNext = ExpForNextLevel(rec->templ.level);
    DestroySprite(&gLevelUpScene.glow);
}

void LevelUpTaskExit(void* argument) {
    // Also run when the task is ended mid-line, which is why the strip and pointer are restored
    // here as well as in ShowLevelUpLine.
    DestroySprite(&gLevelUpScene.glow);
    if (gLevelUpScene.lineShowing) {
        CloseTitleStrip();
        SetPointerNormal();
        gLevelUpScene.lineShowing = false;
    }
    // The caller of StartLevelUpTask waits on this.
    static_cast<LevelUpRequest*>(argument)->done = 1;
}

}  // namespace

int32_t ExpForNextLevel(int level) { return ToInt32(2 * Pow4(int64_t{level} + 1)); }

int32_t CalcExpReward(int level, int factor) {
    const int64_t a = std::max(level, 0);
    const int64_t b = std::max(factor, 0);
    const int64_t h = HeroLevel();
    const int64_t twiceA4 = 2 * Pow4(a);
    // x is the span of the opponent's level, less a random part below an eighth of 2a^4. For a =
    // 1: 32 - 2 - Rand() % 1 = 30.
    const int64_t x = std::max<int64_t>(2 * Pow4(a + 1) - twiceA4 - Draw((twiceA4 + 7) / 8), 1);
    const int64_t base = std::max<int64_t>(h * h * b, 1);
    int64_t result;
    // An opponent at or above the hero's level gives x / 11 plus h^2 * b. With a = h = b = 1 that
    // is 30 / 11 + 1 = 3. A weaker opponent is divided down by the level gap d, and by 2h - 36
    // once the hero reaches 20, which keeps that divisor at 4 or more.
    if (h <= a) {
        result = x / 11 + base;
    } else {
        const int64_t d = h - a;
        if (h < 20)
            result = (x / 11 / (d + 2) + base) / d;
        else if (a >= 19)
            result = x / 11 / (2 * h - 36) + base;
        else
            result = (x / 11 / (d + 2) / (2 * h - 36) + base) / d;
    }
    return ToInt32(std::max<int64_t>(result, 1));
}

uint32_t CalcGoldReward(int level, int factor) {
    const int64_t a = std::max(level, 0);
    const int64_t b = std::max(factor, 0);
    // The halving comes before the factor. For a = 9, b = 2: 100 / 2 * 2 = 100, plus 10000 * 2 /
    // 2000 = 10, so the gold is 10-109.
    const int64_t spread = (a + 1) * (a + 1) / 2 * b;
    const int64_t gold = Draw(spread) + Pow4(a + 1) * b / 2000;
    return static_cast<uint32_t>(std::min<int64_t>(gold, UINT32_MAX));
}

uint16_t StatGainWithEquip(int kind, int origin, CharaRecord* rec, int level) {
    const int gain = RollStatGain(kind, origin, rec, level);
    if (kind == STAT_KIND_MAX_HP)
        return static_cast<uint16_t>(gain + SumEquipEffect(rec, 5) + rec->curStats[STAT_MAX_HP] * SumEquipEffect(rec, 7) / 100);
    if (kind == STAT_KIND_MAX_MP)
        return static_cast<uint16_t>(gain + SumEquipEffect(rec, 6) + rec->curStats[STAT_MAX_MP] * SumEquipEffect(rec, 8) / 100);
    return static_cast<uint16_t>(gain);
}

void RecomputeBaseStatsForLevel(int origin, CharaRecord* rec, int level) {
    // The gains below are rolled for this clamped level, not the requested one.
    rec->templ.level = static_cast<uint8_t>(std::clamp(level, 0, kMaxLevel));
    const CharaTemplate& templ = rec->templ;
    for (int kind = 0; kind < kStatKindCount; ++kind) {
        const int index = StatKindToIndex(kind);
        if (templ.fixedStat[kind]) {
            // Unlike creation, a level change fixes strength and charm at the
            // top and takes the template's agility as it stands.
            const bool top = kind == STAT_KIND_STRENGTH || kind == STAT_KIND_CHARM;
            rec->baseStats[index] = top ? kStatCap : static_cast<uint16_t>(templ.statValue[kind]);
        } else {
            const int gain = StatGainWithEquip(kind, origin, rec, templ.level);
            rec->baseStats[index] = CappedAdd(rec->baseStats[index], gain);
        }
    }
}

void AddCharaLevels(int origin, CharaRecord* rec, int n, int full) {
    DropLevelBase(rec);
    // A negative n adds nothing, but the level base is still dropped and restored and the stats
    // are rolled again.
    const int level = std::clamp(rec->templ.level + std::max(n, 0), 0, kMaxLevel);
    FinishLevelChange(origin, rec, level, full);
}

void RaiseCharaToLevel(int origin, CharaRecord* rec, int level, int full) {
    // A record already at that level or higher keeps its stats and exp.
    if (rec->templ.level >= level) {
        if (full) RestoreCharaFully(rec);
        return;
    }
    DropLevelBase(rec);
    // Zeroing first makes every stat the sum of fresh gains rather than an addition to the old
    // ones.
    for (LeU16& value : rec->baseStats) value = 0;
    FinishLevelChange(origin, rec, std::min(level, kMaxLevel), full);
}

int RollLearnSpeech(CharaRecord* rec) {
    const int intelligence = rec->curStats[STAT_INTELLIGENCE];
    if (rec->templ.speechKind != SPEECH_BABBLES || intelligence <= kSpeakingIntelligence) return 0;
    // Intelligence 70 speaks on a draw of 0-69.
    if (Rand() % 100 >= intelligence) return 0;
    rec->templ.speechKind = SPEECH_SPEAKS;
    return 1;
}

int LearnTemplateSpell(CharaRecord* rec, int32_t* spell) {
    const CharaTemplate& templ = rec->templ;
    // Slot 0 is never filled here. Each empty slot with a template spell takes its own
    // SpellGrantRoll, and the first success ends the search, so at most one spell is learned per
    // call.
    for (int slot = 1; slot < kSpellSlotCount; ++slot) {
        if (templ.spells[slot] == kNoSpell || GetSpellScrollSlot(rec, SLOT_SPELL1 + slot) != kEmptySlot) continue;
        if (!SpellGrantRoll(templ.gender, templ.type)) continue;
        rec->spellScroll[slot] = static_cast<int32_t>(templ.spells[slot]);
        if (spell) *spell = static_cast<int32_t>(templ.spells[slot]);
        return 1;
    }
    return 0;
}

void CountSpellUse(CharaRecord* rec, int k) {
    if (k < 0 || k >= kSpellSlotCount || !HoldsSpell(rec->spellScroll[k])) return;
    // The counter stops at 65535 instead of wrapping to 0.
    if (rec->spellUses[k] < 0xFFFF) rec->spellUses[k] = static_cast<uint16_t>(rec->spellUses[k] + 1);
}

int CanEvolveSpell(const CharaRecord* rec, int k) {
    if (k < 0 || k >= kSpellSlotCount) return 0;
    const CharaTemplate& templ = rec->templ;
    if (templ.evolvedSpell[k] == kNoSpell) return 0;
    // evolveNeed holds a triple per slot (uses, intelligence, maximum MP): slot 1 reads entries 3,
    // 4 and 5.
    return rec->spellUses[k] >= templ.evolveNeed[3 * k] &&
                   rec->curStats[STAT_INTELLIGENCE] >= templ.evolveNeed[3 * k + 1] &&
                   rec->curStats[STAT_MAX_MP] >= templ.evolveNeed[3 * k + 2]
               ? 1
               : 0;
}

int EvolveSpell(CharaRecord* rec, int32_t* oldSpell, int32_t* newSpell, int k) {
    if (k < 0 || k >= kSpellSlotCount || !HoldsSpell(rec->spellScroll[k]) || !CanEvolveSpell(rec, k)) return 0;
    const int32_t before = rec->spellScroll[k];
    const int32_t after = static_cast<int32_t>(rec->templ.evolvedSpell[k]);
    // The old spell is reported even when the evolved one is the same and 0 is returned.
    if (oldSpell) *oldSpell = before;
    rec->spellScroll[k] = after;
    if (newSpell) *newSpell = after;
    return after != before ? 1 : 0;
}

// --- The level-up scene -------------------------------------------------------------

void LevelUpWithMessages(CharaRecord* rec) {
    const std::string name = PersonalName(rec);
    // Level 255 stays at 255, but its line and stat rolls still run.
    const int level = std::min(rec->templ.level + 1, kMaxLevel);
    rec->templ.level = static_cast<uint8_t>(level);
    ShowLine("%sは、レベルが%dに上がった！", name.c_str(), level);
    // Every kind may grow here, fixed stats too.
    for (int kind = 0; kind < kStatKindCount; ++kind) {
        const int gain = StatGainWithEquip(kind, ORIGIN_ROSTER, rec, level);
        if (gain == 0) continue;
        const int index = StatKindToIndex(kind);
        rec->baseStats[index] = CappedAdd(rec->baseStats[index], gain);
        if (kind == STAT_KIND_MAX_HP) rec->baseStats[STAT_HP] = static_cast<uint16_t>(rec->baseStats[STAT_MAX_HP]);
        if (kind == STAT_KIND_MAX_MP) rec->baseStats[STAT_MP] = static_cast<uint16_t>(rec->baseStats[STAT_MAX_MP]);
        // Recalculating after each stat lets the later maximum-MP gain read the current maximum
        // HP, and so on down the kinds.
        RecalcCharaStats(rec);
        RefreshCurrentStats(rec);
        ShowLine(kStatLines[kind], name.c_str(), gain);
    }
    if (RollLearnSpeech(rec)) ShowLine("%sは、言葉を覚えた！！", name.c_str());
    int32_t learned = kEmptySlot;
    if (LearnTemplateSpell(rec, &learned))
        ShowLine("%sは、%sの呪文を覚えた！", name.c_str(), SpellName(learned).c_str());
    for (int k = 0; k < kSpellSlotCount; ++k) {
        int32_t before = kEmptySlot;
        int32_t after = kEmptySlot;
        if (EvolveSpell(rec, &before, &after, k))
            ShowLine("%sは、%sを使えるようになった！", name.c_str(), SpellName(after).c_str());
    }
}

void ShowLevelUpLine(const char* text) {
    const int speed = gGame.messageSpeed;
    // A speed outside 0-4 waits for confirmation like speed 0.
    const int frames = speed >= 0 && speed < static_cast<int>(std::size(kLineWaits)) ? kLineWaits[speed] : 0;
    gLevelUpScene.lineShowing = true;
    SetPointerWaitClick();
    ShowTitleStripLow(text, frames == 0 ? 1 : 0);
    // The input that put the line up is not its confirmation: the first frame
    // of the wait takes none.
    WaitFrames(1);
    // With 60 frames, the initial frame plus passes 1-59 give at most 60 frames. A confirmation
    // checked on any of them closes the line early.
    for (int passes = 1; frames == 0 || passes < frames; ++passes) {
        if (IsConfirmInput(0)) break;
        WaitFrames(1);
    }
    CloseTitleStrip();
    SetPointerNormal();
    gLevelUpScene.lineShowing = false;
}

int StartLevelUpTask(LevelUpRequest* request) {
    // Cleared before spawning and set again on failure, so a waiter never hangs on a task that was
    // never started.
    request->done = 0;
    if (SpawnTask(LevelUpTask, request, LevelUpTaskExit, request)) return 1;
    request->done = 1;
    return 0;
}

// --- The special treasure ----------------------------------------------------------

int NoteSpecialTreasure(int type) {
    gBattleJustEnded = 1;
    // The flag goes up for every type. specialTreasureNoted lives in the game record, so type 44
    // notes the treasure only once in a game.
    if (type != kTreasureType || gGame.specialTreasureNoted != 0) return 0;
    gGame.specialTreasureItemId = FindItemInstance(ITEM_KIND_ITEM, kTreasureItemNumber);
    gGame.specialTreasureNoted = 1;
    gGame.specialTreasurePending = 1;
    return 1;
}

int32_t TakeSpecialTreasureFlag() {
    // The pending note stays; only TakeSpecialTreasureItem clears it.
    const int32_t pending = gBattleJustEnded ? static_cast<int32_t>(gGame.specialTreasurePending) : 0;
    gBattleJustEnded = 0;
    return pending;
}

int32_t TakeSpecialTreasureItem(int32_t* id) {
    const int32_t pending = gGame.specialTreasurePending;
    if (id) *id = gGame.specialTreasureItemId;
    // Noted stays 1, so the treasure cannot be noted a second time in that game.
    gGame.specialTreasurePending = 0;
    return pending;
}
