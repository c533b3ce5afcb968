/*
 * Answers yes-or-no questions about items and party members for the menus, mostly as 0 or 1, with
 * a few small class numbers. Each check looks up a Weapon.dat record (kind 1) or an item.dat
 * record by table number, and an unknown number answers 0. Party slots are turned into character
 * records through Member, and a character's class flags are its template's equipMask. Recruiting
 * checks also read the roster and walk the in-transit and arrived letter lists.
 */
#include "ui/menu_checks.h"

#include "events/event_queries.h"
#include "field/field_state.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "worldgen/letters.h"

namespace {

// Item qualification bytes.
constexpr int kQualHeroFairyOnly = 1;
constexpr int kQualNotEquippable = 2;

// Environment bytes of item.dat.
constexpr int kEnvAnywhere = 0;
constexpr int kEnvCamp = 1;
constexpr int kEnvCampAboveGround = 3;
constexpr int kEnvCampInDungeon = 5;

// The member in the slot, or null for -1, a slot outside 0-4 or an empty one.
CharaRecord* Member(int slot) {
    // rec starts as null so that if TryGetPartyChara does not fill it in, callers get null, and
    // each caller tests for that before use.
    CharaRecord* rec = nullptr;
    TryGetPartyChara(slot, &rec);
    return rec;
}

uint32_t ClassFlags(const CharaRecord* rec) { return static_cast<uint32_t>(rec->templ.equipMask); }

int EquipmentFits(const WeaponRecord& weapon, const CharaRecord* rec) {
    // The type is bounds-checked against the 23 masks before indexing. For example, weapon type 5
    // needs bit 5 of equipMask, and type 23 or above is rejected outright.
    if (weapon.type >= kClassMaskCount || !(ClassFlags(rec) & kClassMaskTable[weapon.type])) return 0;
    // Gender byte 1 is for men (gender 2), 2 for women (gender 3).
    if (weapon.genderRule != 0 && weapon.genderRule != rec->templ.gender - 1) return 0;
    return ItemFitsCreature(rec->templ, weapon.qualification);
}

// The mask of the weapon types of a sub-kind of CLASS_FLAG_EQUIPMENT.
uint32_t EquipmentGroupMask(int subKind) {
    uint32_t mask = 0;
    int first = 0, last = -1;
    // An unknown sub-kind leaves first 0 and last -1, so the loop never runs and the mask stays 0.
    // Case 3 gives only 1 << 20, and cases 1 and 2 give bits 0-19.
    switch (subKind) {
    case 0: first = 0, last = 22; break;
    case 1:
    case 2: first = 0, last = 19; break;
    case 3: first = last = 20; break;
    case 4: first = last = 21; break;
    case 5: first = last = 22; break;
    default: break;
    }
    for (int t = first; t <= last; ++t) mask |= kClassMaskTable[t];
    return mask;
}

// The roster index of a party slot holding a member, else -1.
int RosterOfSlot(int slot) {
    const uint32_t member = GetPartyMember(slot);
    // A plain unsigned compare treats the empty marker and any index past the roster alike and
    // answers -1.
    return member == kPartySlotEmpty || member >= uint32_t(kRosterCount) ? -1 : int(member);
}

// Whether a letter on its way or waiting is addressed to that serial.
bool LetterOnItsWayTo(int32_t serial) {
    const auto addressedTo = [serial](int id) {
        const LeI32* recipient = nullptr;
        // The id, the lookup result and the recipient pointer are all checked before the pointer
        // is read.
        return id >= 0 && GetLetterRecipient(id, &recipient) && recipient && int32_t(*recipient) == serial;
    };
    // Letters still in transit are scanned first, then arrived ones, and the first match stops the
    // search.
    const int inTransit = BeginLettersInTransit();
    for (int n = 0; n < inTransit; ++n)
        if (addressedTo(GetLetterInTransitId(n))) return true;
    const int arrived = BeginArrivedLetters();
    for (int n = 0; n < arrived; ++n)
        if (addressedTo(GetArrivedLetterId(n))) return true;
    return false;
}

}  // namespace

int ItemFitsCreature(CharaTemplate templ, int useKind) { return MeetsEquipQualification(&templ, useKind); }

