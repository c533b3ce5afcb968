#include "camp/camp_sleep.h"

#include "camp/camp_menu.h"
#include "camp/sub_screen.h"
#include "town/town_letters.h"
#include "events/field_triggers.h"
#include "field/field_state.h"
#include "field/wandering_groups.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "ui/clamped_math.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kCampSleepPlace = 11;  // the place code of the camp-sleep trigger
constexpr int kSleepSound = 89;
constexpr int kRestStep = 8;
constexpr int kRestStepFrames = 4;
constexpr int kAmbushAt1 = 80;
constexpr int kAmbushAt2 = 160;
constexpr int kRestMorale = 3;
constexpr int kMoraleCap = 200;

constexpr int kRuleNoSleep = 2;

// The notice of a refused sleep, confirmed; the menu comes back.
void RefuseSleep(Sprite* notice, const char* text) {
    PrintNoticeLine(notice, text);
    ConfirmAndCloseNotice(&notice);
    gSubScreenState = CAMP_MENU;
}

bool InNamelessDungeon() {
    if (gFieldState.fieldKind != FIELD_DUNGEON) return false;
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    return dungeon && dungeon->name[0] == '\0';
}

void RestMember(CharaRecord* rec) {
    // HP's draw comes before MP's.
    const int hp = HpRegenPerStep(rec);
    AddClampU16(&rec->curStats[STAT_HP], static_cast<uint32_t>(hp), rec->curStats[STAT_MAX_HP]);
    const int mp = MpRegenWhileResting(rec);
    AddClampU16(&rec->curStats[STAT_MP], static_cast<uint32_t>(mp), rec->curStats[STAT_MAX_MP]);
    TickAllConditions(rec);
}

}  // namespace

int CurrentRestRule() {
    // The field keeps the index of the last dungeon after the party has left
    // it; its rule must not follow the party out.
    if (gFieldState.fieldKind != FIELD_DUNGEON) return 0;
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    return dungeon ? static_cast<int>(dungeon->timeMode) : 0;
}

void CampSleep() {
    Sprite* notice = OpenNoticeBox();

    const int rule = CurrentRestRule();
    if (rule == kRuleNoSleep) return RefuseSleep(notice, "ここでは睡眠を取れません。");
    if (rule != 0 && rule != 1) {
        // A rule the game does not know allows nothing.
        DestroySprite(&notice);
        gSubScreenState = CAMP_MENU;
        return;
    }
    if (gGame.sleptToday != 0) return RefuseSleep(notice, "今日はすでに睡眠を取りました。");

    // A scenario event takes the trigger first; only when none does may a
    // side event.
    const bool eventWaits = HasEventAt105(kCampSleepPlace) != 0;
    const bool sideWaits = !eventWaits && HasSideEventAt105(kCampSleepPlace) != 0;
    const bool waits = eventWaits || sideWaits;
    const int tenth = static_cast<int>(gGame.dayLength / 10);
    const int length = (waits ? 2 : 4) * tenth;

    const char* text = "ただいま睡眠中です。";
    PrintNoticeLine(notice, text);
    int sound = -1;
    StartSound(kSleepSound, &sound, -1);
    gParty.sleeping = 1;
    const int elapsed = CampRestSteps(length, waits ? 1 : 0);
    gParty.sleeping = 0;
    const bool ambushed = elapsed < length;
    if (!waits && !ambushed) gGame.sleptToday = 1;
    CheckLettersAfterRest();

    while (sound >= 0 && !IsSoundFinished(sound)) WaitFrames(1);
    WaitFrames(static_cast<unsigned>(length / 10));
    DestroySprite(&notice);

    // A scenario event that took the sleep waits for its release like a side
    // event: it is held until RunHeldEvents, which only the camp's leaving
    // calls. Back at the menu it would stay held, and the dream the event
    // promised for this night would never come.
    if (eventWaits)
        gSubScreenState = CAMP_LEAVE_EVENT;
    else if (sideWaits)
        gSubScreenState = CAMP_LEAVE_SIDE_EVENT;
    else if (ambushed)
        gSubScreenState = CAMP_LEAVE_AMBUSHED;
    else
        gSubScreenState = CAMP_MENU;
}

int CampRestSteps(int units, int noAmbush) {
    if (InNamelessDungeon()) noAmbush = 1;
    const bool inTown = gFieldState.fieldKind == FIELD_TOWN;
    int elapsed = 0;
    while (elapsed < units) {
        if (!noAmbush && !inTown && (elapsed == kAmbushAt1 || elapsed == kAmbushAt2) && CheckSleepAmbush()) break;
        for (int slot = 0; slot < kPartySlotCount; ++slot) {
            CharaRecord* rec = nullptr;
            if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec) RestMember(rec);
        }
        AdvanceTime(kRestStep, 0);
        UpdateCalendar();
        ShowEffectExpired();
        WaitFrames(kRestStepFrames);
        elapsed += kRestStep;
    }
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        const uint32_t member = TryGetPartyChara(slot, &rec);
        if (member != kPartySlotEmpty && rec && HasCondition(rec->conditions, COND_NORMAL))
            AdjustRosterMorale(static_cast<int>(member), kRestMorale, kMoraleCap);
    }
    return elapsed;
}
