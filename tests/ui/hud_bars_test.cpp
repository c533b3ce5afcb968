// The HUD bars and their panels over a small world and party, on a renderer
// without output: what each sprite shows, the bar tasks' modes and requests,
// and what the bars tell the text log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_kind.h"
#include "field/field_state.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/text_log.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "ui/menu_fixture.h"
#include "ui/party_panels.h"

namespace {

// Indexes into PartyPanel::texts, naming the text sprites these tests read.
enum PanelText { NAME, HP, HP_SLASH, HP_MAX, MP, MP_SLASH, MP_MAX, LEVEL };

// Builds a three-member party from roster slots 0 to 2, each a level-7 character with 100 HP and
// 30 MP. It sits in a generated world with one town, a named and an unnamed dungeon, a 40-cell map
// and four lands. A text log is opened in the fixture's temporary directory, and TearDown resets
// each shared global in turn.
class HudTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // gGame is zeroed byte by byte before the few fields the HUD reads are set.
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        gGame.dayLength = 800;
        gGame.statusNumbersShown = 1;
        gFieldState = FieldState{};
        gCurrentScene = SCENE_FIELD;
        gBattleKind = {};
        // The seen bits point at the fixture's own zero-filled buffer; TearDown detaches them
        // before that buffer is destroyed.
        gGameZukanBits.bits = zukan_.data();
        FreeItemWorld();
        // Fresh weapon and item tables, so the Weapon helper can write records by number from 1
        // upward.
        AllocRecordTable(&gWeaponTable, kWeaponCount);
        AllocRecordTable(&gItemTable, kItemCount);
        SetWeaponLocationClass(3);
        AllocRoster();
        ResetParty();
        for (int slot = 0; slot < 3; ++slot) {
            GetRosterEntry(slot)->state = ROSTER_ACTIVE;
            AddPartyMember(slot, slot);
            MakeMember(GetRosterChara(slot), kNames[slot]);
        }
        SetUpTestWorld({.name = "テスト王国",
                        .towns = {"ミドル"},
                        .dungeons = {"", "風の塔"},
                        .mapSize = 40,
                        .lands = {"東の森", "西の丘", "南の浜", "北の山"}});
        GetDungeonRecord(1)->kind = 4;
        // The first land name is replaced after generation; the sea case of the top bar expects
        // this name.
        StoreCp932Field(gWorldMap.rec.landNames[0], kLandNameSize, "霧の島");
        ASSERT_TRUE(OpenTextLog(dir_ / "shown.log"));
    }
    void TearDown() override {
        // The log is closed first. Field, battle, party, roster and item state are then reset, so
        // later tests see none of this fixture's data.
        CloseTextLog();
        MenuTest::TearDown();
        gGameZukanBits.bits = nullptr;
        gFieldState = FieldState{};
        gBattleKind = {};
        ResetParty();
        FreeRoster();
        FreeItemWorld();
        FreeItemTables();
        FreeGeneratedWorlds();
    }

    // Names for roster slots 0 to 2; the tests later read slot 1 as ミーナ and slot 2 as ロラン.
    static constexpr const char* kNames[3] = {"アレン", "ミーナ", "ロラン"};

    static void MakeMember(CharaRecord* rec, const char* name) {
        // Clears the record, fills every equipment, scroll and tool slot with kEmptySlot and every
        // base stat with 40, then sets HP 100 and MP 30. RecalcCharaStats and RestoreCharaFully
        // then derive the current values. The all-ones equip mask is what the stats test later
        // clears to refuse the sword.
        std::memset(static_cast<void*>(rec), 0, sizeof *rec);
        rec->templ.type = 10;
        rec->templ.appearance = 10;
        rec->templ.level = 7;
        rec->templ.equipMask = 0xFFFFFFFFu;
        rec->morale = 100;
        StoreCp932Field(rec->personalName, sizeof rec->personalName, name);
        for (LeI32& slot : rec->equip) slot = kEmptySlot;
        for (LeI32& slot : rec->spellScroll) slot = kEmptySlot;
        for (LeI32& slot : rec->tools) slot = kEmptySlot;
        for (LeU16& value : rec->baseStats) value = 40;
        rec->baseStats[STAT_MAX_HP] = rec->baseStats[STAT_HP] = 100;
        rec->baseStats[STAT_MAX_MP] = rec->baseStats[STAT_MP] = 30;
        RecalcCharaStats(rec);
        RestoreCharaFully(rec);
    }

    // A weapon record of that type and an instance of it.
    int32_t Weapon(int type, int attack = 0) {
        // Numbers start at 1 and each call takes the next one, so every call writes a new record.
        // Defence copies attack, and any type other than armour, shield or gear is made a weapon
        // instance.
        const int number = ++lastWeapon_;
        WeaponRecord& r = gWeaponTable.records[number];
        r.number = static_cast<uint16_t>(number);
        r.type = static_cast<uint8_t>(type);
        r.attack = static_cast<uint8_t>(attack);
        r.defence = static_cast<uint8_t>(attack);
        r.effectPlace = 1;
        r.spell = 0xFFFF;
        const int kind = type == WEAPON_TYPE_ARMOUR    ? ITEM_KIND_ARMOUR
                         : type == WEAPON_TYPE_SHIELD ? ITEM_KIND_SHIELD
                         : type == WEAPON_TYPE_GEAR   ? ITEM_KIND_GEAR
                                                      : ITEM_KIND_WEAPON;
        return CreateItemInstance(kind, number, ITEM_STATE_EQUIPMENT, 0);
    }

    // Style of a sprite's text layer, or -1 when the sprite has no element or its text is off.
    static int Style(const Sprite* sprite) {
        const SpriteElement* e = Element(sprite);
        return e && e->text.on ? e->text.style : -1;
    }
    // Binds the panel to the slot, then updates it. Tests that have pointed the panel at their own
    // data call UpdatePartyPanel alone.
    static void Show(PartyPanel* panel, int kind, int slot) {
        BindPartyPanel(kind, slot, panel);
        UpdatePartyPanel(kind, slot, panel);
    }
    std::string Log() const { return ReadFileText(dir_ / "shown.log"); }
    static std::string Utf8(const char* cp932) { return Cp932ToUtf8(cp932); }

    TempDir dir_;
    // kZukanByteSize zero bytes, tied to gGameZukanBits in SetUp.
    std::vector<uint8_t> zukan_ = std::vector<uint8_t>(kZukanByteSize, 0);
    int lastWeapon_ = 0;
};

