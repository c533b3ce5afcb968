/*
 * Builds, saves and releases the people of an event step for both slot kinds, and a ScriptPolicy
 * decides whether the side-event or the scenario rules apply. BuildEventCast creates a step's cast
 * from its actor entries. StoreCastToSlot later saves that cast over the previous step and moves
 * the actors that later kind-12 entries name into the slot's persistent store, where
 * BuildEventCast and BuildMarkerPicture find them again through FindPersistentActor. StepDeadline
 * and FillEffectLists work out the previous step's deadline and its lists of kept members.
 * ReleaseHeldActors and ReturnJoinerToRoster undo the held guests and the joining character when
 * an event ends.
 */
#include "events/event_slot_common.h"

#include <cstring>

#include "events/script_runner.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/system_data.h"

namespace {

bool IsScenario(const ScriptPolicy& policy) { return policy.kind == SCRIPT_SCENARIO; }

void CopyName(CharaRecord* rec, const char* field, int width) {
    // The field is cleared first and the copy keeps at least one zero byte at its end, so the name
    // is always terminated, even when `field` fills all `width` bytes with no zero of its own.
    std::memset(rec->personalName, 0, sizeof rec->personalName);
    const size_t n = strnlen(field, static_cast<size_t>(width));
    std::memcpy(rec->personalName, field, n < sizeof rec->personalName - 1 ? n : sizeof rec->personalName - 1);
}

void MarkSeen(const CharaRecord& rec) {
    MarkGameZukanSeen(rec.templ.type, rec.templ.appearance);
    MarkZukanSeen(rec.templ.type, rec.templ.appearance);
}

// Some later step of the event brings back actor (step, actor) with a
// kind-12 cast entry.
bool IsActorReferencedLater(const ScriptPolicy& policy, int slot, int step, int actor) {
    // Scans steps step+1 through count inclusive. In each step, the actor entries end at the first
    // kind 0 or 255. Actor numbers are 1-based, because callers pass i + 1.
    const int count = ScriptStepCount(policy, slot);
    for (int n = step + 1; n <= count; ++n) {
        ScriptStep s;
        GetScriptStep(policy, slot, n, &s);
        for (const EventActorEntry& a : s.actors) {
            if (a.kind == 0 || a.kind == 255) break;
            if (a.kind == 12 && a.a == step && a.b == actor) return true;
        }
    }
    return false;
}

void AppendRoster(LeI32* list, int capacity, int rosterIndex) {
    // A negative index (such as an empty party slot) adds nothing. Otherwise the first -1 entry is
    // filled, and a full list drops the index without a sign. Duplicates are not checked.
    if (rosterIndex < 0) return;
    for (int i = 0; i < capacity; ++i)
        if (list[i] == -1) {
            list[i] = rosterIndex;
            return;
        }
}

// The roster entries of the story characters of scenario actor kinds 14-26.
int StoryActorRosterIndex(int kind) {
    static const int kEntries[] = {2, 3, 6, 4, 5, 7, 8, 9, 1, 37, 38, 39, 40};
    // Kinds 14-26 index the table in order. Kind 22 gives kEntries[8], which is roster 1. Any
    // other kind gives -1.
    return kind >= 14 && kind <= 26 ? kEntries[kind - 14] : -1;
}

// A story character who does not speak first catches up with the hero.
bool CopyStoryCharacter(int kind, CharaRecord* out) {
    CharaRecord* chara = GetRosterChara(StoryActorRosterIndex(kind));
    if (!chara) return false;
    // Only a character whose speechKind is not SPEECH_SPEAKS is levelled. The roster entry itself
    // gains the levels before it is copied, so the gain stays in the roster. Example: a roll of 12
    // against level 9 adds 3 levels, with 1 as the first argument for kinds 14-21 and 2 for kinds
    // 22-26.
    if (chara->templ.speechKind != SPEECH_SPEAKS) {
        const int target = RollLevelNearHero();
        const int gain = target - chara->templ.level;
        if (gain > 0) AddCharaLevels(kind <= 21 ? 1 : 2, chara, gain, 0);
    }
    *out = *chara;
    return true;
}

}  // namespace

