/*
 * Keeps the party's five member slots and the guest list in step with the roster. Every member
 * access goes through GetPartyMember, which reads a slot outside 0-4 as empty, so the accessors
 * and sums here share that check. Joining and leaving rewrite the roster entry's location, travel
 * and tactics fields before the slot changes. Guests get ids from a running counter and hold
 * either a roster index, resolved on each read, or an event actor, resolved at load. A load parses
 * into an image first and touches the live party only when every read succeeded.
 */
#include "gamedata/party.h"

#include <cstdint>
#include <cstring>

#include "gamedata/game_record.h"
#include "gamedata/equipment.h"
#include "events/event_records.h"
#include "field/enemy_groups.h"

PartyRecord gParty;
GuestList gGuests;
// Six whole records, zeroed and refilled by BuildGuestCopies and saved as they stand, whatever the
// guest list holds at the time.
CharaRecord gGuestCopies[kGuestCopyCount];

namespace {

// The conditions a member sheds on leaving the party; death stays.
constexpr uint16_t kLeavingClears = COND_SEAL | COND_POISON | COND_PARALYSIS | COND_SLEEP | COND_CHARM |
                                    COND_PANIC | COND_DRUNK | COND_STONE | COND_DYING;
// Conditions that keep a member from acting on its own.
constexpr uint16_t kNotAble = COND_STONE | COND_SLEEP | COND_PANIC | COND_DRUNK | COND_CHARM;

// Slot numbers come from saves and event data, so each slot read or write passes through here.
bool IsSlot(int slot) { return slot >= 0 && slot < kPartySlotCount; }

// shrink_to_fit also releases the capacity, and nextId returns to 0, so ids start over after a
// reset; ApplyPartyBlock puts the saved counter back afterwards.
void FreeGuests() {
    gGuests.guests.clear();
    gGuests.guests.shrink_to_fit();
    gGuests.count = 0;
    gGuests.nextId = 0;
}

// Kind 0 is looked up by its owner each time rather than through the stored
// pointer: the roster array is freed and allocated anew with the world data,
// and a pointer kept across that would dangle.
CharaRecord* RecordOf(const Guest& guest) {
    if (guest.ref.kind == ROSTER_REF_ROSTER) {
        const uint32_t owner = guest.ref.owner;
        // With no roster allocated yet, or an owner past its end, the guest answers null instead
        // of reaching into the array.
        return owner < static_cast<uint32_t>(kRosterCount) && gRoster.entries ? GetRosterChara(int(owner)) : nullptr;
    }
    return guest.record;
}

// Only the load path calls this: kinds 1 and 2 ask the running event for the actor at step ref1,
// actor ref2; an unknown kind gives null.
CharaRecord* ResolveRecord(const RosterRef& ref) {
    switch (ref.kind) {
    case ROSTER_REF_ROSTER:
        return ref.owner < static_cast<uint32_t>(kRosterCount) && gRoster.entries ? GetRosterChara(int(ref.owner))
                                                                                  : nullptr;
    case ROSTER_REF_SIDE_EVENT:
        return FindSideEventHeldActor(ref.owner, ref.ref1, ref.ref2);
    case ROSTER_REF_EVENT:
        return FindEventSlotHeldActor(ref.owner, ref.ref1, ref.ref2);
    default:
        return nullptr;
    }
}

// The id is taken from the counter before the push, and count is set from the vector so the two
// never disagree.
uint32_t Register(uint8_t kind, uint32_t owner, uint32_t ref1, uint32_t ref2, CharaRecord* record) {
    Guest guest{};
    guest.ref.id = gGuests.nextId++;
    guest.ref.kind = kind;
    guest.ref.owner = owner;
    guest.ref.ref1 = ref1;
    guest.ref.ref2 = ref2;
    guest.ref.recordSlot = 0;
    guest.record = record;
    gGuests.guests.push_back(guest);
    gGuests.count = static_cast<uint32_t>(gGuests.guests.size());
    return guest.ref.id;
}

const Guest* FindGuest(uint32_t id) {
    for (const Guest& guest : gGuests.guests)
        if (guest.ref.id == id) return &guest;
    return nullptr;
}

}  // namespace

