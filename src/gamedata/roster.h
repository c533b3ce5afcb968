// The roster: every adventurer the game knows, 41 entries of a 62-byte header
// (where the character is, in which state, since when, with which battle
// tactics) followed by its CharaRecord. Saved raw as one image.
//
// Roles of the indexes as a new game fills them: 0 the player character;
// 1 and 37-40 scenario characters; 2-9 the scenario's royal family; 10-22
// town adventurers; 23-26 heirs of an earlier game; 35-36 two wanderers;
// 27-34 start empty and are reused for characters met on the way.
//
// Indexes reach these functions from saves and event data, so every access
// is checked: an index outside 0-40, or any index while no roster is
// allocated, reaches a scratch entry that is zeroed on each such access, so
// nothing outside the roster is ever read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gamedata/chara.h"
#include "platform/codec.h"

inline constexpr int kRosterCount = 41;
inline constexpr size_t kRosterEntrySize = 504;
inline constexpr uint32_t kRosterByteSize = kRosterCount * kRosterEntrySize;  // 20,664
inline constexpr int kHeroRosterIndex = 0;
inline constexpr uint8_t kRosterNone = 255;          // location kind, town, destination: none
inline constexpr uint32_t kRosterNoTravel = 0xFFFF;  // travel data: none
// The entries that FindRecyclableRosterSlot hands out for characters met on
// the way, scanned from the last.
inline constexpr int kFirstRecyclableRoster = 27;
inline constexpr int kLastRecyclableRoster = 34;

// The state byte (offset 24).
enum RosterState : uint8_t {
    ROSTER_TRAVEL = 1,   // away; sub-state 11, or 12 when marked as travelling
    ROSTER_WAITING = 2,  // waits for its story event
    ROSTER_PENDING = 3,  // a newcomer the tavern lists under a disguise
    ROSTER_ACTIVE = 4,   // lives in a town or travels with the party
    ROSTER_EMPTY = 5,
    ROSTER_HELD = 6,     // a scenario character the new-game build holds back
    ROSTER_GONE = 7,     // left the game
};

// Sub-state bytes (offset 25) that this file sets; the new-game build also
// stores the scenario's own codes.
inline constexpr uint8_t kRosterCauseWaiting = 2;
inline constexpr uint8_t kRosterCausePending = 3;
inline constexpr uint8_t kRosterCauseActive = 4;
inline constexpr uint8_t kRosterCauseTravel = 11;
inline constexpr uint8_t kRosterCauseTravelMarked = 12;

// Origin byte (offset 0).
enum RosterOrigin : uint8_t {
    ROSTER_ORIGIN_HERO = 1,
    ROSTER_ORIGIN_ENTRY1 = 2,
    ROSTER_ORIGIN_ROYAL = 3,
    ROSTER_ORIGIN_RESIDENT = 4,  // town adventurers, heirs, wanderers
    ROSTER_ORIGIN_MET = 6,       // recorded by CreateRosterEntry
    ROSTER_ORIGIN_SCENARIO = 7,  // entries 37-40
};

// Location kind byte (offset 33).
inline constexpr uint8_t kRosterLocationLeftParty = 0;
inline constexpr uint8_t kRosterLocationTown = 3;

// The tactics block of an entry, read by the camp's tactics screen and the
// battle through GetRosterTactics and GetPartyTactics.
struct RosterTactics {
    uint8_t mode;   // 2 = automatic, the default
    LeU32 target;   // a roster index; the entry's own by default
    LeU32 value1;   // 4 by default (the battle reads the pair as its
    LeU32 value2;   // formation cell)
};
VM5_CHECK_RECORD(RosterTactics, 13);

inline constexpr uint8_t kDefaultTacticsMode = 2;
inline constexpr uint32_t kDefaultTacticsValue = 4;