int RosterOfPartySlot(int partySlot) {
    // The slot is checked for range and use before GetPartyMember is asked.
    if (partySlot < 0 || partySlot >= kPartySlotCount || !IsPartySlotUsed(partySlot)) return -1;
    return static_cast<int>(GetPartyMember(partySlot));
}

int FindRosterIndexBySerial(int32_t serial) {
    // Linear scan of the roster, which returns the first entry with the serial.
    for (int i = 0; i < kRosterCount; ++i)
        if (const CharaRecord* c = GetRosterChara(i); c && c->serial == serial) return i;
    return -1;
}

bool IsRosterIndexInParty(int rosterIndex) {
    // The negative check comes first, so FindPartySlot is never asked about -1.
    return rosterIndex >= 0 && FindPartySlot(rosterIndex) != kPartySlotEmpty;
}

void BuildEventCast(const ScriptPolicy& policy, int slot, int s, const char* names, int width, bool markerStep,
                    SideEventCast* cast) {
    // Entries are walked in order up to kCastSize and end at the first kind 0 or 255. An entry
    // that is skipped with `continue` leaves its cast position untouched. `names + i * width`
    // picks the i-th fixed-width name, so `width` must match the caller's name array.
    EventPeople* people = ScriptSlotPeople(policy, slot);
    ScriptStep step;
    if (!people || !GetScriptStep(policy, slot, s, &step)) return;
    for (int i = 0; i < kCastSize; ++i) {
        const EventActorEntry& castEntry = step.actors[i];
        if (castEntry.kind == 0 || castEntry.kind == 255) break;
        CastActor& entry = cast->actors[i];
        const char* name = names + i * width;
        int kind = castEntry.kind;
        if (castEntry.kind == 1) {
            // Example: extra 0 gives ORIGIN_OTHER, extra 3 gives ORIGIN_CREATURE and extra 7 gives
            // ORIGIN_ROSTER. Any value up to 4, negatives included, counts as a creature.
            const int origin = castEntry.extra == 0 ? ORIGIN_OTHER : castEntry.extra <= 4 ? ORIGIN_CREATURE : ORIGIN_ROSTER;
            CreateChara(castEntry.a, origin, &entry.record, 0, 0);
            CopyName(&entry.record, name, width);
            // On a marker step, the first actor takes the appearance of the slot's current marker
            // picture.
            if (i == 0 && markerStep) entry.record.templ.appearance = people->markerPictures[0].templ.appearance;
            MarkSeen(entry.record);
        } else if (castEntry.kind >= 2 && castEntry.kind <= 10) {
            CreateChara(352, ORIGIN_OTHER, &entry.record, 0, 0);
            entry.record.templ.appearance = castEntry.a;
            CopyName(&entry.record, name, width);
            MarkSeen(entry.record);
        } else if (castEntry.kind == 11) {
            CreateChara(151, ORIGIN_OTHER, &entry.record, 0, 0);
            CopyName(&entry.record, name, width);
        } else if (castEntry.kind == 12) {
            // Kind 12 takes the stored actor. If no stored actor matches, the position is skipped.
            // The stored kind replaces 12, so the cast keeps the kind the actor first had.
            const int found = FindPersistentActor(policy, slot, castEntry.a, castEntry.b);
            if (found < 0) continue;
            entry.record = people->actors[found].record;
            kind = people->actors[found].kind;
        } else if (castEntry.kind == 13) {
            // Kind 13 brings in the joining character, but only when the step's first script
            // starts with a come-back.
            if (!step.script1 || !ScriptStartsWithComeBack(*step.script1)) continue;
            entry.record = people->joiner;
        } else if (IsScenario(policy) && castEntry.kind >= 14 && castEntry.kind <= 26) {
            if (!CopyStoryCharacter(castEntry.kind, &entry.record)) continue;
        } else {
            continue;
        }
        // Extra and kind are written only for positions that received a record.
        entry.extra = castEntry.extra;
        entry.kind = kind;
    }
}