// After the memset every slot holds 0, roster index 0, which reads as used; the loop rewrites each
// slot to 0xFFFF.
void ResetParty() {
    std::memset(&gParty, 0, sizeof gParty);
    for (LeU32& member : gParty.members) member = kPartySlotEmpty;
    FreeGuests();
    ClearEnemyGroups();
}

// Until ResetParty runs, every slot reads as roster index 0, so CountPartyMembers answers 5.
void ClearPartyRecord() {
    std::memset(&gParty, 0, sizeof gParty);
    FreeGuests();
    ClearEnemyGroups();
}

uint32_t GetPartyMember(int slot) { return IsSlot(slot) ? uint32_t(gParty.members[slot]) : kPartySlotEmpty; }

CharaRecord* GetPartyChara(int slot) { return GetRosterChara(int(GetPartyMember(slot))); }

uint32_t TryGetPartyChara(int slot, CharaRecord** record) {
    const uint32_t member = GetPartyMember(slot);
    *record = member == kPartySlotEmpty ? nullptr : GetRosterChara(int(member));
    return member;
}

uint32_t GetPartyTactics(int slot, RosterTactics** block) {
    const uint32_t member = GetPartyMember(slot);
    *block = member == kPartySlotEmpty ? nullptr : GetRosterTactics(int(member));
    return member;
}

// All five slots are scanned rather than stopping at the first empty one, so gaps left by
// SetPartySlot are still counted correctly.
int CountPartyMembers() {
    int n = 0;
    for (const LeU32& member : gParty.members)
        if (member != kPartySlotEmpty) ++n;
    return n;
}

int IsPartySlotUsed(int slot) { return GetPartyMember(slot) != kPartySlotEmpty ? 1 : 0; }

uint32_t FindPartySlot(int rosterIndex) {
    // Rejecting 0xFFFF up front keeps a request for that index from matching the first empty slot.
    if (rosterIndex < 0 || uint32_t(rosterIndex) == kPartySlotEmpty) return kPartySlotEmpty;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (gParty.members[slot] == uint32_t(rosterIndex)) return uint32_t(slot);
    return kPartySlotEmpty;
}

// No compaction here; keeping the used slots first is left to the caller.
void SetPartySlot(int slot, uint32_t rosterIndex) {
    if (IsSlot(slot)) gParty.members[slot] = rosterIndex;
}

void AddPartyMember(int slot, int rosterIndex) {
    // A full party has no slot 5: the member count would land on the timer.
    if (!IsSlot(slot) || rosterIndex < 0 || rosterIndex >= kRosterCount) return;
    RosterEntry* entry = GetRosterEntry(rosterIndex);
    entry->stamp = 0;
    entry->partyMark = 1;
    entry->locationKind = kRosterNone;
    entry->town = kRosterNone;
    entry->destination = kRosterNone;
    entry->travelData = kRosterNoTravel;
    entry->travelData2 = kRosterNoTravel;
    entry->tactics.mode = kDefaultTacticsMode;
    // Default tactics make the new member target itself.
    entry->tactics.target = uint32_t(rosterIndex);
    entry->tactics.value1 = kDefaultTacticsValue;
    entry->tactics.value2 = kDefaultTacticsValue;
    gParty.members[slot] = uint32_t(rosterIndex);
}

uint32_t RemovePartyMember(int slot) {
    const uint32_t r = GetPartyMember(slot);
    if (r == kPartySlotEmpty) return r;
    RosterEntry* entry = GetRosterEntry(int(r));
    // The complement promotes to int, so the cast brings the result back to the 16-bit condition
    // word.
    entry->chara.conditions = static_cast<uint16_t>(entry->chara.conditions & ~kLeavingClears);
    entry->partyMark = 0;
    // The stamp records the game clock at the moment of leaving, where joining writes 0.
    entry->stamp = gGame.clock;
    entry->locationKind = kRosterLocationLeftParty;
    entry->town = kRosterNone;
    entry->destination = kRosterNone;
    entry->travelData = kRosterNoTravel;
    entry->travelData2 = kRosterNoTravel;
    entry->tactics.mode = kDefaultTacticsMode;
    entry->tactics.target = r;
    entry->tactics.value1 = kDefaultTacticsValue;
    entry->tactics.value2 = kDefaultTacticsValue;
    gParty.members[slot] = kPartySlotEmpty;
    // The slots close up before the retarget loop, so the loop visits only the members who remain.
    CompactPartySlots();
    for (int i = 0; i < kPartySlotCount; ++i) {
        const uint32_t member = gParty.members[i];
        if (member == kPartySlotEmpty) continue;
        RosterTactics* tactics = GetRosterTactics(int(member));
        // For example, when roster index 12 leaves, a member with index 7 that targeted 12 now
        // targets 7.
        if (tactics->target == r) tactics->target = member;
    }
    return r;
}