struct RosterEntry {
    uint8_t origin;            // RosterOrigin
    LeU16 trueAppearance;      // a pending newcomer's own picture while it shows a disguise
    char trueName[kCharaNameSize];  // and its own name, both put back on activation
    uint8_t partyMark;         // 1 while in the party (entries 1 and 37-40 start with 2)
    uint8_t always255;
    uint8_t state;             // RosterState
    uint8_t subState;          // sub-state or cause
    LeU32 stamp;               // the clock at the last change of place or state; 0 in the party
    uint8_t activated;         // 1 once a waiting entry was activated by its story event
    uint8_t outOfReach;        // 1 after SetRosterTravel: letters come back
    uint8_t talked;            // the one-time talk mark
    uint8_t locationKind;      // 3 in a town; 0 after leaving the party; 255 none
    uint8_t town;              // home town while the location kind is 3 (255 none)
    uint8_t destination;       // travel destination or place class (255 none)
    uint8_t placeClass;        // 9 for a disguised newcomer and for heirs
    LeU32 travelData;          // 0xFFFF none
    LeU32 travelData2;         // 0xFFFF none
    uint8_t reserved45;
    RosterTactics tactics;
    uint8_t reserved59[3];
    CharaRecord chara;
};
VM5_CHECK_RECORD(RosterEntry, kRosterEntrySize);
VM5_CHECK_OFFSET(RosterEntry, trueAppearance, 1);
VM5_CHECK_OFFSET(RosterEntry, trueName, 3);
VM5_CHECK_OFFSET(RosterEntry, partyMark, 22);
VM5_CHECK_OFFSET(RosterEntry, always255, 23);
VM5_CHECK_OFFSET(RosterEntry, state, 24);
VM5_CHECK_OFFSET(RosterEntry, subState, 25);
VM5_CHECK_OFFSET(RosterEntry, stamp, 26);
VM5_CHECK_OFFSET(RosterEntry, activated, 30);
VM5_CHECK_OFFSET(RosterEntry, outOfReach, 31);
VM5_CHECK_OFFSET(RosterEntry, talked, 32);
VM5_CHECK_OFFSET(RosterEntry, locationKind, 33);
VM5_CHECK_OFFSET(RosterEntry, town, 34);
VM5_CHECK_OFFSET(RosterEntry, destination, 35);
VM5_CHECK_OFFSET(RosterEntry, placeClass, 36);
VM5_CHECK_OFFSET(RosterEntry, travelData, 37);
VM5_CHECK_OFFSET(RosterEntry, travelData2, 41);
VM5_CHECK_OFFSET(RosterEntry, tactics, 46);
VM5_CHECK_OFFSET(RosterEntry, reserved59, 59);
VM5_CHECK_OFFSET(RosterEntry, chara, 62);

// The roster block; its character-serial counter is gCharaSerialCounter.
struct Roster {
    uint32_t byteSize = 0;  // kRosterByteSize while allocated
    std::unique_ptr<RosterEntry[]> entries;
};
extern Roster gRoster;

// A new game: 41 zeroed entries, each state ROSTER_EMPTY, and serials
// counted from 0 again.
void AllocRoster();
// With the world data.
void FreeRoster();

// --- Access -------------------------------------------------------------------

RosterEntry* GetRosterEntry(int index);
CharaRecord* GetRosterChara(int index);
RosterTactics* GetRosterTactics(int index);

// Item slots by roster index and SlotKind: Get answers the id or -1, Put
// stores through the equipment stores (EquipSlot, SetSpellScrollSlot,
// SetToolSlot), Take empties the slot and answers the old id. Putting into
// slot 0 also remembers the item as the main weapon; taking from slot 0
// forgets it (-1). Kinds outside the 21 slots read -1 and change nothing.
int32_t GetRosterSlot(int index, int kind);
void PutRosterSlot(int index, int kind, int32_t id);
int32_t TakeRosterSlot(int index, int kind);