int CanMemberEquip(int number, int kind, int slot) {
    if (kind == 1) {
        WeaponRecord weapon;
        if (!GetWeaponRecord(&weapon, number)) return 0;
        // With no member (-1), only the record's existence is asked about.
        if (slot == -1) return 1;
        const CharaRecord* rec = Member(slot);
        return rec && EquipmentFits(weapon, rec) ? 1 : 0;
    }
    ItemRecord item;
    if (!GetItemRecord(&item, number)) return 0;
    // This rejection comes before the slot -1 return, but the slot-0-only rule comes after it. So
    // slot -1 accepts a hero-fairy item and refuses a not-equippable one.
    if (item.qualification == kQualNotEquippable) return 0;
    if (slot == -1) return 1;
    if (item.qualification == kQualHeroFairyOnly && slot != 0) return 0;
    const CharaRecord* rec = Member(slot);
    if (!rec) return 0;
    // Kinds 2 and 3 are decided only by class bits 23 and 24. Any other non-weapon kind answers 0
    // even when the member exists.
    if (kind == 2) return ClassFlags(rec) & kClassFlagSpells ? 1 : 0;
    if (kind == 3) return ClassFlags(rec) & kClassFlagScrolls ? 1 : 0;
    return 0;
}

int CharaHasClassFlag(const CharaRecord* rec, int type, int subKind) {
    if (!rec) return 0;
    const uint32_t flags = ClassFlags(rec);
    // With no class flags, even CLASS_FLAG_ANY answers 0.
    if (flags == 0) return 0;
    switch (type) {
    case CLASS_FLAG_ANY: return 1;
    case CLASS_FLAG_EQUIPMENT: return flags & EquipmentGroupMask(subKind) ? 1 : 0;
    case CLASS_FLAG_SPELLS: return flags & kClassFlagSpells ? 1 : 0;
    case CLASS_FLAG_SCROLLS: return flags & kClassFlagScrolls ? 1 : 0;
    default: return 0;
    }
}

int MemberHasClassFlag(int slot, int type, int subKind) { return CharaHasClassFlag(Member(slot), type, subKind); }

int EquipTypeClass(int number) {
    WeaponRecord weapon;
    if (!GetWeaponRecord(&weapon, number)) return 0;
    // Every type below WEAPON_TYPE_ARMOUR maps to class 1, so this code never returns class 2.
    if (weapon.type < WEAPON_TYPE_ARMOUR) return 1;
    switch (weapon.type) {
    case WEAPON_TYPE_ARMOUR: return 3;
    case WEAPON_TYPE_SHIELD: return 4;
    case WEAPON_TYPE_GEAR: return 5;
    default: return 0;
    }
}

int IsEquipmentTypeBelow20(int number) {
    WeaponRecord weapon;
    return GetWeaponRecord(&weapon, number) && weapon.type < WEAPON_TYPE_ARMOUR ? 1 : 0;
}

int IsItemTypeFree(int number, int kind) {
    if (kind == 1) {
        WeaponRecord weapon;
        return GetWeaponRecord(&weapon, number) && weapon.discard == 0 ? 1 : 0;
    }
    ItemRecord item;
    return GetItemRecord(&item, number) && item.discard == 0 ? 1 : 0;
}

int IsItemUsableKind(int number, int kind) {
    int sale = -1;
    if (kind == 1) {
        WeaponRecord weapon;
        if (GetWeaponRecord(&weapon, number)) sale = weapon.sale;
    } else {
        ItemRecord item;
        if (GetItemRecord(&item, number)) sale = item.sale;
    }
    // sale stays -1 when the record lookup fails, so an unknown number answers 0.
    return sale == SALE_RETURNS || sale == SALE_NO_TOWN_CHANCE ? 1 : 0;
}

int IsSingleTargetSpell(int number) {
    ItemRecord item;
    return GetItemRecord(&item, number) && item.target == 2 ? 1 : 0;
}

int IsNotUnequippable(int32_t instanceId, int kind, int number) {
    // Kind 1 answers 1 without any record lookup. For other kinds, the instance's sealed state is
    // tested before the record.
    if (kind == 1) return 1;
    if (GetItemState(instanceId) == ITEM_STATE_SEALED) return 0;
    ItemRecord item;
    GetItemRecord(&item, number);
    return item.qualification == kQualNotEquippable ? 0 : 1;
}

