// The party: gold, the five member slots and the party-effect timer, and
// beside it the guest list (characters who travel with the party without a
// slot) with the six guest copies the battle uses for its extra units.
//
// Member slots hold roster indexes; used slots always come first and slot 0
// is the leader. Slot numbers and the indexes they hold come from saves and
// event data, so every access is checked: a slot outside 0-4 reads as empty
// and takes no writes, and an index outside the roster reaches the roster's
// scratch entry (see roster.h).
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/roster.h"
#include "platform/codec.h"

inline constexpr uint32_t kPartySlotEmpty = 0xFFFF;
inline constexpr int kPartySlotCount = 5;
inline constexpr int kGuestCopyCount = 6;

struct PartyRecord {
    uint8_t reserved[21];
    LeU32 gold;
    LeU32 sleeping;      // 1 while the camp sleep advances the clock
    LeU32 members[5];    // roster indexes, used slots first; 0xFFFF empty
    LeU32 effectTimer;   // time units left of the party effect
};

VM5_CHECK_RECORD(PartyRecord, 53);
VM5_CHECK_OFFSET(PartyRecord, gold, 21);
VM5_CHECK_OFFSET(PartyRecord, sleeping, 25);
VM5_CHECK_OFFSET(PartyRecord, members, 29);
VM5_CHECK_OFFSET(PartyRecord, effectTimer, 49);

extern PartyRecord gParty;

// Who a guest is.
enum RosterRefKind : uint8_t {
    ROSTER_REF_ROSTER = 0,      // a roster entry; owner = its index
    ROSTER_REF_SIDE_EVENT = 1,  // an actor of a running side event; owner = its Event.dat id
    ROSTER_REF_EVENT = 2,       // an actor of a running scenario event; owner = its slot 0-8
};

// One guest as a save stores it. The record pointer means nothing in a file:
// the layout keeps 4 bytes for it and the loader links the guest anew.
struct RosterRef {
    LeU32 id;          // from the running counter; never reused
    uint8_t kind;      // RosterRefKind
    LeU32 owner;
    LeU32 ref1;        // the event's step (kinds 1 and 2; 0 for kind 0)
    LeU32 ref2;        // the actor within the step (kinds 1 and 2; 0 for kind 0)
    LeU32 recordSlot;  // where the pointer stood; written as 0
};
VM5_CHECK_RECORD(RosterRef, 21);
VM5_CHECK_OFFSET(RosterRef, kind, 4);
VM5_CHECK_OFFSET(RosterRef, owner, 5);
VM5_CHECK_OFFSET(RosterRef, ref1, 9);
VM5_CHECK_OFFSET(RosterRef, ref2, 13);
VM5_CHECK_OFFSET(RosterRef, recordSlot, 17);

// A guest in memory: its saved fields and the record it resolves to (inside
// the roster for kind 0, inside the event's own data for kinds 1 and 2; null
// when it could not be found after a load).
struct Guest {
    RosterRef ref;
    CharaRecord* record;
};

// The guest list, constructed empty at program start and freed at exit.
struct GuestList {
    uint32_t nextId = 0;
    uint32_t count = 0;  // saved beside the list; always its length
    std::vector<Guest> guests;
};
extern GuestList gGuests;
// Filled from the guest list before a battle (BuildGuestCopies).
extern CharaRecord gGuestCopies[kGuestCopyCount];

// Zeroes the party, empties its five slots, frees the guest list and the
// field's wandering groups, which are kept with the party.
void ResetParty();
// The same but leaves the slots 0 (at exit, and before ResetParty on a new
// game or a load).
void ClearPartyRecord();

// --- Members ------------------------------------------------------------------

// The roster index in the slot, or 0xFFFF.
uint32_t GetPartyMember(int slot);
// The member's record; the slot must be used (an empty one reaches the
// scratch entry).
CharaRecord* GetPartyChara(int slot);
// The member's roster index and record, or 0xFFFF with *record null for an
// empty slot.
uint32_t TryGetPartyChara(int slot, CharaRecord** record);
// The member's roster index and tactics block, or 0xFFFF with *block null.
uint32_t GetPartyTactics(int slot, RosterTactics** block);

