// The HUD bars on the headless backend with the generated game data: a small
// world and a party of four, the information line and the party bar, a
// level-up over a member's panel, the tall bar comparing a weapon, the
// hidden bar and the battle strip, each dumped as a picture. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/test_support.h"
#include "support/test_world.h"
#include "ui/hud_bars.h"

namespace {

// The first weapon record of that type, as an instance.
int32_t WeaponOfType(int type) {
    for (int number = 1; number < gWeaponTable.count; ++number)
        if (gWeaponTable.records[number].type == type)
            return CreateItemInstance(
                type >= WEAPON_TYPE_ARMOUR ? ITEM_KIND_ARMOUR + (type - WEAPON_TYPE_ARMOUR) : ITEM_KIND_WEAPON, number,
                ITEM_STATE_EQUIPMENT, 0);
    return kEmptySlot;
}

void MakeMember(int slot, int type, const char* name, int level) {
    GetRosterEntry(slot)->state = ROSTER_ACTIVE;
    AddPartyMember(slot, slot);
    CharaRecord* rec = GetRosterChara(slot);
    InitCharaFromTemplate(rec, type, 0);
    StoreCp932Field(rec->personalName, sizeof rec->personalName, name);
    rec->templ.level = static_cast<uint8_t>(level);
    rec->templ.speechKind = SPEECH_SPEAKS;
    for (uint8_t& g : rec->templ.growth) g = 0;
    for (LeU16& spell : rec->templ.spells) spell = kNoSpell;
    for (LeU16& spell : rec->templ.evolvedSpell) spell = kNoSpell;
    rec->morale = static_cast<uint8_t>(60 + 30 * slot);
    for (int i = 0; i < kStatBlockSize; ++i) rec->baseStats[i] = static_cast<uint16_t>(20 + 7 * slot + i);
    rec->baseStats[STAT_MAX_HP] = rec->baseStats[STAT_HP] = static_cast<uint16_t>(60 + 25 * slot);
    rec->baseStats[STAT_MAX_MP] = rec->baseStats[STAT_MP] = static_cast<uint16_t>(10 + 12 * slot);
    RecalcCharaStats(rec);
    RestoreCharaFully(rec);
}

TEST(HudFrames, TheBarsFollowTheWorldAndTheParty) {
    TempDir dir;
    // The data the build generated; nothing here writes into it.
    ScopedGameRoot scopedRoot(VM5_GAME_DATA);

    const std::map<uint32_t, std::string> dumps = {
        {4, "hud_normal"}, {10, "hud_level_up"}, {82, "hud_tall"}, {88, "hud_hidden"}, {96, "hud_strip"},
    };
    // Only these frames are presented: the backend counts presented frames.
    std::vector<std::pair<uint32_t, std::string>> pictures;
    for (const auto& entry : dumps) pictures.push_back({static_cast<uint32_t>(pictures.size() + 1), entry.second + ".png"});
    HeadlessFrames run(dir.Path(), pictures);
    ASSERT_TRUE(run.Ready());

    // The world and the party.
    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.messageSpeed = 4;
    gGame.inputMode = 2;
    gGame.statusNumbersShown = 1;
    LoadCharaTemplates();
    LoadItemTables();
    SetWeaponLocationClass(3);
    SetUpTestWorld({.name = "アルシア王国",
                    .towns = {"ミドルの町"},
                    .dungeons = {"風の塔"},
                    .mapSize = 40,
                    .lands = {"エルムの森", "ラーグ山地"}});
    SRand(7);
    InitCalendar("アルシア王国");
    gGame.clock = 330;
    UpdateCalendar();
    gFieldState = FieldState{};
    gFieldState.fieldKind = FIELD_OVERLAND;
    gFieldState.overlandX = 14;
    gFieldState.overlandY = 3;
    gCurrentScene = SCENE_FIELD;
    AllocRoster();
    ResetParty();
    gParty.gold = 1520;
    MakeMember(0, kHeroCharaType, "アレン", 12);
    MakeMember(1, 238, "ミーナ", 9);
    MakeMember(2, 247, "ロラン", 10);
    MakeMember(3, 109, "セシル", 8);
    CharaRecord* hero = GetPartyChara(0);
    EquipSlot(hero, SLOT_WEAPON1, WeaponOfType(WEAPON_TYPE_SWORD));
    EquipSlot(hero, SLOT_ARMOUR_A, WeaponOfType(WEAPON_TYPE_ARMOUR));
    SetWard(hero, WARD_SHIELD, 5, 41);
    CharaRecord* mina = GetPartyChara(1);
    mina->curStats[STAT_HP] = 6;
    mina->conditions = COND_POISON;
    GetPartyChara(2)->equip[SLOT_WEAPON2] = WeaponOfType(WEAPON_TYPE_BOW);
    GetPartyChara(2)->curStats[STAT_MP] = 20;
    GetPartyChara(3)->conditions = COND_SLEEP;
    const int32_t sword = WeaponOfType(WEAPON_TYPE_GREAT_SWORD);

    SetTopBarInfo();
    SetPartyBarNormal();
    StartTopBar();
    StartPartyBar();
    ShowMemberFrameA(2, 0);
    ShowMemberFrame(1, 2);

    LevelUpRequest levelUp;
    levelUp.partySlot = 1;
    std::map<std::string, std::vector<uint16_t>> frames;
    for (uint32_t frame = 1; frame <= 96; ++frame) {
        SetCurrentFrame(frame);
        switch (frame) {
        case 6: ASSERT_EQ(StartLevelUpTask(&levelUp), 1); break;
        case 40: gFieldState.overlandX = 3; break;  // into the other land
        case 76:
            ASSERT_TRUE(levelUp.done);
            HideMemberFrameA();
            HideMemberFrame();
            SetPartyBarStats();
            break;
        case 78: SetCompareItem(sword); break;
        case 84:
            SetPartyBarNormal();
            RequestPartyBarHide();
            break;
        case 90: RequestPartyBarRedraw(); break;
        case 92:
            SetTopBarParty();
            gCurrentScene = SCENE_BATTLE;
            break;
        default: break;
        }
        PollInput();
        RunTaskRound();
        // Only the frames looked at are composed: the bars redraw every frame
        // whether composed or not, and composing is what costs.
        if (dumps.count(frame)) {
            run.Present();
            frames[dumps.at(frame)] = run.PresentedFrame();
        }
        UpdateSound(&run.Sound());
    }
    EXPECT_FALSE(run.Backend().DumpFailed());

    // The level-up glow stands in the member's panel; the party bar is gone
    // while hidden and the tall bar covers more of the screen.
    EXPECT_GT(FrameDifferences(frames["hud_level_up"], frames["hud_normal"], 248, 712, 32, 32), 0);
    EXPECT_GT(FrameDifferences(frames["hud_normal"], frames["hud_hidden"], 0, 640, 1024, 128), 10000);
    EXPECT_GT(FrameDifferences(frames["hud_tall"], frames["hud_normal"], 0, 456, 1024, 150), 10000);
    EXPECT_GT(FrameDifferences(frames["hud_strip"], frames["hud_normal"], 0, 32, 1024, 90), 10000);

    const std::string text = run.TakeLog();
    for (const char* line : {"top bar: アルシア王国　ラーグ山地　", "top bar: アルシア王国　エルムの森　",
                             "party bar: ミーナ　HP   6/ 85　MP  22/ 22　LV  9　病毒",
                             "ミーナは、レベルが10に上がった！", "party bar: ミーナ　HP   6/ 85　MP  22/ 22　LV 10　病毒",
                             "stats panel: アレン　攻撃力 "})
        EXPECT_NE(text.find(Cp932ToUtf8(line)), std::string::npos) << line << "\n" << text;

    run.Shutdown();
    ResetParty();
    FreeRoster();
    FreeItemWorld();
    FreeItemTables();
    FreeCharaTemplates();
    FreeGeneratedWorlds();
    gFieldState = FieldState{};
    gCurrentScene = 0;
}

}  // namespace
