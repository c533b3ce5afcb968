// The small questions the menu screens ask before they grey out or hide an
// entry: may this member equip this weapon, may this spell be cast in camp
// here, can the member pay its cost, which class of equipment is it, is
// anybody petrified, may this roster entry be offered for recruiting.
// Nothing here changes anything.
//
// Items are named by their table number (Weapon.dat for kind 1, item.dat for
// the others); members by their party slot, -1 meaning "no member". Numbers
// and slots come from data and saves, so each is checked: a number outside
// its table answers no, an empty slot is nobody who could equip or pay.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

// The weapon-type masks: 1 << t for the weapon types 0-22. A character's
// equip mask (its class flags) allows the types whose bits are set; bit 23
// allows spells and bit 24 scrolls.
inline constexpr int kClassMaskCount = 23;
inline constexpr uint32_t kClassMaskTable[kClassMaskCount] = {
    1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
    1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15,
    1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, 1u << 21, 1u << 22,
};
inline constexpr uint32_t kClassFlagSpells = 1u << 23;
inline constexpr uint32_t kClassFlagScrolls = 1u << 24;

// The class groups of CharaHasClassFlag.
enum ClassFlagType : int {
    CLASS_FLAG_ANY = 0,
    CLASS_FLAG_EQUIPMENT = 1,  // by sub-kind: 0 types 0-22, 1 and 2 0-19, 3 20, 4 21, 5 22
    CLASS_FLAG_SPELLS = 2,
    CLASS_FLAG_SCROLLS = 3,
};

// Whether a kind of character may use equipment of that qualification (use
// kind 0-7 of a Weapon.dat record); any other use kind fits nobody.
int ItemFitsCreature(CharaTemplate templ, int useKind);

// Whether the member in `slot` may equip the item. Kind 1: a Weapon.dat
// number, any such item with no member (-1); otherwise its type in the
// member's class flags, its gender byte 0 or the member's gender - 1, and its
// qualification fitting the member. Other kinds: an item.dat number; never
// one that cannot be equipped, any other with no member; one for the hero's
// fairy kind only in slot 0; kind 2 (spells) and 3 (scrolls and items) by
// the class bits 23 and 24; any other kind never.
int CanMemberEquip(int number, int kind, int slot);

// Whether the class flags allow the group; no class flags allow nothing.
int CharaHasClassFlag(const CharaRecord* rec, int type, int subKind);
int MemberHasClassFlag(int slot, int type, int subKind);

// The equipment class of a Weapon.dat number: type below 20 -> 1, 20 -> 3,
// 21 -> 4, 22 -> 5, anything else (no such record) -> 0.
int EquipTypeClass(int number);
int IsEquipmentTypeBelow20(int number);

// Named for the free-of-charge flag it once was, this tests the discard
// byte: 1 when the record's discard byte is 0, an item that can be neither
// thrown away nor deposited (kind 1 Weapon.dat, others item.dat).
int IsItemTypeFree(int number, int kind);
// Named for a use kind, this tests the sale byte: 1 when it is 1 or 2, an
// item a shop will buy.
int IsItemUsableKind(int number, int kind);
// The first effect's target is one person (target byte 2).
int IsSingleTargetSpell(int number);
// Whether the item may be taken out of a slot: equipment always; an item.dat
// item unless the instance is a sealed scroll or its record cannot be
// equipped.
int IsNotUnequippable(int32_t instanceId, int kind, int number);

// Whether the spell or item may be used in camp where the party is now
// (FieldKind of the field state): environments 0 and 1 anywhere, 3 on the
// overland map and in towns, 5 in dungeons; never one without a use verb.
int IsUsableInCampHere(int number);
// Whether the member can pay the cost: nothing to pay, or enough current MP
// (cost kind 1) or HP (2); an item for the hero's fairy kind only in slot 0.
int CanMemberPayCost(int number, int slot);

// 0 fit to act; 2 petrified, asleep, drunk, panicked or charmed; 1 sealed
// (and nothing of the 2 list); 0 for any other condition.
int MemberConditionClass(int slot);

// Named for an item category, this answers whether the party's bag holds a
// sealed scroll.
int PartyHasItemOfCategory();
// Named for a condition bit, this answers whether any party member is
// petrified (COND_STONE, 0x80).
int PartyHasStatusBit128();

// How the member feels about a roster entry's character: 2 when it is of the
// member's disliked type; 1 when both share the member's kin group (the
// dislike class); 0 otherwise, and 0 for a member with neither a disliked
// type nor a kin group.
int MemberDislikeLevel(int slot, int rosterIndex);

// Whether the tavern may offer that roster entry for recruiting: not in the
// party, settled in a town (state and cause set, not waiting, held or of
// the causes 2, 5, 6, 7, 13, 14), not of the royal family (2-9), reachable
// by letters and stamped, fond enough of the hero (affinity 20) unless the
// training quest holds it at an open stage, able to speak, and no letter on
// its way to it or waiting for it.
int IsRecruitableEntry(int rosterIndex);