void RestoreSavedCast(const ScriptPolicy& policy, int slot, int p, SideEventCast* cast) {
    // Copies the saved cast up to its first kind 0 or 255, then replaces each extra and kind with
    // step p's own entry. A p below 1 or a step that cannot be read leaves `cast` as it was.
    EventPeople* people = ScriptSlotPeople(policy, slot);
    ScriptStep previous;
    if (!people || p < 1 || !GetScriptStep(policy, slot, p, &previous)) return;
    for (int i = 0; i < kCastSize; ++i) {
        const CastActor& saved = people->savedCast.actors[i];
        if (saved.kind == 0 || saved.kind == 255) break;
        cast->actors[i] = saved;
        cast->actors[i].extra = previous.actors[i].extra;
        cast->actors[i].kind = previous.actors[i].kind;
    }
}

void StoreCastToSlot(const ScriptPolicy& policy, int slot, int p, int armed, const SideEventCast* cast) {
    EventPeople* people = ScriptSlotPeople(policy, slot);
    if (!people || p < 1) return;
    // The whole cast is saved when the second script is armed, before step p is read, so the save
    // happens even if p cannot be read. RestoreSavedCast reads this save back.
    if (armed) people->savedCast = *cast;
    ScriptStep step;
    if (!GetScriptStep(policy, slot, p, &step)) return;
    for (int i = 0; i < kCastSize; ++i) {
        const EventActorEntry& castEntry = step.actors[i];
        if (castEntry.kind == 0 || castEntry.kind == 255) break;
        // A brought-back actor writes its current record back into its store entry, so changes
        // made during the step last for later steps.
        if (castEntry.kind == 12) {
            const int found = FindPersistentActor(policy, slot, castEntry.a, castEntry.b);
            if (found >= 0) people->actors[found].record = cast->actors[i].record;
            continue;
        }
        // Other actors are stored only when a later step brings them back, keyed by (p, i + 1). A
        // store entry is free when both its step and its actor are -1.
        if (!IsActorReferencedLater(policy, slot, p, i + 1)) continue;
        PersistentActor* free = nullptr;
        for (PersistentActor& a : people->actors)
            if (a.step == -1 && a.actor == -1) {
                free = &a;
                break;
            }
        // With the store full, this actor and every actor after it are not kept.
        if (!free) return;
        free->step = p;
        free->actor = i + 1;
        free->record = cast->actors[i].record;
        free->kind = cast->actors[i].kind;
    }
}

uint32_t StepDeadline(const ScriptPolicy& policy, int slot, int p) {
    ScriptStep step;
    // A return of 0 means no deadline: there is no previous step, the step cannot be read, or
    // timedFlag is nonzero.
    if (p < 1 || !GetScriptStep(policy, slot, p, &step) || step.timedFlag != 0) return 0;
    const uint32_t next = gGame.nextDayStart;
    // With no day count, the wait until the next day start is added again past it. Example: next
    // 1000 and clock 800 give 1200. Otherwise the deadline is next plus whole days, so 2 days give
    // next + 2 * kDayLength. The arithmetic is unsigned.
    return step.deadlineDays == 0 ? 2 * next - gGame.clock : next + step.deadlineDays * kDayLength;
}

