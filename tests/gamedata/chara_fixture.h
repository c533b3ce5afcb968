// The equipment world plus a zeroed template table, a roster and a calendar,
// for the creation and level rules.
#pragma once

#include <cstring>
#include <string>

#include "gamedata/chara_create.h"
#include "gamedata/equipment_fixture.h"
#include "gamedata/levels.h"
#include "platform/cp932.h"

class CharaWorld : public EquipmentWorld {
protected:
    void SetUp() override {
        EquipmentWorld::SetUp();
        AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
        AllocRoster();
        gCharaSerialCounter = 1;
        gGame.monthsPerYear = 13;
        gGame.daysPerMonth = 30;
        gGame.dayLength = kDayLength;  // a year of 312,000 units
    }
    void TearDown() override {
        FreeCharaTemplates();
        EquipmentWorld::TearDown();
    }

    // Template `type` with a name, no spells and no disliked type; the rest zero.
    static CharaTemplate& Template(int type, const char* name = "ヒト") {
        CharaTemplate& t = gCharaTemplates[type];
        t.type = static_cast<uint16_t>(type);
        StoreCp932Field(t.name, sizeof t.name, name);
        for (LeU16& spell : t.spells) spell = kNoSpell;
        for (LeU16& spell : t.evolvedSpell) spell = kNoSpell;
        t.dislikedType = kNoCharaType;
        return t;
    }

    // A live roster entry holding a character of that type, gender and level.
    static CharaRecord* Live(int index, int type, int gender, int level = 1) {
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        entry->chara.templ.type = static_cast<uint16_t>(type);
        entry->chara.templ.gender = static_cast<uint8_t>(gender);
        entry->chara.templ.level = static_cast<uint8_t>(level);
        entry->chara.templ.dislikedType = kNoCharaType;
        return &entry->chara;
    }

    // The text of a name field (CP932, as the literals of the tests are).
    static std::string Name(const char* field) { return std::string(Cp932FieldText(field, kCharaNameSize)); }
};
