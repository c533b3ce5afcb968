// A small world for the list screens' rules: zeroed weapon and item tables
// with the records a test writes, an empty instance list and bag, a roster
// of empty entries, an empty party and a field state in a town; on top of
// the headless menu frame, so that the pages can be drawn.
#pragma once

#include <cstring>
#include <string>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "menu_fixture.h"
#include "platform/cp932.h"

struct TestMember {
    uint32_t equipMask = 0xFFFFFFFFu;
    int family = FAMILY_HUMANOID;
    int type = 100;
    int gender = GENDER_MALE;
    int charm = 50;
};

class ListWorld : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        FreeItemWorld();
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        AllocRoster();
        ResetParty();
        gFieldState = FieldState{};
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = 0;
    }
    void TearDown() override {
        ResetParty();
        FreeRoster();
        FreeItemWorld();
        FreeItemTables();
        gFieldState = FieldState{};
        MenuTest::TearDown();
    }

    // Weapon.dat record `number` of that type and price.
    static WeaponRecord& Weapon(int number, int type, int price = 100, const char* name = "ツルギ") {
        WeaponRecord& r = gWeaponTable.records[number];
        r.number = static_cast<uint16_t>(number);
        r.type = static_cast<uint8_t>(type);
        r.price = price;
        r.discard = 1;
        r.sale = SALE_RETURNS;
        StoreCp932Field(r.name, sizeof r.name, name);
        return r;
    }
    // item.dat record `number`: a scroll (scroll byte 1) or another item.
    static ItemRecord& Item(int number, bool scroll, int price = 100, const char* name = "マキモノ") {
        ItemRecord& r = gItemTable.records[number];
        r.number = static_cast<uint16_t>(number);
        r.scroll = scroll ? 1 : 0;
        r.price = price;
        r.discard = 1;
        r.sale = SALE_RETURNS;
        r.useVerb = 1;
        StoreCp932Field(r.name, sizeof r.name, name);
        return r;
    }
    // An instance of a Weapon.dat record, of the item kind its type calls for.
    static int32_t WeaponItem(int number) {
        const int type = gWeaponTable.records[number].type;
        const int kind = type == WEAPON_TYPE_ARMOUR ? ITEM_KIND_ARMOUR
                         : type == WEAPON_TYPE_SHIELD ? ITEM_KIND_SHIELD
                         : type == WEAPON_TYPE_GEAR   ? ITEM_KIND_GEAR
                                                      : ITEM_KIND_WEAPON;
        return CreateItemInstance(kind, number, ITEM_STATE_EQUIPMENT, 0);
    }
    static int32_t ItemItem(int number, bool sealed = false) {
        const bool scroll = gItemTable.records[number].scroll == 1;
        return CreateItemInstance(scroll ? ITEM_KIND_SCROLL : ITEM_KIND_ITEM, number,
                                  sealed ? ITEM_STATE_SEALED : scroll ? ITEM_STATE_SCROLL : ITEM_STATE_ITEM, 0);
    }

    // Roster entry `index` as a live character with empty slots, joining the
    // party at the next slot.
    static CharaRecord* Member(int index, const TestMember& m = {}) {
        CharaRecord* rec = Chara(index, m);
        AddPartyMember(CountPartyMembers(), index);
        return rec;
    }
    static CharaRecord* Chara(int index, const TestMember& m = {}) {
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        entry->subState = kRosterCauseActive;
        CharaRecord* rec = &entry->chara;
        *rec = CharaRecord{};
        rec->serial = 1000 + index;
        rec->templ.type = static_cast<uint16_t>(m.type);
        rec->templ.equipMask = m.equipMask;
        rec->templ.family = static_cast<uint8_t>(m.family);
        rec->templ.gender = static_cast<uint8_t>(m.gender);
        rec->templ.dislikedType = kNoCharaType;
        rec->templ.speechKind = SPEECH_SPEAKS;
        rec->effStats[STAT_CHARM] = static_cast<uint16_t>(m.charm);
        for (auto& slot : rec->equip) slot = kEmptySlot;
        rec->mainWeaponMemo = kEmptySlot;
        for (auto& slot : rec->spellScroll) slot = kEmptySlot;
        for (auto& slot : rec->tools) slot = kEmptySlot;
        const std::string name = "ナマエ" + std::to_string(index);
        StoreCp932Field(rec->personalName, kCharaNameSize, name);
        return rec;
    }

    // The CP932 text of a sprite as UTF-8.
    static std::string Utf8Text(const Sprite* sprite) { return Cp932ToUtf8(Text(sprite)); }
};
