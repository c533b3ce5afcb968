/*
 * Tests event conditions against the party's level, gold, affinity, items, size, members and the
 * game clock. EventStartConditionHolds and StepConditionHolds both switch on a kind code and share
 * helpers. The step version numbers its kinds differently, with items at 7-10 and the member count
 * at 12. It can also report a chosen party slot through memberIndex. FindEventTownStepKind finds
 * whether an event needs the special town, and IsEventTownReady checks that town's type against
 * the need.
 */
#include "events/event_conditions.h"

#include "camp/tactics_screen.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kCampTalkOccurrence = 20;

// The leader is party slot 0. An empty party counts as level 0, so with no members "level <=
// value" holds for any value of 0 or more.
int LeaderLevel() { return CountPartyMembers() > 0 ? GetPartyChara(0)->templ.level : 0; }

// Whole days, truncated to 16 bits, so the count wraps after 65535 days.
uint16_t DaysElapsed() { return static_cast<uint16_t>(gGame.clock / kDayLength); }

// Only 255 means nobody holds the item. Every other holder value passes here, including storage.
bool CarriedOrStored(int number, int weapon) { return FindItemHolder(number, weapon) != 255; }

// Members from party slot 1 on who speak and whose affinity toward the hero
// passes; the first or the last of them is picked.
bool AffinityMember(int value, bool atLeast, bool last, int* picked) {
    // Starts at slot 1, so the hero is never picked. Example: slots 1-3 have affinity 40, 10 and
    // 60, and the test is at least 30. With last false, slot 1 is picked; with last true, slot 3
    // is picked. *picked is left untouched when nothing matches.
    bool found = false;
    const int members = CountPartyMembers();
    for (int m = 1; m < members; ++m) {
        const CharaRecord* c = GetPartyChara(m);
        if (!c || c->templ.speechKind != SPEECH_SPEAKS) continue;
        const int affinity = c->affinity[0];
        if (atLeast ? affinity >= value : affinity <= value) {
            *picked = m;
            found = true;
            if (!last) break;
        }
    }
    return found;
}

bool MemberOfType(int type, bool last, int* picked) {
    // Unlike AffinityMember, this starts at slot 0, so the hero can match.
    bool found = false;
    const int members = CountPartyMembers();
    for (int m = 0; m < members; ++m) {
        const CharaRecord* c = GetPartyChara(m);
        if (c && c->templ.type == type) {
            *picked = m;
            found = true;
            if (!last) break;
        }
    }
    return found;
}

}  // namespace

bool IsFieldScene() {
    const int scene = gCurrentScene;
    return scene == FIELD_OVERLAND || scene == FIELD_DUNGEON || scene == FIELD_TOWN;
}

// Example: area 7 gives (6)/5 = world 1, area 5 gives world 0, and area 0 gives -1.
int AreaWorld(int area) { return area >= 1 ? (area - 1) / 5 : -1; }

bool IsAreaInCurrentWorld(int area) { return area >= 1 && AreaWorld(area) == gCurrentWorld; }

bool EventStartConditionHolds(const EventRecord& record) {
    const int value = record.head.conditionValue;
    const int members = CountPartyMembers();
    switch (record.head.conditionKind) {
    case 0: return true;
    case 1: return LeaderLevel() >= value;
    case 2: return LeaderLevel() <= value;
    // Gold is widened to 64 bits before it is compared with the int value.
    case 3: return static_cast<int64_t>(gParty.gold) >= value;
    case 4: return static_cast<int64_t>(gParty.gold) <= value;
    case 5:
    case 6: {
        // With only the hero there is nobody to test, so kinds 5 and 6 both fail. Otherwise any
        // one member passing is enough.
        if (members < 2) return false;
        for (int m = 1; m < members; ++m) {
            const int affinity = GetPartyChara(m)->affinity[0];
            if (record.head.conditionKind == 5 ? affinity >= value : affinity <= value) return true;
        }
        return false;
    }
    case 7: return CarriedOrStored(value, 1);
    case 8: return CarriedOrStored(value, 0);
    case 9: return members == value;
    case 10: return DaysElapsed() >= value;
    case 11: {
        // The start condition only needs such a member to exist; the picked slot is thrown away.
        int unused = -1;
        return MemberOfType(value, false, &unused);
    }
    default: return false;
    }
}