void FillEffectLists(const ScriptPolicy& policy, int slot, int p, uint8_t* effect) {
    EventPeople* people = ScriptSlotPeople(policy, slot);
    if (!people) return;
    // All three lists are reset on every call, so no list from an earlier step survives, even for
    // effect kinds that fill none.
    for (LeI32& v : people->afflicted) v = -1;
    for (LeI32& v : people->reservedMembers) v = -1;
    for (LeI32& v : people->guests) v = -1;
    ScriptStep step;
    // *effect is cleared only here. For a kind that fills no list, *effect keeps its value.
    if (p < 1 || !GetScriptStep(policy, slot, p, &step) || step.effectKind == 0) {
        *effect = 0;
        return;
    }
    const int kind = step.effectKind;
    if (kind != 3 && kind != 7 && kind != 8) return;
    // Mask bit i + 1 selects entry i: entries 0-4 are party slots and entry 5 is the main actor.
    // Kind 3 starts at 1, so party slot 0 never becomes a guest. Example: mask 0x0C selects party
    // slots 1 and 2.
    for (int i = kind == 3 ? 1 : 0; i <= 5; ++i) {
        if ((step.effectMask & (2 << i)) == 0) continue;
        const int roster = i == 5 ? static_cast<int>(people->mainActor) : RosterOfPartySlot(i);
        // Guests hold 4 entries, the afflicted and reserved lists 5 entries each.
        if (kind == 3) AppendRoster(people->guests, 4, roster);
        if (kind == 7) AppendRoster(people->afflicted, 5, roster);
        if (kind == 8) AppendRoster(people->reservedMembers, 5, roster);
    }
}

bool BuildMarkerPicture(const ScriptPolicy& policy, int slot, const ScriptStep& step, CharaRecord* picture) {
    EventPeople* people = ScriptSlotPeople(policy, slot);
    const EventActorEntry& first = step.actors[0];
    if (!people || first.kind == 0 || first.kind == 255) return false;
    // The picture is chosen in order: a stored actor for kind 12, the plain roster copy of a story
    // character (not levelled, unlike the cast), or a new character from entry a.
    if (first.kind == 12) {
        const int found = FindPersistentActor(policy, slot, first.a, first.b);
        if (found < 0) return false;
        *picture = people->actors[found].record;
        return true;
    }
    if (IsScenario(policy) && first.kind >= 14 && first.kind <= 26) {
        const CharaRecord* chara = GetRosterChara(StoryActorRosterIndex(first.kind));
        if (!chara) return false;
        *picture = *chara;
        return true;
    }
    // For side events, a first actor with a == 0 gives no picture. Scenario events create one even
    // then.
    if (!IsScenario(policy) && first.a == 0) return false;
    CreateChara(first.a, ORIGIN_OTHER, picture, 0, 0);
    return true;
}

bool IsHeldActorSpec(const EventPeople& people, const EventActorEntry& castEntry) {
    if (castEntry.kind != 12) return false;
    for (const HeldActor& h : people.held)
        if (h.refId != -1 && h.step == castEntry.a && h.actor == castEntry.b) return true;
    return false;
}

void ReleaseHeldActors(EventPeople* people) {
    for (HeldActor& h : people->held) {
        if (h.refId == -1) continue;
        // Each used entry's reference is unregistered and its keys are freed. The record itself is
        // left in place.
        UnregisterRosterRef(static_cast<uint32_t>(static_cast<int32_t>(h.refId)));
        h.refId = h.step = h.actor = -1;
    }
}

void ReturnJoinerToRoster(EventPeople* people) {
    // A joinerFlag of -1 means the event has no joining character.
    if (people->joinerFlag == -1) return;
    int index = FindRosterIndexBySerial(people->joiner.serial);
    // A joiner already in the party stays with the party.
    if (IsRosterIndexInParty(index)) return;
    // A joiner missing from the roster is written into a recyclable slot. If no slot is in range,
    // the joiner is dropped.
    if (index < 0) {
        index = FindRecyclableRosterSlot();
        if (index < 0 || index >= kRosterCount) return;
        ClearRosterEntry(index);
        CreateRosterEntry(index, &people->joiner);
    }
    // The entry's state becomes 5 and the entry is placed in a random town, whether it was found
    // or newly created.
    if (RosterEntry* entry = GetRosterEntry(index)) entry->state = 5;
    PlaceRosterInRandomTown(index);
}