int CountPartyMembers();
int IsPartySlotUsed(int slot);
// The slot holding that roster index, or 0xFFFF.
uint32_t FindPartySlot(int rosterIndex);
// Raw store (the dismissal screen's reordering).
void SetPartySlot(int slot, uint32_t rosterIndex);
// The entry joins at that slot: stamp 0, party mark 1, no location, no
// travel data, default tactics. The caller passes the first free slot
// (CountPartyMembers ()); a slot outside 0-4 (a full party) takes nobody.
void AddPartyMember(int slot, int rosterIndex);
// The member leaves: its passing conditions clear (death stays), it is
// stamped and placed nowhere with default tactics, the slots close up, and
// members whose tactics targeted it target themselves. Returns its roster
// index (0xFFFF for an empty slot).
uint32_t RemovePartyMember(int slot);
// Moves the used slots to the front in their order; the rest become 0xFFFF.
void CompactPartySlots();

// --- Sums over the members, in slot order ---------------------------------------

uint16_t SumPartyEquipEffect1();   // 16-bit sum of each member's effect-1 sum
int CountPartyEquipEffect2();      // members wearing an effect 2
int CountPartyAttr68Is2();         // members of kin group 2
uint16_t SumPartyInsight();        // 16-bit sum of the current insight
// Party slots of the members without stone, sleep, panic, drunkenness or
// charm whose kin group is 1, into out[0 .. 4]; returns their number.
int ListAbleMembers(int* out);
// Members other than exceptSlot (0xFFFF: none) whose condition word has bit.
int CountPartyWithStatus(uint16_t bit, uint32_t exceptSlot);

// Item slots by party slot: the roster forms (roster.h) for the slot's
// member. The slot must be used.
int32_t GetPartySlot(int slot, int kind);
void PutPartySlot(int slot, int kind, int32_t id);
int32_t TakePartySlot(int slot, int kind);