int SpecialTownIndex() {
    // The index just after the per-world group counts (their sum minus 2). It gives -1 when no
    // town record is found there.
    const int index = SumWorldGroupCounts() - 2;
    return GetTownRecord(index) ? index : -1;
}

int FindEventTownStepKind(const EventRecord& record) {
    // Clamped to the steps array, so a larger stepCount in the header is never read past.
    const int steps = record.head.stepCount < kEventStepCount ? record.head.stepCount : kEventStepCount;
    for (int i = 0; i < steps; ++i) {
        const int kind = record.steps[static_cast<size_t>(i)].fields.locationKind;
        if (kind == 5 || kind == 6) return kind;
    }
    return 0;
}

bool IsEventTownReady(const EventRecord& record) {
    const int kind = FindEventTownStepKind(record);
    if (kind == 0) return true;
    const TownRecord* town = GetTownRecord(SpecialTownIndex());
    if (!town) return false;
    const int type = town->type;
    // Kind 5 needs a town of type 5. Kind 6 accepts types 3, 4 or 6.
    return kind == 5 ? type == 5 : (type == 3 || type == 4 || type == 6);
}

bool StepConditionHolds(const ScriptStep& step, int area, int occurrence, bool scenario, int* memberIndex) {
    if (!IsAreaInCurrentWorld(area)) return false;
    // A step of camp talk is about the member the hero talked to.
    if (occurrence == kCampTalkOccurrence) *memberIndex = GetCampTalkChoice();
    const int value = step.conditionValue;
    const int members = CountPartyMembers();
    switch (step.conditionKind) {
    case 0: return true;
    case 1: return LeaderLevel() >= value;
    case 2: return LeaderLevel() <= value;
    case 3: return static_cast<int64_t>(gParty.gold) >= value;
    case 4: return static_cast<int64_t>(gParty.gold) <= value;
    case 5: return AffinityMember(value, true, scenario, memberIndex);
    case 6: return AffinityMember(value, false, scenario, memberIndex);
    case 7: return CarriedOrStored(value, 1);
    case 9: return CarriedOrStored(value, 0);
    case 8:
    case 10: {
        // Kind 8 looks for the item with the weapon flag 1, kind 10 with 0. Only a holder from 1
        // to kPartySlotCount passes, so a stored item or no holder fails. The holder is written
        // back as a 0-based party slot.
        const int holder = FindItemHolder(value, step.conditionKind == 8 ? 1 : 0);
        if (holder < 1 || holder > kPartySlotCount) return false;
        *memberIndex = holder - 1;
        return true;
    }
    // Example: with 3 members and value 2, a scenario step passes (at least), but a side step
    // fails (exactly).
    case 12: return scenario ? members >= value : members == value;
    case 13: return MemberOfType(value, scenario, memberIndex);
    case 14: return DaysElapsed() >= value;
    case 15: {
        const uint32_t time = gGame.clock % kDayLength;
        // The phase is the time of day divided into kPhaseLength spans. Value 0 asks for phase 3
        // and values 1-3 for phases 0-2. Values 4 and 5 match only the exact ticks 0 and 400 of
        // the day.
        const int phase = static_cast<int>(time / kPhaseLength);
        switch (value) {
        case 0: return phase == 3;
        case 1: return phase == 0;
        case 2: return phase == 1;
        case 3: return phase == 2;
        case 4: return time == 0;
        case 5: return time == 400;
        default: return false;
        }
    }
    default: return false;  // 11 only the item trigger matches
    }
}