// Stable: [3, empty, 9, empty, 4] becomes [3, 9, 4, empty, empty].
void CompactPartySlots() {
    uint32_t packed[kPartySlotCount];
    int n = 0;
    for (const LeU32& member : gParty.members)
        if (member != kPartySlotEmpty) packed[n++] = member;
    for (int slot = 0; slot < kPartySlotCount; ++slot) gParty.members[slot] = slot < n ? packed[slot] : kPartySlotEmpty;
}

// The sum wraps modulo 65536; it is not capped.
uint16_t SumPartyEquipEffect1() {
    uint16_t sum = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot)) sum = static_cast<uint16_t>(sum + SumEquipEffect(GetPartyChara(slot), 1));
    return sum;
}

int CountPartyEquipEffect2() {
    int n = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot) && CountEquipEffect(GetPartyChara(slot), 2, nullptr)) ++n;
    return n;
}

int CountPartyAttr68Is2() {
    int n = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot) && IsCharaAttr68(GetPartyChara(slot), 2)) ++n;
    return n;
}

uint16_t SumPartyInsight() {
    uint16_t sum = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot)) sum = static_cast<uint16_t>(sum + GetPartyChara(slot)->curStats[STAT_INSIGHT]);
    return sum;
}

// out must have room for five entries; at most one is written per slot.
int ListAbleMembers(int* out) {
    int n = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        if (!IsPartySlotUsed(slot)) continue;
        const CharaRecord* rec = GetPartyChara(slot);
        if ((rec->conditions & kNotAble) == 0 && IsCharaAttr68(rec, 1)) out[n++] = slot;
    }
    return n;
}

// exceptSlot is compared as unsigned, so 0xFFFF matches no slot and excludes nobody.
int CountPartyWithStatus(uint16_t bit, uint32_t exceptSlot) {
    int n = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (uint32_t(slot) != exceptSlot && IsPartySlotUsed(slot) && (GetPartyChara(slot)->conditions & bit)) ++n;
    return n;
}

// An empty slot passes 0xFFFF on to the roster functions, which reach the roster's scratch entry.
int32_t GetPartySlot(int slot, int kind) { return GetRosterSlot(int(GetPartyMember(slot)), kind); }
void PutPartySlot(int slot, int kind, int32_t id) { PutRosterSlot(int(GetPartyMember(slot)), kind, id); }
int32_t TakePartySlot(int slot, int kind) { return TakeRosterSlot(int(GetPartyMember(slot)), kind); }

// For kind 0 the stored pointer is never read back: RecordOf looks the owner up each time. An
// index out of range still registers a guest, one whose record is always null.
uint32_t RegisterRosterRef(int rosterIndex) {
    CharaRecord* record = rosterIndex >= 0 && rosterIndex < kRosterCount && gRoster.entries ? GetRosterChara(rosterIndex)
                                                                                            : nullptr;
    return Register(ROSTER_REF_ROSTER, uint32_t(rosterIndex), 0, 0, record);
}

uint32_t RegisterSideEventGuest(uint32_t owner, uint32_t ref1, uint32_t ref2, CharaRecord* record) {
    return Register(ROSTER_REF_SIDE_EVENT, owner, ref1, ref2, record);
}

uint32_t RegisterEventGuest(uint32_t owner, uint32_t ref1, uint32_t ref2, CharaRecord* record) {
    return Register(ROSTER_REF_EVENT, owner, ref1, ref2, record);
}

// Only the first guest with that id is erased; returning right after the erase keeps the
// invalidated iterator from being used.
int UnregisterRosterRef(uint32_t id) {
    for (auto it = gGuests.guests.begin(); it != gGuests.guests.end(); ++it) {
        if (it->ref.id != id) continue;
        gGuests.guests.erase(it);
        gGuests.count = static_cast<uint32_t>(gGuests.guests.size());
        return 1;
    }
    return 0;
}

