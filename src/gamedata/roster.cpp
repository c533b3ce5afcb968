/*
 * Manages a fixed array of kRosterCount entries, each holding a state and cause, a game-clock
 * stamp, a location, tactics and a character record with equipment slots, affinities toward every
 * other entry and morale. Every accessor goes through GetRosterEntry, which turns a bad index or a
 * missing array into a zeroed scratch entry, so callers need no checks. Entries are created, sent
 * travelling or gone, and activated. When items are stripped, each one is taken off its slot and
 * returned to the towns. FindFirstRosterInTown sets up a single shared town walk that
 * FindNextRosterInTown then steps through. A save stores the serial counter and the raw bytes of
 * the array, and a load parses them into an image before copying that image over the array.
 */
#include "gamedata/roster.h"

#include <algorithm>
#include <cstring>

#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/new_game_roster.h"
#include "gamedata/party.h"
#include "gamedata/equipment.h"
#include "events/event_queries.h"
#include "events/story_quest.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"

Roster gRoster;

namespace {

// Affinity is kept in 0..200 by AdjustRosterAffinity.
constexpr int kAffinityMax = 200;
// Morale normally stays in 10..200. A cap below 10 can still push it lower.
constexpr int kMoraleMin = 10;
constexpr int kMoraleMax = 200;

// Where an unchecked index would have reached outside the roster.
RosterEntry gScratchEntry;

bool IsRosterIndex(int index) { return index >= 0 && index < kRosterCount; }

// The default target is the entry's own index.
void ResetTactics(RosterEntry* entry, int index) {
    entry->tactics.mode = kDefaultTacticsMode;
    entry->tactics.target = static_cast<uint32_t>(index);
    entry->tactics.value1 = kDefaultTacticsValue;
    entry->tactics.value2 = kDefaultTacticsValue;
}

uint32_t Clock() { return gGame.clock; }

// Any answer of PickHomeTown outside 0..kRosterNone-1 becomes kRosterNone, so -1 gives
// kRosterNone.
uint8_t PickTown(int index) {
    // The entry must not count as a resident of the town its header held.
    GetRosterEntry(index)->town = kRosterNone;
    const int town = PickHomeTown(index);
    return town >= 0 && town < kRosterNone ? static_cast<uint8_t>(town) : kRosterNone;
}

void MarkSeen(const CharaRecord& rec) { MarkZukanSeen(rec.templ.type, rec.templ.appearance); }

// Items are stripped with resist 0, so they are always returned whatever the affinity. outOfReach
// is only ever set here, never cleared.
void SetTravel(int index, int flag, int kind, int place, int place2, uint32_t data, uint32_t data2, bool markAway) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->state = ROSTER_TRAVEL;
    entry->subState = flag ? kRosterCauseTravelMarked : kRosterCauseTravel;
    entry->stamp = Clock();
    entry->locationKind = static_cast<uint8_t>(kind);
    entry->town = static_cast<uint8_t>(place);
    entry->destination = static_cast<uint8_t>(place2);
    entry->travelData = data;
    entry->travelData2 = data2;
    if (markAway) entry->outOfReach = 1;
    ReclaimQuestItem(&entry->chara);
    StripRosterEntry(index, 0);
}

// The one town walk of FindFirstRosterInTown / FindNextRosterInTown.
struct TownWalk {
    // A value of -1 never equals the byte town of an entry, so a walk that was never started
    // matches nothing.
    int town = -1;
    int state = 0;
    int subState = 0;
    int partyMark = 0;
    // Starting at kRosterCount makes FindNextRosterInTown return 0 until FindFirstRosterInTown has
    // run.
    int next = kRosterCount;  // the entry to look at next
};
TownWalk gTownWalk;

// A state or cause of 0 matches any value, but partyMark must always match exactly.
bool WalkMatches(int index) {
    const RosterEntry* entry = GetRosterEntry(index);
    return entry->locationKind == kRosterLocationTown && entry->town == gTownWalk.town &&
           entry->partyMark == gTownWalk.partyMark && (gTownWalk.state == 0 || entry->state == gTownWalk.state) &&
           (gTownWalk.subState == 0 || entry->subState == gTownWalk.subState);
}

bool IsInParty(int index) { return FindPartySlot(index) != kPartySlotEmpty; }

// Only an open story quest of type 1 holds its training character.
bool HeldByStoryQuest(int index) {
    if (gGame.storyQuestType != 1 || gGame.storyQuestClosed != 0) return false;
    return IsTrainingQuestChara(index) != 0;
}