// Equipment slots 0-4 (EquipRoster0 also remembers the main weapon, UnequipRoster0 forgets it).
inline int32_t GetRosterEquip0(int index) { return GetRosterSlot(index, SLOT_WEAPON1); }
inline int32_t GetRosterEquip1(int index) { return GetRosterSlot(index, SLOT_WEAPON1 + 1); }
inline int32_t GetRosterEquip2(int index) { return GetRosterSlot(index, SLOT_WEAPON1 + 2); }
inline int32_t GetRosterEquip3(int index) { return GetRosterSlot(index, SLOT_WEAPON1 + 3); }
inline int32_t GetRosterEquip4(int index) { return GetRosterSlot(index, SLOT_WEAPON1 + 4); }
inline void EquipRoster0(int index, int32_t id) { PutRosterSlot(index, SLOT_WEAPON1 + 0, id); }
inline void EquipRoster1(int index, int32_t id) { PutRosterSlot(index, SLOT_WEAPON1 + 1, id); }
inline void EquipRoster2(int index, int32_t id) { PutRosterSlot(index, SLOT_WEAPON1 + 2, id); }
inline void EquipRoster3(int index, int32_t id) { PutRosterSlot(index, SLOT_WEAPON1 + 3, id); }
inline void EquipRoster4(int index, int32_t id) { PutRosterSlot(index, SLOT_WEAPON1 + 4, id); }
inline int32_t UnequipRoster0(int index) { return TakeRosterSlot(index, SLOT_WEAPON1); }
inline int32_t UnequipRoster1(int index) { return TakeRosterSlot(index, SLOT_WEAPON1 + 1); }
inline int32_t UnequipRoster2(int index) { return TakeRosterSlot(index, SLOT_WEAPON1 + 2); }
inline int32_t UnequipRoster3(int index) { return TakeRosterSlot(index, SLOT_WEAPON1 + 3); }
inline int32_t UnequipRoster4(int index) { return TakeRosterSlot(index, SLOT_WEAPON1 + 4); }
// Spell slots 1-3 (kinds 16-18; spell numbers).
inline int32_t GetRosterSpellSlot1(int index) { return GetRosterSlot(index, SLOT_SPELL1); }
inline int32_t GetRosterSpellSlot2(int index) { return GetRosterSlot(index, SLOT_SPELL1 + 1); }
inline int32_t GetRosterSpellSlot3(int index) { return GetRosterSlot(index, SLOT_SPELL1 + 2); }
inline void SetRosterSpellSlot1(int index, int32_t v) { PutRosterSlot(index, SLOT_SPELL1 + 0, v); }
inline void SetRosterSpellSlot2(int index, int32_t v) { PutRosterSlot(index, SLOT_SPELL1 + 1, v); }
inline void SetRosterSpellSlot3(int index, int32_t v) { PutRosterSlot(index, SLOT_SPELL1 + 2, v); }
inline int32_t TakeRosterSpellSlot1(int index) { return TakeRosterSlot(index, SLOT_SPELL1); }
inline int32_t TakeRosterSpellSlot2(int index) { return TakeRosterSlot(index, SLOT_SPELL1 + 1); }
inline int32_t TakeRosterSpellSlot3(int index) { return TakeRosterSlot(index, SLOT_SPELL1 + 2); }
// Scroll slots 1-5 (kinds 19-23).
inline int32_t GetRosterScrollSlot1(int index) { return GetRosterSlot(index, SLOT_SCROLL1); }
inline int32_t GetRosterScrollSlot2(int index) { return GetRosterSlot(index, SLOT_SCROLL1 + 1); }
inline int32_t GetRosterScrollSlot3(int index) { return GetRosterSlot(index, SLOT_SCROLL1 + 2); }
inline int32_t GetRosterScrollSlot4(int index) { return GetRosterSlot(index, SLOT_SCROLL1 + 3); }
inline int32_t GetRosterScrollSlot5(int index) { return GetRosterSlot(index, SLOT_SCROLL1 + 4); }
inline void SetRosterScrollSlot1(int index, int32_t v) { PutRosterSlot(index, SLOT_SCROLL1 + 0, v); }
inline void SetRosterScrollSlot2(int index, int32_t v) { PutRosterSlot(index, SLOT_SCROLL1 + 1, v); }
inline void SetRosterScrollSlot3(int index, int32_t v) { PutRosterSlot(index, SLOT_SCROLL1 + 2, v); }
inline void SetRosterScrollSlot4(int index, int32_t v) { PutRosterSlot(index, SLOT_SCROLL1 + 3, v); }
inline void SetRosterScrollSlot5(int index, int32_t v) { PutRosterSlot(index, SLOT_SCROLL1 + 4, v); }
inline int32_t TakeRosterScrollSlot1(int index) { return TakeRosterSlot(index, SLOT_SCROLL1); }
inline int32_t TakeRosterScrollSlot2(int index) { return TakeRosterSlot(index, SLOT_SCROLL1 + 1); }
inline int32_t TakeRosterScrollSlot3(int index) { return TakeRosterSlot(index, SLOT_SCROLL1 + 2); }
inline int32_t TakeRosterScrollSlot4(int index) { return TakeRosterSlot(index, SLOT_SCROLL1 + 3); }
inline int32_t TakeRosterScrollSlot5(int index) { return TakeRosterSlot(index, SLOT_SCROLL1 + 4); }
// Tool slots 1-8 (kinds 32-39).
inline int32_t GetRosterToolSlot1(int index) { return GetRosterSlot(index, SLOT_TOOL1); }
inline int32_t GetRosterToolSlot2(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 1); }
inline int32_t GetRosterToolSlot3(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 2); }
inline int32_t GetRosterToolSlot4(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 3); }
inline int32_t GetRosterToolSlot5(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 4); }
inline int32_t GetRosterToolSlot6(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 5); }
inline int32_t GetRosterToolSlot7(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 6); }
inline int32_t GetRosterToolSlot8(int index) { return GetRosterSlot(index, SLOT_TOOL1 + 7); }
inline void SetRosterToolSlot1(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 0, v); }
inline void SetRosterToolSlot2(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 1, v); }
inline void SetRosterToolSlot3(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 2, v); }
inline void SetRosterToolSlot4(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 3, v); }
inline void SetRosterToolSlot5(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 4, v); }
inline void SetRosterToolSlot6(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 5, v); }
inline void SetRosterToolSlot7(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 6, v); }
inline void SetRosterToolSlot8(int index, int32_t v) { PutRosterSlot(index, SLOT_TOOL1 + 7, v); }
inline int32_t TakeRosterToolSlot1(int index) { return TakeRosterSlot(index, SLOT_TOOL1); }
inline int32_t TakeRosterToolSlot2(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 1); }
inline int32_t TakeRosterToolSlot3(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 2); }
inline int32_t TakeRosterToolSlot4(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 3); }
inline int32_t TakeRosterToolSlot5(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 4); }
inline int32_t TakeRosterToolSlot6(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 5); }
inline int32_t TakeRosterToolSlot7(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 6); }
inline int32_t TakeRosterToolSlot8(int index) { return TakeRosterSlot(index, SLOT_TOOL1 + 7); }
// --- Relations ----------------------------------------------------------------