int CountRosterRefs() { return static_cast<int>(gGuests.guests.size()); }

// Positions follow list order and shift down after an unregister, so an n read earlier may name a
// different guest now.
int GetRosterRefIdAt(int n, uint32_t* id) {
    if (n < 0 || n >= CountRosterRefs()) return 0;
    *id = gGuests.guests[static_cast<size_t>(n)].ref.id;
    return 1;
}

int GetRosterRefChara(uint32_t id, CharaRecord** record) {
    const Guest* guest = FindGuest(id);
    CharaRecord* found = guest ? RecordOf(*guest) : nullptr;
    *record = found;
    return found ? 1 : 0;
}

// The owner is compared without the kind, so roster index 3 and event slot 3 match alike; the
// first in list order wins.
int FindRosterRefByOwner(uint32_t owner, uint32_t* id) {
    for (const Guest& guest : gGuests.guests) {
        if (guest.ref.owner == owner) {
            *id = guest.ref.id;
            return 1;
        }
    }
    return 0;
}

// Leaves count and nextId alone; ApplyPartyBlock sets both once all guests are appended.
void AppendRosterRefCopy(const RosterRef& ref) {
    Guest guest{};
    guest.ref = ref;
    guest.record = ResolveRecord(ref);
    gGuests.guests.push_back(guest);
}

// Stops at the first guest without a record: for guests A, B (null), C only A is copied and 1 is
// returned.
int BuildGuestCopies() {
    std::memset(static_cast<void*>(gGuestCopies), 0, sizeof gGuestCopies);
    int n = 0;
    for (const Guest& guest : gGuests.guests) {
        if (n == kGuestCopyCount) break;
        const CharaRecord* record = RecordOf(guest);
        if (!record) break;
        std::memcpy(static_cast<void*>(&gGuestCopies[n]), record, sizeof(CharaRecord));
        ++n;
    }
    return n;
}

int GetGuestCopy(int n, CharaRecord** record) {
    if (n < 0 || n >= kGuestCopyCount) return 0;
    *record = &gGuestCopies[n];
    return 1;
}

// The guest copies are written as they stand, not rebuilt from the current guest list.
void WritePartyBlock(ByteWriter* out) {
    out->WriteRecord(gParty);
    out->WriteU32(gGuests.nextId);
    out->WriteU32(static_cast<uint32_t>(gGuests.guests.size()));
    for (const Guest& guest : gGuests.guests) {
        RosterRef image = guest.ref;
        image.recordSlot = 0;
        out->WriteRecord(image);
    }
    out->WriteBytes(gGuestCopies, sizeof gGuestCopies);
}

// Everything is read into locals first, so out is written only when the whole block read
// succeeded.
int ParsePartyBlock(ByteReader* in, PartyBlockImage* out) {
    PartyRecord party;
    in->ReadRecord(&party);
    const uint32_t nextId = in->ReadU32();
    const uint32_t count = in->ReadCount(UINT32_MAX, sizeof(RosterRef));
    // Checked before the vector is sized, so a count the bytes cannot hold never allocates.
    if (!in->Ok()) return 0;
    std::vector<RosterRef> refs(count);
    for (RosterRef& ref : refs) in->ReadRecord(&ref);
    CharaRecord copies[kGuestCopyCount];
    in->ReadBytes(copies, sizeof copies);
    if (!in->Ok()) return 0;

    out->party = party;
    out->nextId = nextId;
    out->refs = std::move(refs);
    std::memcpy(static_cast<void*>(out->copies), copies, sizeof copies);
    return 1;
}

// The party record goes in as saved, slots included; guests are freed first so the saved list
// replaces the old one rather than adding to it.
void ApplyPartyBlock(const PartyBlockImage& image) {
    std::memcpy(&gParty, &image.party, sizeof gParty);
    FreeGuests();
    for (const RosterRef& ref : image.refs) AppendRosterRefCopy(ref);
    gGuests.count = static_cast<uint32_t>(image.refs.size());
    gGuests.nextId = image.nextId;
    std::memcpy(static_cast<void*>(gGuestCopies), image.copies, sizeof gGuestCopies);
}

int ReadPartyBlock(ByteReader* in) {
    PartyBlockImage image;
    if (!ParsePartyBlock(in, &image)) return 0;
    ApplyPartyBlock(image);
    return 1;
}