// Empties one slot through its taker and sends a held item back to the towns.
void ReturnSlot(CharaRecord* rec, int kind) {
    int32_t id;
    if (kind < SLOT_SPELL1)
        id = TakeOffEquipSlot(rec, kind);
    else if (kind < SLOT_TOOL1)
        id = TakeSpellScrollSlot(rec, kind);
    else
        id = TakeToolSlot(rec, kind);
    if (id != kEmptySlot) ReturnItemToTown(id);
}

}  // namespace

// Value-initialisation zeroes every entry, and each state is then set to ROSTER_EMPTY. Any earlier
// array is replaced, and the serial counter restarts at 0.
void AllocRoster() {
    gRoster.entries.reset(new RosterEntry[kRosterCount]());
    gRoster.byteSize = kRosterByteSize;
    gCharaSerialCounter = 0;
    for (int i = 0; i < kRosterCount; ++i) gRoster.entries[i].state = ROSTER_EMPTY;
}

void FreeRoster() {
    gRoster.entries.reset();
    gRoster.byteSize = 0;
}

// The scratch entry is shared and re-zeroed on each bad call, so anything written through it is
// lost.
RosterEntry* GetRosterEntry(int index) {
    if (!IsRosterIndex(index) || !gRoster.entries) {
        std::memset(static_cast<void*>(&gScratchEntry), 0, sizeof gScratchEntry);
        return &gScratchEntry;
    }
    return &gRoster.entries[index];
}

CharaRecord* GetRosterChara(int index) { return &GetRosterEntry(index)->chara; }
RosterTactics* GetRosterTactics(int index) { return &GetRosterEntry(index)->tactics; }

int32_t GetRosterSlot(int index, int kind) {
    const CharaRecord* rec = GetRosterChara(index);
    if (kind < SLOT_SPELL1) return GetEquipSlot(rec, kind);
    if (kind < SLOT_TOOL1) return GetSpellScrollSlot(rec, kind);
    return GetToolSlot(rec, kind);
}

// The first weapon is mirrored into mainWeaponMemo, which TakeRosterSlot clears again.
void PutRosterSlot(int index, int kind, int32_t id) {
    CharaRecord* rec = GetRosterChara(index);
    if (kind < SLOT_SPELL1) {
        EquipSlot(rec, kind, id);
        if (kind == SLOT_WEAPON1) rec->mainWeaponMemo = id;
    } else if (kind < SLOT_TOOL1) {
        SetSpellScrollSlot(rec, kind, id);
    } else {
        SetToolSlot(rec, kind, id);
    }
}

int32_t TakeRosterSlot(int index, int kind) {
    CharaRecord* rec = GetRosterChara(index);
    if (kind < SLOT_SPELL1) {
        const int32_t old = TakeOffEquipSlot(rec, kind);
        if (kind == SLOT_WEAPON1) rec->mainWeaponMemo = kEmptySlot;
        return old;
    }
    if (kind < SLOT_TOOL1) return TakeSpellScrollSlot(rec, kind);
    return TakeToolSlot(rec, kind);
}

// Only b is checked here; a bad a writes into the scratch entry. For example, 190 + 30 is clamped
// to 200, and 10 - 50 is clamped to 0.
void AdjustRosterAffinity(int a, int b, int delta) {
    if (!IsRosterIndex(b)) return;
    uint8_t& affinity = GetRosterChara(a)->affinity[b];
    affinity = static_cast<uint8_t>(std::clamp(int(affinity) + delta, 0, kAffinityMax));
}

int GetRosterAffinity(int a, int b) { return IsRosterIndex(b) ? GetRosterChara(a)->affinity[b] : 0; }

// Every entry's affinity toward k is zeroed, so a reused slot starts unknown to the others.
void ClearAffinityColumn(int k) {
    if (!IsRosterIndex(k)) return;
    for (int j = 0; j < kRosterCount; ++j) GetRosterChara(j)->affinity[k] = 0;
}

// The cap applies only when the raised value lies inside 10..200. From 150, delta 30 with cap 160
// gives 160, but delta 80 gives 200 whatever the cap. The stored value is returned.
int AdjustRosterMorale(int a, int delta, int cap) {
    CharaRecord* rec = GetRosterChara(a);
    const int raised = int(rec->morale) + delta;
    int morale;
    if (raised > kMoraleMax)
        morale = kMoraleMax;
    else if (raised < kMoraleMin)
        morale = kMoraleMin;
    else
        morale = std::min(raised, cap);
    // A negative cap (never passed) must not wrap round in the byte.
    morale = std::max(morale, 0);
    rec->morale = static_cast<uint8_t>(morale);
    return morale;
}