// Equipment slots 0-4 (EquipParty0 also remembers the main weapon, UnequipParty0 forgets it).
inline int32_t GetPartyEquip0(int slot) { return GetPartySlot(slot, SLOT_WEAPON1); }
inline int32_t GetPartyEquip1(int slot) { return GetPartySlot(slot, SLOT_WEAPON1 + 1); }
inline int32_t GetPartyEquip2(int slot) { return GetPartySlot(slot, SLOT_WEAPON1 + 2); }
inline int32_t GetPartyEquip3(int slot) { return GetPartySlot(slot, SLOT_WEAPON1 + 3); }
inline int32_t GetPartyEquip4(int slot) { return GetPartySlot(slot, SLOT_WEAPON1 + 4); }
inline void EquipParty0(int slot, int32_t id) { PutPartySlot(slot, SLOT_WEAPON1 + 0, id); }
inline void EquipParty1(int slot, int32_t id) { PutPartySlot(slot, SLOT_WEAPON1 + 1, id); }
inline void EquipParty2(int slot, int32_t id) { PutPartySlot(slot, SLOT_WEAPON1 + 2, id); }
inline void EquipParty3(int slot, int32_t id) { PutPartySlot(slot, SLOT_WEAPON1 + 3, id); }
inline void EquipParty4(int slot, int32_t id) { PutPartySlot(slot, SLOT_WEAPON1 + 4, id); }
inline int32_t UnequipParty0(int slot) { return TakePartySlot(slot, SLOT_WEAPON1); }
inline int32_t UnequipParty1(int slot) { return TakePartySlot(slot, SLOT_WEAPON1 + 1); }
inline int32_t UnequipParty2(int slot) { return TakePartySlot(slot, SLOT_WEAPON1 + 2); }
inline int32_t UnequipParty3(int slot) { return TakePartySlot(slot, SLOT_WEAPON1 + 3); }
inline int32_t UnequipParty4(int slot) { return TakePartySlot(slot, SLOT_WEAPON1 + 4); }
// Spell slots 1-3 (kinds 16-18; spell numbers).
inline int32_t GetPartySpellSlot1(int slot) { return GetPartySlot(slot, SLOT_SPELL1); }
inline int32_t GetPartySpellSlot2(int slot) { return GetPartySlot(slot, SLOT_SPELL1 + 1); }
inline int32_t GetPartySpellSlot3(int slot) { return GetPartySlot(slot, SLOT_SPELL1 + 2); }
inline void SetPartySpellSlot1(int slot, int32_t v) { PutPartySlot(slot, SLOT_SPELL1 + 0, v); }
inline void SetPartySpellSlot2(int slot, int32_t v) { PutPartySlot(slot, SLOT_SPELL1 + 1, v); }
inline void SetPartySpellSlot3(int slot, int32_t v) { PutPartySlot(slot, SLOT_SPELL1 + 2, v); }
inline int32_t TakePartySpellSlot1(int slot) { return TakePartySlot(slot, SLOT_SPELL1); }
inline int32_t TakePartySpellSlot2(int slot) { return TakePartySlot(slot, SLOT_SPELL1 + 1); }
inline int32_t TakePartySpellSlot3(int slot) { return TakePartySlot(slot, SLOT_SPELL1 + 2); }
// Scroll slots 1-5 (kinds 19-23).
inline int32_t GetPartyScrollSlot1(int slot) { return GetPartySlot(slot, SLOT_SCROLL1); }
inline int32_t GetPartyScrollSlot2(int slot) { return GetPartySlot(slot, SLOT_SCROLL1 + 1); }
inline int32_t GetPartyScrollSlot3(int slot) { return GetPartySlot(slot, SLOT_SCROLL1 + 2); }
inline int32_t GetPartyScrollSlot4(int slot) { return GetPartySlot(slot, SLOT_SCROLL1 + 3); }
inline int32_t GetPartyScrollSlot5(int slot) { return GetPartySlot(slot, SLOT_SCROLL1 + 4); }
inline void SetPartyScrollSlot1(int slot, int32_t v) { PutPartySlot(slot, SLOT_SCROLL1 + 0, v); }
inline void SetPartyScrollSlot2(int slot, int32_t v) { PutPartySlot(slot, SLOT_SCROLL1 + 1, v); }
inline void SetPartyScrollSlot3(int slot, int32_t v) { PutPartySlot(slot, SLOT_SCROLL1 + 2, v); }
inline void SetPartyScrollSlot4(int slot, int32_t v) { PutPartySlot(slot, SLOT_SCROLL1 + 3, v); }
inline void SetPartyScrollSlot5(int slot, int32_t v) { PutPartySlot(slot, SLOT_SCROLL1 + 4, v); }
inline int32_t TakePartyScrollSlot1(int slot) { return TakePartySlot(slot, SLOT_SCROLL1); }
inline int32_t TakePartyScrollSlot2(int slot) { return TakePartySlot(slot, SLOT_SCROLL1 + 1); }
inline int32_t TakePartyScrollSlot3(int slot) { return TakePartySlot(slot, SLOT_SCROLL1 + 2); }
inline int32_t TakePartyScrollSlot4(int slot) { return TakePartySlot(slot, SLOT_SCROLL1 + 3); }
inline int32_t TakePartyScrollSlot5(int slot) { return TakePartySlot(slot, SLOT_SCROLL1 + 4); }
// Tool slots 1-8 (kinds 32-39).
inline int32_t GetPartyToolSlot1(int slot) { return GetPartySlot(slot, SLOT_TOOL1); }
inline int32_t GetPartyToolSlot2(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 1); }
inline int32_t GetPartyToolSlot3(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 2); }
inline int32_t GetPartyToolSlot4(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 3); }
inline int32_t GetPartyToolSlot5(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 4); }
inline int32_t GetPartyToolSlot6(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 5); }
inline int32_t GetPartyToolSlot7(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 6); }
inline int32_t GetPartyToolSlot8(int slot) { return GetPartySlot(slot, SLOT_TOOL1 + 7); }
inline void SetPartyToolSlot1(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 0, v); }
inline void SetPartyToolSlot2(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 1, v); }
inline void SetPartyToolSlot3(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 2, v); }
inline void SetPartyToolSlot4(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 3, v); }
inline void SetPartyToolSlot5(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 4, v); }
inline void SetPartyToolSlot6(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 5, v); }
inline void SetPartyToolSlot7(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 6, v); }
inline void SetPartyToolSlot8(int slot, int32_t v) { PutPartySlot(slot, SLOT_TOOL1 + 7, v); }
inline int32_t TakePartyToolSlot1(int slot) { return TakePartySlot(slot, SLOT_TOOL1); }
inline int32_t TakePartyToolSlot2(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 1); }
inline int32_t TakePartyToolSlot3(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 2); }
inline int32_t TakePartyToolSlot4(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 3); }
inline int32_t TakePartyToolSlot5(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 4); }
inline int32_t TakePartyToolSlot6(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 5); }
inline int32_t TakePartyToolSlot7(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 6); }
inline int32_t TakePartyToolSlot8(int slot) { return TakePartySlot(slot, SLOT_TOOL1 + 7); }
// --- Guests -------------------------------------------------------------------