// --- The top bar -----------------------------------------------------------------

TEST_F(HudTest, TheTopBarNamesTheWorldThePlaceTheDateAndTheGold) {
    // Copies the era name without a terminator into the field zeroed in SetUp.
    std::memcpy(gGame.eraName, "テスト", 6);
    gGame.year = 512;
    std::strcpy(gGame.monthText, "赤の月");
    gGame.day = 7;
    gParty.gold = 1234;
    CreateTopBarTexts();
    PlaceTopBarTexts();

    const struct {
        int fieldKind;
        uint8_t siteKind;
        int x, y;
        int dungeon, floor;
        int terrain;  // 0: leave the cell as it is
        const char* place;
    } cases[] = {
        {FIELD_OVERLAND, 0, 15, 5, 0, 0, 0, "西の丘"},               // region 1
        {FIELD_OVERLAND, 0, 35, 5, 0, 0, 0, "北の山"},               // region 3
        {FIELD_OVERLAND, 0, 3, 3, 0, 0, TERRAIN_SPECIAL_SEA, "霧の島"},
        {FIELD_OVERLAND, 1, 3, 4, 0, 0, 0, "ミドル"},
        {FIELD_OVERLAND, 2, 3, 4, 0, 0, 0, "祠"},                    // a dungeon without a name
        {FIELD_DUNGEON, 0, 0, 0, 1, 2, 0, "風の塔　 3階"},
        {FIELD_DUNGEON, 0, 0, 0, 0, 0, 0, "祠　地下 1階"},
        {FIELD_TOWN, 0, 0, 0, 0, 0, 0, "ミドル"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        gFieldState.fieldKind = c.fieldKind;
        gFieldState.siteKind = c.siteKind;
        gFieldState.overlandX = c.x;
        gFieldState.overlandY = c.y;
        gFieldState.dungeonIndex = c.dungeon;
        gFieldState.floor = c.floor;
        gFieldState.townIndex = 0;
        // Terrain is written only in the sea row and stays in place for the rows after it.
        if (c.terrain) gWorldMap.SetTerrain(c.x, c.y, c.terrain);
        UpdateTopBarTexts();
        EXPECT_EQ(Text(GetTopBarText(0)), "テスト王国");
        EXPECT_EQ(Text(GetTopBarText(1)), c.place);
        EXPECT_EQ(Text(GetTopBarText(2)), "テスト暦 512年赤の月 7日");
        // The gold is right-aligned in ten columns before a full-width G.
        EXPECT_EQ(Text(GetTopBarText(3)), "      1234Ｇ");
        EXPECT_EQ(Style(GetTopBarText(1)), 0);
    }
    // Standing on the overland map made the regions known.
    EXPECT_EQ(gWorldMap.regions[1].known, 1);
    EXPECT_EQ(gWorldMap.regions[3].known, 1);
    EXPECT_EQ(gWorldMap.regions[0].known, 1);
    // Region 2 was never stood on, so it stays unknown.
    EXPECT_EQ(gWorldMap.regions[2].known, 0);

    // Off the map (a damaged save): nothing is read or marked, the old place stays.
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.siteKind = 0;
    gFieldState.overlandX = -5;
    gFieldState.overlandY = 900;
    UpdateTopBarTexts();
    // The place still shows the last good row's text, the town name.
    EXPECT_EQ(Text(GetTopBarText(1)), "ミドル");
    // Names out of range answer nothing either.
    gFieldState.fieldKind = FIELD_DUNGEON;
    gFieldState.dungeonIndex = 99;
    // Dungeon 99 is out of range, so the place keeps the unnamed dungeon's text from the earlier
    // row.
    UpdateTopBarTexts();
    EXPECT_EQ(Text(GetTopBarText(1)), "祠　地下 1階");

    // The log has one line per change, not one per frame.
    UpdateTopBarTexts();
    const std::string log = Log();
    EXPECT_NE(log.find(Utf8("top bar: テスト王国　西の丘　テスト暦 512年赤の月 7日　      1234Ｇ")), std::string::npos)
        << log;
    size_t lines = 0;
    // Counts every occurrence of the prefix in the whole log.
    for (size_t at = log.find("top bar:"); at != std::string::npos; at = log.find("top bar:", at + 1)) ++lines;
    // Eight rows each changed the place, and the move to dungeon 99 changed it once more from the
    // town name. The off-map step and the final repeat add nothing.
    EXPECT_EQ(lines, 9u);  // the place off the map showed no change
    DestroyTopBarTexts();
    // After destroying, the lookup answers null.
    EXPECT_EQ(GetTopBarText(0), nullptr);
}

TEST_F(HudTest, TheTimeOfDayPictureFollowsTheClock) {
    const struct {
        uint32_t dayLength, clock;
        int cell;
    } cases[] = {
        {800, 0, 47998},   {800, 24, 47998},  {800, 25, 47999}, {800, 799, 48029},
        {800, 800, 47998}, {800, 2012, 47998 + 16},
        {810, 805, 48029},  // the remainder past the 32nd picture keeps the last one
        {0, 5, 48029},
    };
    for (const auto& c : cases) {
        gGame.dayLength = c.dayLength;
        gGame.clock = c.clock;
        EXPECT_EQ(DayPhaseIconCell(), c.cell) << c.dayLength << " " << c.clock;
    }
}

// --- Party panels ----------------------------------------------------------------

TEST_F(HudTest, APanelShowsTheMembersNumbersInTheirColours) {
    PartyPanel panel;
    CreatePartyPanel(&panel);
    // Party-bar slot 1 is placed at x 24 + 200 and y 668, the base for the positions checked
    // below.
    PlacePartyPanel(PANEL_PARTY_BAR, 1, &panel);
    CharaRecord* rec = GetPartyChara(1);
    const struct {
        int hp, maxHp;
        const char* text;
        int font;
    } cases[] = {
        {100, 100, "100", 0}, {10, 100, " 10", 10}, {11, 100, " 11", 12}, {1, 5, "  1", 10},
        {50, 100, " 50", 12}, {0, 0, "  0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rec->curStats[STAT_HP] = static_cast<uint16_t>(c.hp);
        rec->curStats[STAT_MAX_HP] = static_cast<uint16_t>(c.maxHp);
        Show(&panel, PANEL_PARTY_BAR, 1);
        EXPECT_EQ(Text(panel.texts[HP]), c.text);
        EXPECT_EQ(Style(panel.texts[HP]), c.font);
        EXPECT_EQ(Style(panel.texts[HP_MAX]), 0);
        int x = 0, y = 0;
        panel.hpBar->GetPosition(&x, &y);
        // The bar moves right with the HP percentage, up to 80 pixels past 24 + 200 + 96. 50 of
        // 100 moves it 40 pixels.
        EXPECT_EQ(x, 24 + 200 + 96 + (c.maxHp ? c.hp * 100 / c.maxHp : 0) * 80 / 100);
        EXPECT_EQ(y, 668 + 20);
    }
    EXPECT_EQ(Text(panel.texts[NAME]), "ミーナ");
    EXPECT_EQ(Text(panel.texts[MP]), " 30");
    EXPECT_EQ(Text(panel.texts[HP_SLASH]), "/");
    EXPECT_EQ(Text(panel.texts[LEVEL]), " 7");
    EXPECT_EQ(panel.texts[NAME]->Element()->text.x, 24 + 200 + 8);
    EXPECT_EQ(panel.texts[NAME]->Element()->text.y, 668 - 18);
    int32_t face = 0;
    ASSERT_EQ(GetAppearanceMenuImage(10, &face), 1);
    EXPECT_EQ(Cell(panel.face), face);
    EXPECT_EQ(Cell(panel.moraleFrame), 46231);
    int x = 0, y = 0;
    panel.moraleBar->GetPosition(&x, &y);
    EXPECT_EQ(y, 668 + 80 - 40);  // morale 100 lifts the bar 40 pixels
    // The panel labels take consecutive cells from 3090.
    for (int i = 0; i < kPanelLabelCount; ++i) EXPECT_EQ(Cell(panel.labels[i]), 3090 + i);

    // Until the goddess scene the numbers stay hidden.
    gGame.statusNumbersShown = 0;
    Show(&panel, PANEL_PARTY_BAR, 1);
    for (int t : {HP, HP_MAX, MP, MP_MAX}) EXPECT_EQ(Text(panel.texts[t]), "???") << t;
    EXPECT_EQ(Text(panel.texts[LEVEL]), " 7");

    // An empty slot clears the panel.
    Show(&panel, PANEL_PARTY_BAR, 4);
    // Slot 4 holds no member, so the panel drops its character and blanks its sprites.
    EXPECT_EQ(panel.chara, nullptr);
    EXPECT_EQ(Cell(panel.face), -1);
    EXPECT_EQ(Text(panel.texts[NAME]), "");
    EXPECT_EQ(Cell(panel.labels[0]), -1);
    DestroyPartyPanel(&panel);
    // Destroying nulls the panel's sprite pointers.
    EXPECT_EQ(panel.face, nullptr);
}

TEST_F(HudTest, TheHighestConditionAndTheWardsShow) {
    PartyPanel panel;
    CreatePartyPanel(&panel);
    PlacePartyPanel(PANEL_PARTY_BAR, 0, &panel);
    CharaRecord* rec = GetPartyChara(0);
    const struct {
        uint16_t conditions;
        int cell;
    } cases[] = {
        {0, -1},
        {COND_POISON | COND_SLEEP, 3051},
        {COND_DEAD | COND_DYING | COND_SEAL, 3056},
        {COND_DYING, 3056},
        {COND_STONE | COND_PARALYSIS, 3055},
        {COND_PANIC | COND_DRUNK, 3054},
        {COND_CHARM | COND_POISON, 3057},
        {COND_SEAL, 3059},
    };
    for (const auto& c : cases) {
        rec->conditions = c.conditions;
        Show(&panel, PANEL_PARTY_BAR, 0);
        EXPECT_EQ(Cell(panel.condition), c.cell) << c.conditions;
    }
    // Spell-screen ward turns left light the second ward slot; the other two stay empty.
    rec->wardTurns[WARD_SPELL_SCREEN] = 3;
    rec->wardValue[WARD_SPELL_SCREEN] = 44;
    Show(&panel, PANEL_PARTY_BAR, 0);
    EXPECT_EQ(Cell(panel.wards[0]), -1);
    EXPECT_EQ(Cell(panel.wards[1]), 46188);
    EXPECT_EQ(Cell(panel.wards[2]), -1);
    DestroyPartyPanel(&panel);
    // The log kept the line from the poison-and-sleep row, which names sleep.
    EXPECT_NE(Log().find(Utf8("party bar: アレン　HP 100/100　MP  30/ 30　LV  7　睡眠")), std::string::npos) << Log();
}

TEST_F(HudTest, TheIconsShowTheEquipmentOrTheOrderGiven) {
    PartyPanel panel;
    CreatePartyPanel(&panel);
    PlacePartyPanel(PANEL_PARTY_BAR, 2, &panel);
    CharaRecord* rec = GetPartyChara(2);
    rec->equip[SLOT_WEAPON1] = Weapon(WEAPON_TYPE_SWORD);
    rec->equip[SLOT_WEAPON2] = Weapon(WEAPON_TYPE_BOW);
    rec->equip[SLOT_ARMOUR_B] = Weapon(WEAPON_TYPE_SHIELD);
    Show(&panel, PANEL_PARTY_BAR, 2);
    // Sword, bow and shield fill icons 0, 1 and 3; icons 2 and 4 stay empty.
    const int equipment[kPanelIconCount] = {3080, 3081, -1, 3082, -1};
    for (int i = 0; i < kPanelIconCount; ++i) EXPECT_EQ(Cell(panel.icons[i]), equipment[i]) << i;
    int x = 0, y = 0;
    panel.icons[4]->GetPosition(&x, &y);
    // Icon 4 sits 160 pixels right of the panel's x, 24 + 400, and 72 below its y.
    EXPECT_EQ(x, 24 + 400 + 160);
    EXPECT_EQ(y, 668 + 72);

    // A unit in battle: the idle icons, and the one its order lights.
    uint8_t command = 0, sub = 0;
    // With equip cleared and the command pointers aimed at locals, the panel shows orders instead
    // of equipment and reads them again on each update.
    panel.equip = nullptr;
    panel.command = &command;
    panel.subCommand = &sub;
    const struct {
        uint8_t command, sub;
        int icons[kPanelIconCount];
    } cases[] = {
        {255, 0, {3060, 3064, 3070, 3072, 3074}}, {0, 0, {3061, 3064, 3070, 3072, 3074}},
        {2, 0, {3060, 3065, 3070, 3072, 3074}},   {3, 0, {3060, 3064, 3070, 3072, 3077}},
        {3, 1, {3060, 3064, 3070, 3072, 3076}},   {3, 3, {3060, 3064, 3070, 3072, 3079}},
        {3, 9, {3060, 3064, 3070, 3072, 3074}},   {4, 0, {3060, 3064, 3071, 3072, 3074}},
        {5, 0, {3060, 3064, 3070, 3072, 3075}},   {6, 0, {3060, 3067, 3070, 3072, 3074}},
        {7, 0, {3060, 3064, 3070, 3073, 3074}},   {8, 0, {3060, 3064, 3069, 3072, 3074}},
    };
    for (const auto& c : cases) {
        command = c.command;
        sub = c.sub;
        UpdatePartyPanel(PANEL_PARTY_BAR, 2, &panel);
        for (int i = 0; i < kPanelIconCount; ++i) EXPECT_EQ(Cell(panel.icons[i]), c.icons[i]) << int{c.command} << " " << i;
    }
    // A ranged weapon in hand.
    rec->equip[SLOT_WEAPON1] = Weapon(WEAPON_TYPE_CROSSBOW);
    command = 1;
    UpdatePartyPanel(PANEL_PARTY_BAR, 2, &panel);
    EXPECT_EQ(Cell(panel.icons[0]), 3063);
    command = 9;
    UpdatePartyPanel(PANEL_PARTY_BAR, 2, &panel);
    EXPECT_EQ(Cell(panel.icons[0]), 3062);
    DestroyPartyPanel(&panel);
}

TEST_F(HudTest, OpponentsNumbersShowOnlyWhenKnown) {
    PartyPanel panel;
    CreatePartyPanel(&panel);
    PlacePartyPanel(PANEL_TOP_STRIP, 0, &panel);
    // Outside battle the top strip shows nobody.
    Show(&panel, PANEL_TOP_STRIP, 0);
    EXPECT_EQ(panel.chara, nullptr);

    CharaRecord opponent{};
    MakeMember(&opponent, "ゴブリン");
    opponent.templ.type = 30;
    opponent.templ.appearance = 30;
    // The opponent is a local record set into panel.chara directly, which UpdatePartyPanel then
    // reads.
    panel.chara = &opponent;
    gCurrentScene = SCENE_BATTLE;
    // The slot entry is reset so that only its difficulty takes part in the rows.
    gSlotDirectory[0] = SlotDirEntry{};
    gSlotDirectory[0].difficulty = 2;
    const struct {
        uint8_t battleKind;
        bool seen;
        int difficulty;
        bool shown;
    } cases[] = {
        {0, false, 2, false}, {0, true, 2, true}, {kBattleKindDirector, true, 2, false},
        {kBattleKindDirector, false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.battleKind} << c.seen << c.difficulty);
        gBattleKind.kind = c.battleKind;
        // The seen bits are cleared for each row, so no mark carries over.
        zukan_.assign(zukan_.size(), 0);
        if (c.seen) MarkGameZukanSeen(30, 30);
        gSlotDirectory[0].difficulty = c.difficulty;
        UpdatePartyPanel(PANEL_TOP_STRIP, 0, &panel);
        EXPECT_EQ(Text(panel.texts[HP]), c.shown ? "100" : "???");
        EXPECT_EQ(Text(panel.texts[LEVEL]), c.shown ? " 7" : "??");
        EXPECT_EQ(Cell(panel.gaugeFrame), c.shown ? 48030 : -1);
        EXPECT_EQ(Cell(panel.moraleFrame), -1);  // no morale gauge on the strip
    }
    // Resets the slot entry this test changed.
    gSlotDirectory[0] = SlotDirEntry{};
    DestroyPartyPanel(&panel);
}

// --- Stats panels ------------------------------------------------------------------

TEST_F(HudTest, StatsPanelsCompareTheItemTheMemberMayEquip) {
    StatsPanel panel;
    CreateStatsPanel(&panel);
    PlaceStatsPanel(PANEL_PARTY_TALL, 1, &panel);
    // Tall-panel slot 1 puts the first column at x 232 and the fourth at 360, with rows 18 pixels
    // apart from y 608.
    EXPECT_EQ(panel.texts[0]->Element()->text.x, 232);
    EXPECT_EQ(panel.texts[3 * kStatsRowCount + 7]->Element()->text.x, 360);
    EXPECT_EQ(panel.texts[3 * kStatsRowCount + 7]->Element()->text.y, 608 + 18 * 7);

    CharaRecord* rec = GetPartyChara(1);
    const int32_t sword = Weapon(WEAPON_TYPE_SWORD, 60);
    CompareItem item;
    // A default CompareItem compares nothing, so only the names and member values fill in.
    UpdateStatsPanel(1, &panel, item);
    EXPECT_EQ(Text(panel.texts[0]), "攻撃力");
    EXPECT_EQ(Text(panel.texts[6]), "魅力　");
    // texts runs in columns of kStatsRowCount: names, member values, arrows, then compared values.
    const std::string attack = Text(panel.texts[kStatsRowCount]);
    EXPECT_EQ(Text(panel.texts[2 * kStatsRowCount]), "");  // no arrows without an item

    item = {1, SLOT_WEAPON1, sword};
    UpdateStatsPanel(1, &panel, item);
    EXPECT_EQ(Text(panel.texts[kStatsRowCount]), attack);  // the member is unchanged
    EXPECT_EQ(Text(panel.texts[2 * kStatsRowCount]), "→");
    EXPECT_EQ(Style(panel.texts[3 * kStatsRowCount]), 10);      // attack rises
    EXPECT_EQ(Style(panel.texts[3 * kStatsRowCount + 2]), 9);   // strength stays
    EXPECT_GT(std::stoi(Text(panel.texts[3 * kStatsRowCount])), std::stoi(attack));
    // The compared values are worked out without equipping the sword.
    EXPECT_EQ(rec->equip[SLOT_WEAPON1], kEmptySlot);

    // A kind that may not use swords sees no comparison.
    rec->templ.equipMask = 0;
    UpdateStatsPanel(1, &panel, item);
    EXPECT_EQ(Text(panel.texts[2 * kStatsRowCount]), "");
    EXPECT_EQ(Text(panel.texts[3 * kStatsRowCount]), "");
    // Nobody in the slot: all clear.
    UpdateStatsPanel(4, &panel, item);
    EXPECT_EQ(Text(panel.texts[0]), "");
    DestroyStatsPanel(&panel);

    // Returns 1 when the second value is higher, 2 when equal and 3 when lower.
    EXPECT_EQ(CompareStat(5, 6), 1);
    EXPECT_EQ(CompareStat(5, 5), 2);
    EXPECT_EQ(CompareStat(5, 4), 3);
}

TEST_F(HudTest, TheCompareItemTakesItsSlotFromItsEquipmentClass) {
    const struct {
        int type;
        int result;
        uint8_t kind;
    } cases[] = {
        {WEAPON_TYPE_AXE, 0, 0}, {WEAPON_TYPE_ARMOUR, 1, 2}, {WEAPON_TYPE_SHIELD, 2, 3}, {WEAPON_TYPE_GEAR, 3, 4},
    };
    for (const auto& c : cases) {
        const int32_t id = Weapon(c.type);
        EXPECT_EQ(SetCompareItem(id), c.result) << c.type;
        EXPECT_EQ(gHudState.compare.kind, c.kind);
        EXPECT_EQ(gHudState.compare.id, id);
        EXPECT_EQ(gHudState.compare.active, 1);
    }
    // An id that names nothing keeps the last slot.
    EXPECT_EQ(SetCompareItem(9999), 254);
    EXPECT_EQ(gHudState.compare.kind, 4);
    ClearCompareItem();
    EXPECT_EQ(gHudState.compare.active, 0);
}

// --- The bar tasks ----------------------------------------------------------------

TEST_F(HudTest, ThePartyBarHidesUntilAskedToRedraw) {
    // The modes are set before the tasks start. A second StartPartyBar adds no task, so two run in
    // all.
    SetTopBarInfo();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    StartPartyBar();  // once only
    Frames(2);
    EXPECT_EQ(LiveTaskCount(), 2);
    ASSERT_TRUE(IsPartyBarRunning());
    const SpriteElement* name = nullptr;
    // Walks the renderer's element list for an element whose text is on and equals the string.
    auto findText = [&](const char* text) -> const SpriteElement* {
        for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if (e->text.on && std::string(e->text.text.c_str()) == text) return e;
        }
        return nullptr;
    };
    name = findText("ロラン");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text.y, 668 - 18);
    ASSERT_NE(findText("テスト王国"), nullptr);

    RequestPartyBarHide();
    Frames(3);
    EXPECT_EQ(findText("ロラン"), nullptr);
    // While hidden, the bar draws no change, so the new HP never appears.
    GetPartyChara(2)->curStats[STAT_HP] = 3;  // not drawn while hidden
    Frame();
    EXPECT_EQ(findText("  3"), nullptr);
    RequestPartyBarRedraw();
    Frame();  // the background first
    Frame();
    EXPECT_NE(findText("ロラン"), nullptr);
    EXPECT_NE(findText("  3"), nullptr);

    // The tall bar starts without a compare item.
    gHudState.compare.active = 1;
    // Switching to the stats bar clears the compare flag on the next frame. A frame later the name
    // has moved up to 516 - 18 and the stats labels are drawn.
    SetPartyBarStats();
    Frame();
    EXPECT_EQ(gHudState.compare.active, 0);
    Frame();
    name = findText("ロラン");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text.y, 516 - 18);
    EXPECT_NE(findText("洞察力"), nullptr);
    // Going back to normal removes the stats labels within two frames.
    SetPartyBarNormal();
    Frames(2);
    EXPECT_EQ(findText("洞察力"), nullptr);

    // Both bars end, take their sprites with them, and may start again.
    const int withBars = LiveSpriteCount();
    // StopHudBars ends both tasks after one frame, and their sprites go down with them.
    StopHudBars();
    Frame();
    EXPECT_EQ(LiveTaskCount(), 0);
    EXPECT_FALSE(IsTopBarRunning());
    EXPECT_FALSE(IsPartyBarRunning());
    EXPECT_LT(LiveSpriteCount(), withBars);
    EXPECT_EQ(findText("ロラン"), nullptr);
    // In the party mode the top bar draws a strip, so the world name no longer shows.
    SetTopBarParty();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    Frames(2);
    EXPECT_NE(findText("ロラン"), nullptr);
    EXPECT_EQ(findText("テスト王国"), nullptr);  // the strip instead of the line
}