int GetRosterMorale(int a) { return GetRosterChara(a)->morale; }

int RosterStateIs(int index, int v) { return GetRosterEntry(index)->state == v ? 1 : 0; }
int RosterCauseIs(int index, int v) { return GetRosterEntry(index)->subState == v ? 1 : 0; }

void CreateRosterEntry(int index, const CharaRecord* chara) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->origin = ROSTER_ORIGIN_MET;
    entry->partyMark = 0;
    entry->always255 = 255;
    entry->state = ROSTER_ACTIVE;
    entry->subState = kRosterCauseActive;
    entry->stamp = Clock();
    entry->outOfReach = 0;
    entry->locationKind = kRosterLocationTown;
    entry->town = PickTown(index);
    ResetTactics(entry, index);
    std::memcpy(static_cast<void*>(&entry->chara), chara, sizeof entry->chara);
    // After the copy: made before it, the copied record's own affinities
    // would overwrite the 0 that an entry has toward itself.
    AdjustRosterAffinity(index, index, -kAffinityMax);
}

// The order matters: the affinity column is cleared and items are returned while the record still
// holds them, and only then is the whole entry zeroed.
void ClearRosterEntry(int index) {
    ClearAffinityColumn(index);
    if (GetRosterEntry(index)->state != ROSTER_EMPTY) StripRosterEntry(index, 0);
    std::memset(static_cast<void*>(GetRosterEntry(index)), 0, sizeof(RosterEntry));
}

// The town byte is kept; only the stamp and the location kind are cleared.
void ClearRosterLocation(int index) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->stamp = 0;
    entry->locationKind = kRosterNone;
}

void PlaceRosterInRandomTown(int index) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->stamp = Clock();
    entry->locationKind = kRosterLocationTown;
    entry->town = PickTown(index);
}

// This differs from SetRosterTravelQuiet only in marking the entry out of reach.
void SetRosterTravel(int index, int flag, int kind, int place, int place2, uint32_t data, uint32_t data2) {
    SetTravel(index, flag, kind, place, place2, data, data2, true);
}

void SetRosterTravelQuiet(int index, int flag, int kind, int place, int place2, uint32_t data, uint32_t data2) {
    SetTravel(index, flag, kind, place, place2, data, data2, false);
}

void SetRosterGone(int index, int strip) {
    RosterEntry* entry = GetRosterEntry(index);
    entry->state = ROSTER_GONE;
    entry->stamp = Clock();
    if (strip) StripRosterEntry(index, 0);
}

// Only the cause is checked, not the state. The record takes back the true appearance and name
// kept in the entry header.
void ActivatePendingRoster(int index) {
    RosterEntry* entry = GetRosterEntry(index);
    if (entry->subState != kRosterCausePending) return;
    entry->state = ROSTER_ACTIVE;
    entry->subState = kRosterCauseActive;
    CharaRecord& rec = entry->chara;
    rec.templ.appearance = entry->trueAppearance;
    // Cleared and ended within the field, never split inside a character,
    // also when the header's name fills its 19 bytes without a NUL.
    StoreCp932Field(rec.personalName, sizeof rec.personalName, Cp932FieldText(entry->trueName, sizeof entry->trueName));
    rec.ageKnown = 1;
    MarkSeen(rec);
}

// Both the state and the cause must be the waiting ones, otherwise nothing changes.
void ActivateWaitingRoster(int index) {
    RosterEntry* entry = GetRosterEntry(index);
    if (entry->state != ROSTER_WAITING || entry->subState != kRosterCauseWaiting) return;
    entry->state = ROSTER_ACTIVE;
    entry->subState = kRosterCauseActive;
    entry->activated = 1;
    MarkSeen(entry->chara);
}

// This counts the matches but leaves the walk at entry 0. The following FindNext calls then yield
// those same entries in index order, provided the roster does not change in between.
int FindFirstRosterInTown(int town, int state, int subState, int partyMark) {
    gTownWalk = {town, state, subState, partyMark, 0};
    int count = 0;
    for (int i = 0; i < kRosterCount; ++i)
        if (WalkMatches(i)) ++count;
    return count;
}