int IsUsableInCampHere(int number) {
    ItemRecord item;
    if (!GetItemRecord(&item, number) || item.useVerb == 0) return 0;
    // The field kind is read at call time, so the answer follows the party's current location.
    const int32_t where = gFieldState.fieldKind;
    switch (item.environment) {
    case kEnvAnywhere:
    case kEnvCamp: return 1;
    case kEnvCampAboveGround: return where == FIELD_OVERLAND || where == FIELD_TOWN ? 1 : 0;
    case kEnvCampInDungeon: return where == FIELD_DUNGEON ? 1 : 0;
    default: return 0;
    }
}

int CanMemberPayCost(int number, int slot) {
    ItemRecord item;
    if (!GetItemRecord(&item, number)) return 0;
    // The slot-0 rule is applied before the cost check. After it, cost kind 0 answers 1 even for
    // an empty slot.
    if (item.qualification == kQualHeroFairyOnly && slot != 0) return 0;
    if (item.costKind == 0) return 1;
    const CharaRecord* rec = Member(slot);
    if (!rec) return 0;
    switch (item.costKind) {
    // The comparison is >=, so an MP cost of 5 against exactly 5 current MP passes.
    case 1: return rec->curStats[STAT_MP] >= item.cost ? 1 : 0;
    case 2: return rec->curStats[STAT_HP] >= item.cost ? 1 : 0;
    default: return 0;
    }
}

int MemberConditionClass(int slot) {
    const CharaRecord* rec = Member(slot);
    if (!rec) return 0;
    const uint16_t cond = rec->conditions;
    if (cond == COND_NORMAL) return 0;
    // The disabling conditions are tested before the seal, so a member who is both sealed and
    // asleep gets 2.
    if (cond & (COND_STONE | COND_SLEEP | COND_DRUNK | COND_PANIC | COND_CHARM)) return 2;
    if (cond & COND_SEAL) return 1;
    return 0;
}

int PartyHasItemOfCategory() {
    const int count = BeginBagList();
    for (int n = 0; n < count; ++n)
        if (GetItemState(BagListAt(n)) == ITEM_STATE_SEALED) return 1;
    return 0;
}

int PartyHasStatusBit128() {
    const int members = CountPartyMembers();
    for (int slot = 0; slot < members; ++slot) {
        const CharaRecord* rec = Member(slot);
        if (rec && (rec->conditions & COND_STONE)) return 1;
    }
    return 0;
}

int MemberDislikeLevel(int slot, int rosterIndex) {
    const CharaRecord* m = Member(slot);
    if (!m || rosterIndex < 0 || rosterIndex >= kRosterCount) return 0;
    const CharaRecord* c = GetRosterChara(rosterIndex);
    // A member with neither a disliked type nor a kin group answers 0 before the roster character
    // is compared.
    if (m->templ.dislikedType == kNoCharaType && m->templ.kinGroup == 0) return 0;
    // The disliked type is checked first, so a match gives 2 even when the kin groups also match.
    if (m->templ.dislikedType == c->templ.type) return 2;
    return m->templ.kinGroup == c->templ.kinGroup ? 1 : 0;
}

int IsRecruitableEntry(int rosterIndex) {
    if (rosterIndex < 0 || rosterIndex >= kRosterCount || !gRoster.entries) return 0;
    // The scan starts at slot 1, so slot 0's occupant is not compared with the entry.
    for (int slot = 1; slot < kPartySlotCount; ++slot)
        if (RosterOfSlot(slot) == rosterIndex) return 0;
    const RosterEntry* entry = GetRosterEntry(rosterIndex);
    const int state = entry->state, cause = entry->subState;
    if (state == 0 || cause == 0) return 0;
    if (state == ROSTER_WAITING || state == ROSTER_HELD) return 0;
    switch (cause) {
    case 2: case 5: case 6: case 7: case 13: case 14: return 0;
    default: break;
    }
    if (rosterIndex >= 2 && rosterIndex <= 9) return 0;
    // Both conditions refuse: an entry out of letter reach, or one whose stamp is 0.
    if (entry->outOfReach == 1 || entry->stamp == 0u) return 0;
    const CharaRecord& chara = entry->chara;
    // A training-quest character skips the affinity threshold but needs the quest's recruit stage.
    // Any other character needs affinity toward the hero of at least 20, so 19 is refused.
    if (IsTrainingQuestChara(rosterIndex)) {
        if (!IsTrainingQuestRecruitStage()) return 0;
    } else if (chara.affinity[kHeroRosterIndex] < 20) {
        return 0;
    }
    if (chara.templ.speechKind != SPEECH_SPEAKS) return 0;
    if (LetterOnItsWayTo(chara.serial)) return 0;
    return 1;
}