// Registers a guest and answers its id. Kind 0: the roster entry's record.
uint32_t RegisterRosterRef(int rosterIndex);
uint32_t RegisterSideEventGuest(uint32_t owner, uint32_t ref1, uint32_t ref2, CharaRecord* record);
uint32_t RegisterEventGuest(uint32_t owner, uint32_t ref1, uint32_t ref2, CharaRecord* record);
// 1 when the guest was there and is gone, else 0.
int UnregisterRosterRef(uint32_t id);
int CountRosterRefs();
// The id of the n-th guest; 0 when n is not below the count.
int GetRosterRefIdAt(int n, uint32_t* id);
// The guest's record; 0 when no guest has that id or it has no record.
int GetRosterRefChara(uint32_t id, CharaRecord** record);
// The first guest (of any kind) whose owner field is owner; 0 when none.
int FindRosterRefByOwner(uint32_t owner, uint32_t* id);
// The load: appends a copy of a saved guest as it is, without touching the
// counters, and links its record from its kind and references.
void AppendRosterRefCopy(const RosterRef& ref);
// Zeroes the six copies, then copies the guests' records in list order into
// them, stopping after six or at a guest without a record. Returns the number
// copied.
int BuildGuestCopies();
// Copy n (0-5); 0 for any other n.
int GetGuestCopy(int n, CharaRecord** record);

// --- Saves --------------------------------------------------------------------

// The 53-byte party record, uint32 next guest id, uint32 guest count, the
// guests' 21-byte records in list order, then the 2,652 bytes of the guest
// copies. The wandering groups of the field follow in a slot; their owner
// writes and reads them.
void WritePartyBlock(ByteWriter* out);
// Reads that layout, re-linking every guest. 0 (party and guests untouched)
// when the guest count is beyond the bytes present or the bytes are short.
int ReadPartyBlock(ByteReader* in);

// The same read in two steps (see ParseRosterBlock): Parse checks and keeps
// the block aside, Apply puts it in place, linking each guest then, so that
// guests resolve against the roster and events loaded with them.
struct PartyBlockImage {
    PartyRecord party{};
    uint32_t nextId = 0;
    std::vector<RosterRef> refs;
    CharaRecord copies[kGuestCopyCount]{};
};
int ParsePartyBlock(ByteReader* in, PartyBlockImage* out);
void ApplyPartyBlock(const PartyBlockImage& image);