// The walk moves past each entry it looks at. At the end it returns 0 and leaves *index unchanged.
int FindNextRosterInTown(int* index) {
    while (gTownWalk.next < kRosterCount) {
        const int i = gTownWalk.next++;
        if (WalkMatches(i)) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

// The search walks downward, so the highest entry with serial 0 wins at once. Otherwise the oldest
// stamp wins, and on an equal stamp a lower index replaces the choice only when it is travelling,
// empty or gone. For example, entry 7 with stamp 100 active and entry 6 with stamp 100 travelling
// gives 6.
int FindRecyclableRosterSlot() {
    int kept = -1;
    uint32_t keptStamp = 0;
    for (int i = kLastRecyclableRoster; i >= kFirstRecyclableRoster; --i) {
        const RosterEntry* entry = GetRosterEntry(i);
        if (entry->chara.serial == 0) return i;
        if (HeldByStoryQuest(i) || IsInParty(i)) continue;
        const uint32_t stamp = entry->stamp;
        const bool gone = entry->state == ROSTER_TRAVEL || entry->state == ROSTER_EMPTY || entry->state == ROSTER_GONE;
        if (kept < 0 || stamp < keptStamp || (stamp == keptStamp && gone)) {
            kept = i;
            keptStamp = stamp;
        }
    }
    // Five members and one quest character cannot hold all eight entries.
    return kept < 0 ? kLastRecyclableRoster : kept;
}

// When resisting, an affinity toward the hero of 150 or more always keeps the items, 50..149 keeps
// them on half of the draws, and below 50 always strips them. Characters of types 243-245 keep
// their first weapon.
void StripRosterEntry(int index, int resist) {
    // The scratch entry of a bad index holds zeros, and 0 is a real item id.
    if (!IsRosterIndex(index) || !gRoster.entries) return;
    CharaRecord* rec = GetRosterChara(index);
    if (resist) {
        const int toHero = rec->affinity[kHeroRosterIndex];
        if (toHero >= 150) return;
        if (toHero >= 50 && Rand() % 100 < 50) return;
    }
    if (!IsCharaType243(rec) && !IsCharaType244(rec) && !IsCharaType245(rec)) ReturnSlot(rec, SLOT_WEAPON1);
    for (int kind = SLOT_WEAPON2; kind <= SLOT_ARMOUR_C; ++kind) ReturnSlot(rec, kind);
    for (int kind = SLOT_SCROLL1; kind <= SLOT_SCROLL5; ++kind) ReturnSlot(rec, kind);
    for (int kind = SLOT_TOOL1; kind <= SLOT_TOOL8; ++kind) ReturnSlot(rec, kind);
}

// The block always has the same size; zeros stand in when there is no array.
void WriteRosterBlock(ByteWriter* out) {
    out->WriteU32(gCharaSerialCounter);
    out->WriteU32(kRosterByteSize);
    if (gRoster.entries)
        out->WriteBytes(gRoster.entries.get(), kRosterByteSize);
    else
        out->WriteZeros(kRosterByteSize);
}

// The size must match exactly and enough bytes must remain. *out changes only on success.
int ParseRosterBlock(ByteReader* in, RosterBlockImage* out) {
    const uint32_t serial = in->ReadU32();
    const uint32_t size = in->ReadU32();
    if (!in->Ok() || size != kRosterByteSize || in->Remaining() < kRosterByteSize) return 0;
    auto entries = std::make_unique<RosterEntry[]>(kRosterCount);
    in->ReadBytes(entries.get(), kRosterByteSize);
    out->serial = serial;
    out->entries = std::move(entries);
    return 1;
}

// An empty image applies nothing. The image keeps its own array after the copy.
void ApplyRosterBlock(RosterBlockImage* image) {
    if (!image->entries) return;
    // Into the array in place when there is one: records of the roster may be
    // pointed at from elsewhere while a game runs.
    if (!gRoster.entries) AllocRoster();
    std::memcpy(static_cast<void*>(gRoster.entries.get()), image->entries.get(), kRosterByteSize);
    gCharaSerialCounter = image->serial;
}

// Parsing comes first, so a bad block leaves gRoster and the serial counter untouched.
int ReadRosterBlock(ByteReader* in) {
    RosterBlockImage image;
    if (!ParseRosterBlock(in, &image)) return 0;
    ApplyRosterBlock(&image);
    return 1;
}