TEST_F(HudTest, ABarWithoutItsModeWaits) {
    gHudState.topBarMode = 0;
    // Each task runs but draws nothing until its own mode is set; the party bar given the top
    // bar's mode value keeps waiting.
    gHudState.partyBarMode = HUD_TOP_INFO;  // the other bar's mode
    StartTopBar();
    StartPartyBar();
    const int sprites = LiveSpriteCount();
    Frames(3);
    EXPECT_EQ(LiveTaskCount(), 2);
    EXPECT_EQ(LiveSpriteCount(), sprites);
    SetTopBarInfo();
    Frame();
    EXPECT_GT(LiveSpriteCount(), sprites);
    KillAllTasks();  // at shut-down the exits take the sprites down
    // Only the top bar had drawn, and killing the tasks brings the count back to where it was.
    EXPECT_EQ(LiveSpriteCount(), sprites);
    EXPECT_FALSE(IsTopBarRunning());
}

// --- Member frames ------------------------------------------------------------------

TEST_F(HudTest, MemberFramesStandAroundThePanels) {
    const struct {
        int n, barMode;
        int x, y;
    } cases[] = {
        {0, HUD_PARTY_NORMAL, 24, 668}, {2, HUD_PARTY_STATS, 424, 516}, {7, HUD_PARTY_STATS, 424, 28},
        {9, HUD_PARTY_NORMAL, 824, 28},
    };
    for (const auto& c : cases) {
        gHudState.partyBarMode = c.barMode;
        // Frame A draws with polygon style 2 at depth 1999 and the hover frame with style 1,
        // matching the first arguments.
        ShowMemberFrameA(2, c.n);
        ShowMemberFrame(1, c.n);
        ShowMemberFrameInner(1, c.n);
        EXPECT_EQ(gHudState.memberFrameA->Element()->polygon.on, true);
        EXPECT_EQ(Depth(gHudState.memberFrameA), 1999);
        EXPECT_EQ(gHudState.memberFrameA->Element()->polygon.style, 2);
        EXPECT_EQ(gHudState.memberHoverFrame->Element()->polygon.style, 1);
        const PolygonLayer& outer = gHudState.memberHoverFrame->Element()->polygon;
        const PolygonLayer& inner = gHudState.memberFrameInner->Element()->polygon;
        // The origin moves the polygon; the inner frame stands 8 pixels in.
        EXPECT_EQ(inner.x - outer.x, 8) << c.n;
        EXPECT_EQ(inner.y - outer.y, 8) << c.n;
        int x = 0, y = 0;
        MemberFramePos(c.n, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // Hiding frame A and the inner frame leaves the hover frame on.
    HideMemberFrameA();
    HideMemberFrameInner();
    EXPECT_FALSE(gHudState.memberFrameA->Element()->polygon.on);
    EXPECT_FALSE(gHudState.memberFrameInner->Element()->polygon.on);
    EXPECT_TRUE(gHudState.memberHoverFrame->Element()->polygon.on);
    Sprite* before = gHudState.memberFrameA;
    ShowMemberFrameA(2, 10);  // no such member: nothing changes
    EXPECT_EQ(gHudState.memberFrameA, before);
    EXPECT_FALSE(before->Element()->polygon.on);
}

}  // namespace