// Entry a's affinity toward entry b moves by delta, held to 0-200. Either
// index outside 0-40 changes nothing (and reads 0).
void AdjustRosterAffinity(int a, int b, int delta);
int GetRosterAffinity(int a, int b);
// Every entry's affinity toward entry k becomes 0.
void ClearAffinityColumn(int k);
// morale + delta: above 200 gives 200, below 10 gives 10, otherwise the
// smaller of it and cap. A cap below the present morale lowers it (the inn
// passes +15 with cap 100). Returns the new morale.
int AdjustRosterMorale(int a, int delta, int cap);
int GetRosterMorale(int a);

// The state or sub-state byte of the entry is v (also declared with the
// story queries).
int RosterStateIs(int index, int v);
int RosterCauseIs(int index, int v);

// --- State changes ------------------------------------------------------------

// Records a character met on the way: origin 6, state and sub-state active,
// stamp = clock, a home town, default tactics, affinity toward itself 0, then
// a copy of the record.
void CreateRosterEntry(int index, const CharaRecord* chara);
// Zeroes every affinity toward the entry, strips it unless it is empty, then
// zeroes all 504 bytes.
void ClearRosterEntry(int index);
// Stamp 0, location kind none.
void ClearRosterLocation(int index);
// Stamp = clock, location kind 3 and a home town by PickHomeTown (255 while
// there is no town).
void PlaceRosterInRandomTown(int index);
// The character goes away: state ROSTER_TRAVEL, sub-state 12 with flag else
// 11, stamp = clock, location kind / town / destination = kind / place /
// place2, the travel data words, the out-of-reach mark (not in the Quiet
// form), then the story quest takes its item back (ReclaimQuestItem) and
// the entry is stripped without resisting.
void SetRosterTravel(int index, int flag, int kind, int place, int place2, uint32_t data, uint32_t data2);
void SetRosterTravelQuiet(int index, int flag, int kind, int place, int place2, uint32_t data, uint32_t data2);
// State ROSTER_GONE, stamp = clock; stripped (without resisting) when strip
// is set.
void SetRosterGone(int index, int strip);
// Only for sub-state 3: becomes active, the record takes its true picture
// and name back from the header, its age becomes known, and the
// encyclopedia marks it seen.
void ActivatePendingRoster(int index);
// Only for state and sub-state 2: becomes active, offset 30 := 1, and the
// encyclopedia marks it seen.
void ActivateWaitingRoster(int index);

// The entries living in a town (location kind 3) whose party mark equals
// partyMark and whose state and sub-state equal the arguments (0 = any).
// The first call answers the count and starts the walk; each
// FindNextRosterInTown then gives the next match in *index (from the first)
// and answers 1, or 0 once the walk passed entry 40. One walk at a time.
int FindFirstRosterInTown(int town, int state, int subState, int partyMark);
int FindNextRosterInTown(int* index);

// The entry for a newly met character: among 34 down to 27, a never-used one
// (serial 0) at once; else, leaving out the party's members and the running
// story quest's character, the one with the oldest stamp (a tie goes to the
// lower entry only when its state is 1, 5 or 7).
int FindRecyclableRosterSlot();

// Takes the character's items and returns each to a town (ReturnItemToTown):
// slot 0 (kept by types 243, 244 and 245), slots 1-4, scroll slots and tool
// slots; spell slots stay. With resist set, an affinity toward the hero of
// 150 or more keeps everything, and one of 50 or more keeps everything on an
// even draw (Rand() % 100 < 50).
void StripRosterEntry(int index, int resist);

// --- Saves --------------------------------------------------------------------

// uint32 serial counter, uint32 byte size (20,664), then the entry bytes.
void WriteRosterBlock(ByteWriter* out);
// Reads that layout; allocates the roster when there is none. 0 (roster and
// counter untouched) when the size word is not 20,664 or the bytes are short.
int ReadRosterBlock(ByteReader* in);

// The same read in two steps, for a load that replaces nothing until every
// part of a save has been read: Parse checks and keeps the block aside (0
// when it would be refused), Apply puts it in place and cannot fail.
struct RosterBlockImage {
    uint32_t serial = 0;
    std::unique_ptr<RosterEntry[]> entries;
};
int ParseRosterBlock(ByteReader* in, RosterBlockImage* out);
void ApplyRosterBlock(RosterBlockImage* image);
