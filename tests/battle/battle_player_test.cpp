// The player's battle: the command phase and its menus driven by keys and
// clicks in each control mode, the refusals, the message log, and the
// command bar's widgets, over a battle that plays frame by frame.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "battle/battle_actions.h"
#include "battle/battle_attacks.h"
#include "battle/battle_command_bar.h"
#include "battle/battle_command_menus.h"
#include "battle/battle_command_phase.h"
#include "battle/battle_messages.h"
#include "battle/battle_use_screens.h"
#include "battle/battle_visuals.h"
#include "battle_fixture.h"
#include "camp/sub_screen.h"
#include "platform/cp932.h"
#include "ui/menu_fixture.h"

namespace {

constexpr int kVkNumpad0 = 96;

class PlayerBattleTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        ResetTasks();
        gHudState = HudState{};
        gMenuWidgets = MenuWidgets{};
        for (int key : kGameKeys) input_.AddKey(key);
        SetSpriteRenderer(&renderer_);
        PublishInputManager(&input_);
        PublishSoundManager(&sound_);
        source_.mx = 1000;
        source_.my = 10;
        gGame.inputMode = INPUT_KEYS;
        gGame.battleMessageSpeed = 4;
        const uint8_t party[8] = {1, 2, 3, 0, 0, 0, 0, 0};
        const uint8_t member[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        std::memcpy(gGame.commandTable1, party, sizeof party);
        std::memcpy(gGame.commandTable2, member, sizeof member);
    }
    void TearDown() override {
        KillAllTasks();
        ResetTasks();
        DestroyCommandBarSprites();
        ReleaseSpriteRenderer();
        PublishInputManager(nullptr);
        ReleaseSoundManager();
        gHudState = HudState{};
        gMenuWidgets = MenuWidgets{};
        gCommandPhaseFlags = CommandPhaseFlags{};
        BattleFixture::TearDown();
    }

    // Two members against two opponents, standing apart on the open field.
    void MakeSides(int opponents = 2) {
        Member(0);
        Member(1);
        if (opponents == 1)
            Group({100});
        else
            Group({100, 100});
        SetUpUnits(BATTLE_AFTER_TALK);
        Stand(0, 5, 12);
        Stand(1, 7, 12);
        Stand(5, 5, 2);
        if (opponents > 1) Stand(6, 9, 2);
        for (int u : {0, 1}) {
            SetStat(u, STAT_MAX_HP, 900);
            SetStat(u, STAT_HP, 900);
        }
        for (int u : {5, 6}) {
            if (IsUnitSlotEmpty(u)) continue;
            SetStat(u, STAT_MAX_HP, 900);
            SetStat(u, STAT_HP, 900);
        }
    }

    // The battle on the field that stands, frame by frame in its task.
    void StartFight() {
        SetBattleInstant(0);
        SetupBattlePathFinder();
        request_ = BattleRequest{};
        request_.kind = BATTLE_AFTER_TALK;
        request_.onCurrentField = 1;
        StartBattle(&request_);
        Frames(3);
    }

    void Frame() {
        PollInput();
        RunTaskRound();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A key slot held for a frame, then let go (the choice), then a frame.
    void Key(int slot) {
        source_.down = {kVkNumpad0 + slot};
        Frame();
        source_.down.clear();
        Frame();
        Frame();
    }
    void Click(int vk) {
        source_.down = {vk};
        Frame();
        source_.down.clear();
        Frame();
        Frame();
    }
    void MouseAt(int x, int y) {
        source_.mx = x;
        source_.my = y;
        Frame();
    }
    // A screen point over the cell.
    static bool PointOfCell(int cell, int* x, int* y) {
        for (int sy = 230; sy < 608; sy += 2)
            for (int sx = 0; sx < 1024; sx += 2) {
                int c = -1;
                if (FindCellAtScreenPoint(sx, sy - 224, &c) && c == cell) {
                    *x = sx + 4;
                    *y = sy + 4;
                    int again = -1;
                    if (FindCellAtScreenPoint(*x, *y - 224, &again) && again == cell) return true;
                }
            }
        return false;
    }
    void MouseOnUnit(int u) {
        int x = 0, y = 0;
        ASSERT_TRUE(PointOfCell(Unit(u).cell, &x, &y));
        MouseAt(x, y);
    }
    static int State() { return gCommandPhaseFlags.state; }
    static std::string Strip() {
        if (gHudState.titleStrip.empty() || !gHudState.titleStrip.back()) return std::string();
        const SpriteElement* e = gHudState.titleStrip.back()->Element();
        return e && e->text.on ? std::string(e->text.text.c_str()) : std::string();
    }
    static int TurnsTaken() {
        int n = 0;
        for (int u = 0; u < kBattleUnitCount; ++u) n += Unit(u).turnsTaken;
        return n;
    }

    FakeMenuInput source_;
    InputManager input_{&source_};
    Renderer renderer_{nullptr};
    SoundManager sound_{nullptr};
    BattleRequest request_{};
};

// --- The command phase's states ---------------------------------------------------------

TEST_F(PlayerBattleTest, ByKeysTheBattleWaitsInTheTopMenuAndTheOrdersReachTheUnits) {
    MakeSides();
    StartFight();
    // Nobody acts before the player has chosen.
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_TRUE(IsMenuActive());
    Frames(30);
    EXPECT_EQ(TurnsTaken(), 0);
    EXPECT_EQ(Strip(), "どうしますか？");
    EXPECT_EQ(GetBattleButtonRow(1).keySlot, 1);
    EXPECT_EQ(GetBattleButtonRow(1).state, BUTTON_NORMAL);
    // Holding a key lights its button; letting go chooses.
    source_.down = {kVkNumpad0 + 2};
    Frame();
    EXPECT_EQ(GetBattleButtonRow(2).state, BUTTON_LIT);
    source_.down.clear();
    Frames(2);
    EXPECT_EQ(State(), PHASE_PARTY_ORDER);
    EXPECT_EQ(Strip(), "全員への命令は？");
    Key(2);  // "防御"
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(0).command, CMD_DEFEND);
    EXPECT_EQ(Unit(1).shownCommand, CMD_DEFEND);

    // "個別命令": whom, then the member's orders, and back by "取消".
    Key(3);
    EXPECT_EQ(State(), PHASE_CHOOSE_MEMBER);
    Key(2);
    EXPECT_EQ(State(), PHASE_MEMBER_ORDERS);
    EXPECT_EQ(CommandPhaseMember(), 1);
    EXPECT_EQ(Strip(), BattleUnitName(1) + "への命令は？");
    Key(7);  // "持替"
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(1).command, CMD_SWAP_WEAPONS);
    Key(3);
    Key(1);
    Key(9);
    EXPECT_EQ(State(), PHASE_CHOOSE_MEMBER);
    Key(9);
    EXPECT_EQ(State(), PHASE_TOP_MENU);

    // "行動": the turns run under the "再指令" button...
    Key(1);
    EXPECT_EQ(State(), PHASE_RUNNING);
    EXPECT_FALSE(IsMenuActive());
    for (int i = 0; i < 600 && TurnsTaken() == 0; ++i) Frame();
    EXPECT_GT(TurnsTaken(), 0);
    EXPECT_EQ(GetBattleButtonRow(0).keySlot, 0);
    // ... until "再指令" stops them after the step under way.
    Key(0);
    for (int i = 0; i < 600 && !IsMenuActive(); ++i) Frame();
    Frames(5);
    ASSERT_EQ(State(), PHASE_TOP_MENU);
    const int turns = TurnsTaken();
    Frames(120);
    EXPECT_EQ(TurnsTaken(), turns);
}

// "環境設定" opens the settings screen over the battle with the control
// row locked: the cursor passes from row 4 to row 6, and leaving writes the
// options and gives the top menu back.
TEST_F(PlayerBattleTest, TheSettingsScreenOpensFromTheTopMenuWithTheControlRowLocked) {
    MakeSides();
    StartFight();
    const uint8_t mode = gGame.inputMode;
    Key(4);
    EXPECT_EQ(State(), PHASE_SETTINGS);
    ASSERT_NE(gMenuWidgets.buttons[9], nullptr) << "the grid's 戻る";
    for (int i = 0; i < 5; ++i) Key(2);
    Key(6);  // row 6 "変更": the control set-up menu
    EXPECT_EQ(gSubScreenState, 1);
    EXPECT_EQ(gGame.inputMode, mode);
    Key(9);
    Frames(3);
    Key(9);
    Frames(3);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(gGame.inputMode, mode);
    EXPECT_EQ(GetBackdropSprite(), nullptr) << "the screen took its backdrop down";
    EXPECT_EQ(TurnsTaken(), 0);
}

TEST_F(PlayerBattleTest, ByMouseAClickOnTheGridOrdersAndARightClickCommandsAgain) {
    MakeSides();
    gGame.inputMode = INPUT_MOUSE;
    StartFight();
    ASSERT_EQ(State(), PHASE_TOP_MENU);
    // Mouse only: buttons show no keys and keys choose nothing.
    EXPECT_EQ(GetBattleButtonRow(1).keySlot, 1);
    const SpriteElement* e = GetBattleButtonRow(1).sprite->Element();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->cell, 2898);
    Key(1);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    gGame.inputMode = INPUT_KEYS;  // keys only: a click on a button does nothing
    MouseAt(GetBattleButtonRow(1).x + 4, GetBattleButtonRow(1).y + 4);
    Click(kVkLeftButton);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    gGame.inputMode = INPUT_MOUSE;
    MouseAt(1000, 10);

    // The member clicked on the grid gets its orders at once; a click on
    // an opponent there is an attack on that very opponent.
    MouseOnUnit(1);
    Click(kVkLeftButton);
    ASSERT_EQ(State(), PHASE_MEMBER_ORDERS);
    EXPECT_EQ(CommandPhaseMember(), 1);
    EXPECT_TRUE(GetPopupPanel().open);
    MouseOnUnit(6);
    Click(kVkLeftButton);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(1).command, CMD_ATTACK);
    EXPECT_EQ(Unit(1).target, 6);

    // A click on "行動", then a right click anywhere brings the menus back.
    const BattleButtonRow& act = GetBattleButtonRow(1);
    MouseAt(act.x + 4, act.y + 4);
    EXPECT_EQ(GetBattleButtonRow(1).state, BUTTON_LIT);
    Click(kVkLeftButton);
    ASSERT_EQ(State(), PHASE_RUNNING);
    MouseAt(500, 700);
    Click(kVkRightButton);
    for (int i = 0; i < 600 && !IsMenuActive(); ++i) Frame();
    Frames(3);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
}

// A right click answers "取消" in a menu while the popup panel is open (the
// member's orders open it by themselves), and it is read once: the menu
// before comes up and stays.
TEST_F(PlayerBattleTest, ARightClickCancelsWithThePanelOpenOneMenuAtATime) {
    MakeSides();
    gGame.inputMode = INPUT_MOUSE;
    StartFight();
    MouseOnUnit(1);
    Click(kVkLeftButton);
    ASSERT_EQ(State(), PHASE_MEMBER_ORDERS);
    ASSERT_TRUE(GetPopupPanel().open);
    MouseAt(600, 400);
    Click(kVkRightButton);
    EXPECT_EQ(State(), PHASE_CHOOSE_MEMBER);
    Click(kVkRightButton);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_TRUE(GetPopupPanel().open) << "the click that left the last menu did not close the panel too";
    Click(kVkRightButton);
    EXPECT_FALSE(GetPopupPanel().open);
    // The party's orders with the panel open: a right click goes back.
    Click(kVkRightButton);
    ASSERT_TRUE(GetPopupPanel().open);
    const PanelEntry& orders = GetPopupPanel().entries[1];
    MouseAt(GetPopupPanel().x + orders.dx + 10, GetPopupPanel().y + orders.dy + 10);
    Click(kVkLeftButton);
    ASSERT_EQ(State(), PHASE_PARTY_ORDER);
    MouseAt(600, 400);
    Click(kVkRightButton);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
}

// "持物確認": whose belongings, then that member's screen. Each "戻る" goes
// back one step: a chosen row is let go, then the group menu comes, then
// the screen closes, then the top menu.
TEST_F(PlayerBattleTest, TheBelongingsGoBackOneStepForEachBack) {
    MakeSides();
    int sword = -1;
    for (int n = 0; n < gWeaponTable.count && sword < 0; ++n)
        if (gWeaponTable.records[n].type == WEAPON_TYPE_SWORD) sword = n;
    ASSERT_GE(sword, 0);
    EquipSlot(UnitChara(0), SLOT_WEAPON1, CreateItemInstance(ITEM_KIND_WEAPON, sword, 32, 0));
    UnitChara(0)->templ.equipMask = 0xFFFFFFFFu;  // a class that may use every group
    StartFight();
    auto inAList = [] {
        return gMenuWidgets.altButtons[1] || gMenuWidgets.altButtons[2] || gMenuWidgets.altButtons[3];
    };
    Key(5);
    ASSERT_EQ(State(), PHASE_WHOSE_BELONGINGS);
    EXPECT_EQ(Strip(), "誰の？");
    Key(1);
    Frames(3);  // the bars change and the screen starts
    ASSERT_EQ(State(), PHASE_BELONGINGS);
    ASSERT_NE(gMenuWidgets.buttons[1], nullptr) << "武装";
    EXPECT_FALSE(inAList());
    Key(1);  // "武装": the list, no row chosen by the same key
    ASSERT_TRUE(inAList());
    EXPECT_EQ(gMenuWidgets.listCursor, nullptr);
    Key(1);  // "武器１"
    EXPECT_NE(gMenuWidgets.listCursor, nullptr);
    Key(9);
    EXPECT_EQ(gMenuWidgets.listCursor, nullptr);
    EXPECT_TRUE(inAList());
    Key(9);
    EXPECT_EQ(State(), PHASE_BELONGINGS);
    EXPECT_FALSE(inAList());
    EXPECT_NE(gMenuWidgets.buttons[1], nullptr) << "the group menu";
    Key(9);
    Frames(3);  // the screen goes and the bars come back
    EXPECT_EQ(State(), PHASE_WHOSE_BELONGINGS);
    Key(9);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(TurnsTaken(), 0);
}

TEST_F(PlayerBattleTest, WithOneOpponentAttackNeedsNoTargetAndEndingTheBattleClosesTheMenus) {
    MakeSides(1);
    StartFight();
    Key(2);
    Key(1);  // "攻撃" with one opponent: everybody on it
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(0).target, 5);
    EXPECT_EQ(Unit(1).command, CMD_ATTACK);
    // Two opponents: the party's attack asks the method, then the target.
    Key(3);
    Key(1);
    Key(1);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    // The battle ends with a menu up: the menu goes without a choice.
    Key(3);
    ASSERT_EQ(State(), PHASE_CHOOSE_MEMBER);
    StopCommandPhase();
    Frames(3);
    EXPECT_FALSE(IsCommandPhaseRunning());
    EXPECT_EQ(GetBattleButtonRow(1).row, kNoButtonRow);
}

TEST_F(PlayerBattleTest, RetreatMenusLockClosedSidesAndSetTheExit) {
    MakeSides();
    SetExitOpen(0, 0);  // north closed
    StartFight();
    Key(2);
    Key(3);  // "撤退"
    ASSERT_EQ(State(), PHASE_PARTY_RETREAT);
    EXPECT_EQ(GetBattleButtonRow(4).locked, 1);  // "北"
    EXPECT_EQ(GetBattleButtonRow(4).font, BUTTON_FONT_LOCKED);
    EXPECT_EQ(GetBattleButtonRow(4).keySlot, -1);
    Key(8);  // the closed side's key chooses nothing
    EXPECT_EQ(State(), PHASE_PARTY_RETREAT);
    Key(6);  // "東"
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(0).command, CMD_LEAVE);
    EXPECT_EQ(Unit(1).exitSide, 2);
}

TEST_F(PlayerBattleTest, TheMoveMenuStepsTheCursorAndTakesOnlyAcceptableCells) {
    MakeSides();
    SetObstacleCode(13 * 16 + 5, GRID_OBSTACLE);
    StartFight();
    Key(3);
    Key(1);
    Key(5);  // "移動" for the hero at (5, 12)
    ASSERT_EQ(State(), PHASE_MEMBER_MOVE);
    Key(5);  // "決定" on its own cell: refused
    EXPECT_EQ(State(), PHASE_MEMBER_MOVE);
    Key(2);  // down onto the obstacle
    EXPECT_EQ(GetCellCursor(CURSOR_MOVING).kind, 3);
    Key(0);
    EXPECT_EQ(State(), PHASE_MEMBER_MOVE);
    Key(6);  // right of it: acceptable
    EXPECT_EQ(GetCellCursor(CURSOR_MOVING).kind, 4);
    Key(0);
    EXPECT_EQ(State(), PHASE_TOP_MENU);
    EXPECT_EQ(Unit(0).command, CMD_MOVE);
    EXPECT_EQ(Unit(0).moveTarget, 13 * 16 + 6);
}

// --- Refusals and the complaint ---------------------------------------------------------------

TEST_F(PlayerBattleTest, MagicAndItemsAreRefusedInTheOtherWorld) {
    MakeSides();
    gCurrentWorld = 10;
    StartFight();
    const uint8_t before = Unit(0).command;
    Key(3);
    Key(1);
    Key(4);  // "魔法"
    ASSERT_EQ(State(), PHASE_MEMBER_MAGIC);
    EXPECT_EQ(Strip(), "この世界では、魔法が使えない！");
    source_.down = {kVkEnter};
    Frame();
    source_.down.clear();
    Frames(3);
    EXPECT_EQ(State(), PHASE_MEMBER_ORDERS);
    EXPECT_EQ(Unit(0).command, before);
    Key(8);  // "道具"
    EXPECT_EQ(Strip(), "この世界では、道具が使えない！");
}

TEST_F(PlayerBattleTest, TheComplaintCostsFourAffinityTowardTheHeroOnly) {
    MakeSides();
    struct Case {
        int position;
        int hpPercent;
        bool combative;
        int defence;
        int loss;
    };
    const Case cases[] = {
        {1, 20, false, 0, 4},  // wounded, ordered to attack
        {1, 50, false, 0, 0},  // sound
        {0, 20, false, 0, 0},  // the hero never complains
        {1, 50, true, 1, 4},   // a fighter held back while sound
        {1, 20, true, 1, 0},   // a fighter held back while wounded
        {1, 50, false, 1, 0},  // anybody else defends willingly
    };
    for (const Case& c : cases) {
        const int u = c.position;
        SetStat(u, STAT_HP, 900 * c.hpPercent / 100);
        UnitChara(u)->templ.battleFlags = c.combative ? 0x01 : 0x00;
        const int index = UnitRosterIndex(u);
        const int before = index > 0 ? GetRosterAffinity(index, 0) : 0;
        ApplyOrderComplaint(c.position, c.defence);
        const int after = index > 0 ? GetRosterAffinity(index, 0) : 0;
        EXPECT_EQ(before - after, c.loss) << c.position << " " << c.hpPercent << " " << c.defence;
    }
}

TEST_F(PlayerBattleTest, TheUseScreenRefusesWhatCannotHappenTwiceAndTheSealBlocksEverySpell) {
    MakeSides();
    CharaRecord* rec = UnitChara(0);
    auto spellOf = [](uint8_t code) {
        for (int n = 0; n < kItemCount; ++n)
            if (ItemActionCodeOfNumber(n) == code && gItemTable.records[n].scroll != 1 && gItemTable.records[n].name[0])
                return n;
        return -1;
    };
    const int clone = spellOf(0x8C), mark = spellOf(0xD2), earth = spellOf(0xC0);
    ASSERT_GE(clone, 0);
    ASSERT_GE(mark, 0);
    ASSERT_GE(earth, 0);
    rec->spellScroll[0] = clone;
    rec->spellScroll[1] = mark;
    rec->spellScroll[2] = earth;
    EXPECT_EQ(UseRefusal(rec, USE_MAGIC, 0), nullptr);
    Unit(0).hasClone = 1;
    SetMarkedCellUsed(1);
    SetSpiritMark(3, 23);
    EXPECT_STREQ(UseRefusal(rec, USE_MAGIC, 0), "既に分身しています！");
    EXPECT_STREQ(UseRefusal(rec, USE_MAGIC, 1), "既に使用しています！");
    EXPECT_STREQ(UseRefusal(rec, USE_MAGIC, 2), "既に召喚しています！");
    // Sealed: the rows stay, none can be used.
    SetStat(0, STAT_MP, 999);
    const int usable = CanUseRowNow(rec, USE_MAGIC, 0) + CanUseRowNow(rec, USE_MAGIC, 1) + CanUseRowNow(rec, USE_MAGIC, 2);
    SetMagicSealed(1);
    EXPECT_EQ(CanUseRowNow(rec, USE_MAGIC, 0) + CanUseRowNow(rec, USE_MAGIC, 1) + CanUseRowNow(rec, USE_MAGIC, 2), 0);
    SetMagicSealed(0);
    EXPECT_EQ(CanUseRowNow(rec, USE_MAGIC, 0) + CanUseRowNow(rec, USE_MAGIC, 1) + CanUseRowNow(rec, USE_MAGIC, 2),
              usable);
}

// --- The message log -----------------------------------------------------------------------

TEST_F(PlayerBattleTest, TheLogShowsEachLineInOrderForTheSpeedsFramesOnlyWhileTheTurnsRun) {
    MakeSides();
    int32_t stop = 0;
    ASSERT_EQ(StartBattleMessageTask(&stop), 1);
    gBattleKind.turnReady = 0;
    PostBattleMessage(MSG_ATTACK, 0);
    // Idle is asked of the queue as it is now, not of the last frame.
    EXPECT_FALSE(IsBattleMessageQueueIdle());
    PostBattleMessage(MSG_DAMAGE, 5, 7);
    // While the player commands nothing is shown.
    Frames(10);
    EXPECT_EQ(BattleMessageCount(), 2);
    EXPECT_EQ(Strip(), "");
    gBattleKind.turnReady = 1;
    std::vector<std::string> shown;
    std::vector<int> frames;
    for (int i = 0; i < 20; ++i) {
        Frame();
        const std::string s = Strip();
        if (!s.empty()) {
            if (shown.empty() || shown.back() != s) {
                shown.push_back(s);
                frames.push_back(0);
            }
            ++frames.back();
        }
    }
    const std::string hero = BattleUnitName(0), foe = BattleUnitName(5);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], hero + "の攻撃！");
    EXPECT_EQ(shown[1], foe + "は7のダメージ！");
    // Speed 4: two frames a line.
    EXPECT_EQ(frames[0], 2);
    EXPECT_EQ(frames[1], 2);
    EXPECT_TRUE(IsBattleMessageQueueIdle());
    stop = 1;
    Frames(2);
    EXPECT_FALSE(IsBattleMessageTaskRunning());
}

TEST_F(PlayerBattleTest, AtSpeedZeroALineWaitsForTheConfirmationOfTheControlMode) {
    MakeSides();
    gGame.battleMessageSpeed = 0;
    gBattleKind.turnReady = 1;
    int32_t stop = 0;
    ASSERT_EQ(StartBattleMessageTask(&stop), 1);
    PostBattleMessage(MSG_EVADE, 0);
    Frames(200);
    EXPECT_EQ(Strip(), BattleUnitName(0) + "は、避けた！");
    // Keys only: a click does nothing, Enter goes on.
    Click(kVkLeftButton);
    EXPECT_FALSE(IsBattleMessageQueueIdle());
    Click(kVkEnter);
    EXPECT_TRUE(IsBattleMessageQueueIdle());
    stop = 1;
    Frames(2);
}

TEST_F(PlayerBattleTest, LinesNameClonesAndUnitsAndAUseLineNeverCutsACharacter) {
    MakeSides();
    const std::string name = BattleUnitName(0);
    EXPECT_EQ(FormatBattleMessage(MSG_LEAVE, 0, 3, 0), name + "は南へ逃げた。");
    EXPECT_EQ(FormatBattleMessage(MSG_LEAVE, 0, 3, 1), name + "達は立ち去った。");
    EXPECT_EQ(FormatBattleMessage(MSG_NO_EFFECT, 5, -1, -1), "効果がなかった。");
    // A clone in an extra slot is its source's name with "の分身".
    Unit(10) = Unit(1);
    Unit(10).cloneSource = 1;
    EXPECT_EQ(FormatBattleMessage(MSG_ATTACK, 10, -1, -1), BattleUnitName(1) + "の分身の攻撃！");
    // A use line fits 127 bytes, cut before a character that would not fit.
    std::string verb;
    for (int i = 0; i < 80; ++i) verb += "唱";
    const std::string line = BuildUseLine("炎の巻物", verb.c_str());
    EXPECT_LE(line.size(), 127u);
    size_t at = 0;
    while (at < line.size()) at += IsCp932LeadByte(static_cast<uint8_t>(line[at])) ? 2 : 1;
    EXPECT_EQ(at, line.size());
    EXPECT_EQ(BuildUseLine(nullptr, "祈った"), "●は祈った。");
    EXPECT_EQ(BuildUseLine("薬草", "使った"), "●は薬草を使った。");
}

// --- The command bar's widgets -------------------------------------------------------------------

TEST_F(PlayerBattleTest, KeysOnlyLeavesTheMouseInertAndThePanelStaysOnTheField) {
    CreateCommandBarSprites();
    gGame.inputMode = INPUT_KEYS;
    SetBattleButtonRow(1, BUTTON_NORMAL, 1, BUTTON_FONT_NORMAL, "行動", 0);
    const BattleButtonRow& row = GetBattleButtonRow(1);
    EXPECT_EQ(row.sprite->Element()->cell, 2899 + 1);
    source_.down = {kVkRightButton};
    Frame();
    source_.down.clear();
    PollInput();
    EXPECT_FALSE(WantsPanelOpen());
    // A locked row neither lights nor is chosen.
    gGame.inputMode = INPUT_MOUSE;
    SetBattleButtonRow(2, BUTTON_NORMAL, -1, BUTTON_FONT_NORMAL, "北", 1);
    SetButtonState(2, BUTTON_LIT, BUTTON_FONT_LIT);
    EXPECT_EQ(GetBattleButtonRow(2).state, BUTTON_NORMAL);
    const BattleButtonRow& locked = GetBattleButtonRow(2);
    source_.mx = locked.x + 4;
    source_.my = locked.y + 4;
    PollInput();
    EXPECT_FALSE(IsMouseOverButton(2));
    // Panels near the edges come back inside the field.
    struct Place {
        int x, y, count, cross, wantX, wantY;
    };
    const Place places[] = {
        {1000, 300, 4, 0, 950, 300}, {500, 50, 4, 0, 500, 128}, {500, 600, 8, 0, 500, 608 - 23 * 8},
        {10, 300, 4, 1, 37, 300},    {1000, 580, 4, 1, 913, 539},
    };
    for (const Place& p : places) {
        OpenPanelAt(p.x, p.y);
        PlacePanel(p.count, p.cross);
        EXPECT_EQ(GetPopupPanel().x, p.wantX) << p.x << "," << p.y;
        EXPECT_EQ(GetPopupPanel().y, p.wantY) << p.x << "," << p.y;
    }
    DestroyCommandBarSprites();
}

// --- Effects -----------------------------------------------------------------------------------

// Runs the body as a task (effects spawn tasks of their own and are awaited
// from one) until it returns.
struct Driver {
    std::function<void()> body;
    int finished = 0;
    static void Entry(void* self) {
        auto* d = static_cast<Driver*>(self);
        d->body();
        d->finished = 1;
    }
};

TEST_F(PlayerBattleTest, NumbersShowTheirDigitsRiseAndLastTheFramesOfTheSpeed) {
    MakeSides();
    SetBattleInstant(0);
    CreateUnitSpriteSlots();
    ShowAllUnitSprites();
    // Lifetimes from the rise, the wait and the blinks: speed 4 rises 40 px
    // at 20 a frame (2), waits 1 and blinks once for 1 = 4; speed 1 rises at
    // 10 (4), waits 4 and blinks twice for 4 = 16.
    struct Case {
        int value, speed, digits, frames;
    };
    const Case cases[] = {{7, 4, 1, 4}, {120, 4, 3, 4}, {0, 1, 1, 16}, {999, 2, 3, 10}};
    for (const Case& c : cases) {
        gGame.animationSpeed = static_cast<uint8_t>(c.speed);
        EffectRequest request{c.value, 0, 5, 0, 0};
        int lasts = 0;
        Driver driver{[&] { lasts = StartDamageNumber(&request); }};
        const int sprites = LiveSpriteCount();
        ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
        Frame();
        EXPECT_EQ(lasts, c.frames) << c.value;
        EXPECT_EQ(LiveSpriteCount() - sprites, c.digits) << c.value;
        int frames = 1;
        while (!request.done && frames < 100) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(request.done);
        EXPECT_LE(frames, c.frames + 1) << c.value;
        EXPECT_EQ(LiveSpriteCount(), sprites) << c.value;
    }
    // The number point of a small figure: its anchor + (6, 15); the ones
    // digit ends 40 px higher, in its alternate picture while it blinks.
    gGame.animationSpeed = 4;
    EffectRequest request{7, 0, 5, 0, 0};
    Driver driver{[&] { StartDamageNumber(&request); }};
    ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
    int nx = 0, ny = 0;
    UnitNumberPoint(5, &nx, &ny);
    bool rose = false;
    for (int f = 0; f < 6 && !request.done; ++f) {
        Frame();
        for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if ((e->cell == 2098 + 14 || e->cell == 2099 + 14) && e->x == nx + 22 && e->y == ny - 40) rose = true;
        }
    }
    EXPECT_TRUE(rose);
    DestroyUnitSpriteSlots();
}

TEST_F(PlayerBattleTest, AboutOneHitInFiveDropsTheOrdersButALeavingUnitKeepsThem) {
    MakeSides();
    SRand(7);
    int dropped = 0;
    for (int i = 0; i < 500; ++i) {
        Unit(5).command = CMD_ATTACK;
        PlayNumber(5, 3, 0);
        dropped += Unit(5).command == CMD_AUTO;
    }
    EXPECT_GT(dropped, 60);
    EXPECT_LT(dropped, 140);
    for (int i = 0; i < 100; ++i) {
        Unit(5).command = CMD_LEAVE;
        PlayNumber(5, 3, 0);
        ASSERT_EQ(Unit(5).command, CMD_LEAVE);
        Unit(5).command = CMD_ATTACK;
        PlayNumber(5, 3, 1);  // a recovery never drops them
        ASSERT_EQ(Unit(5).command, CMD_ATTACK);
    }
}

TEST_F(PlayerBattleTest, ABurstPlaysTwentyFourSparksAndTheSmokeCoversTheField) {
    MakeSides();
    SetBattleInstant(0);
    gGame.animationSpeed = 2;
    EffectRequest burst{3372, 0, 0, 0, 0};
    int most = 0;
    Driver driver{[&] { StartBurstEffect(&burst); }};
    const int sprites = LiveSpriteCount();
    ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
    int frames = 0;
    for (; frames < 400 && !burst.done; ++frames) {
        Frame();
        most = std::max(most, LiveSpriteCount() - sprites);
    }
    EXPECT_TRUE(burst.done);
    EXPECT_GT(most, 1);
    EXPECT_LE(most, 24);
    EXPECT_EQ(LiveSpriteCount(), sprites);
    // Sparks come one to T (2) frames apart and last 8 T: at least 23 + 16.
    EXPECT_GE(frames, 23 + 16);

    Driver smoke{[&] { StartSmokeCover(); }};
    ASSERT_TRUE(SpawnTask(Driver::Entry, &smoke, nullptr, nullptr));
    Frames(3);
    EXPECT_TRUE(IsSmokeCoverShown());
    HideBattleEffects();
    Frames(2);
    EXPECT_FALSE(IsSmokeCoverShown());
    ShowBattleEffects();
    Frames(2);
    EXPECT_TRUE(IsSmokeCoverShown());
    EndBattleEffects();
    Frames(2);
    EXPECT_FALSE(IsSmokeCoverShown());
}

TEST_F(PlayerBattleTest, SmokeTwiceHasNoEffectTheSecondTime) {
    MakeSides();
    std::string transcript;
    SetBattleTranscript(&transcript);
    UnitChara(0)->spellScroll[0] = [] {
        for (int n = 0; n < kItemCount; ++n)
            if (ItemActionCodeOfNumber(n) == 0x54 && gItemTable.records[n].scroll != 1 && gItemTable.records[n].name[0])
                return n;
        return 0;
    }();
    SetStat(0, STAT_MP, 999);
    UnitActionBlock block;
    block.code = 0x54;
    SetUnitActionBlock(0, SOURCE_SPELL, block);
    ExecuteUnitAction(SOURCE_SPELL, 0, nullptr);
    EXPECT_GT(GetSmokeTurns(), 0);
    EXPECT_EQ(transcript.find("効果がなかった。"), std::string::npos);
    SetUnitActionBlock(0, SOURCE_SPELL, block);
    ExecuteUnitAction(SOURCE_SPELL, 0, nullptr);
    EXPECT_NE(transcript.find("効果がなかった。"), std::string::npos);
    SetBattleTranscript(nullptr);
}

// A piercing shot flies from the shooter's effect point through the units
// of its line and on to beyond the field's edge: aiming east along row 8 it
// glides at the flight step (64 at speed 4) to x = 1024, taking
// ceil(distance / 64) frames; its picture is the crossbow's, turned east.
TEST_F(PlayerBattleTest, APiercingShotFliesOnBeyondTheFieldsEdge) {
    MakeSides();
    SetBattleInstant(0);
    CreateUnitSpriteSlots();
    gGame.animationSpeed = 4;
    Stand(0, 3, 8, DIR_EAST);
    Stand(5, 7, 8);
    Stand(6, 10, 8);
    ShowAllUnitSprites();
    Unit(0).aimFacing = DIR_EAST;
    int x0 = 0, y0 = 0, farX = 0, farY = 0;
    UnitEffectPoint(0, &x0, &y0);
    UnitEffectPoint(6, &farX, &farY);
    int endX = 0, endY = 0;
    PiercingShotEndPoint(0, DIR_EAST, &endX, &endY);
    EXPECT_EQ(endX, 1024);
    EXPECT_NEAR(endY, y0, 2) << "along the row";
    const int frames = PiercingShotFrames(0, 6, DIR_EAST);
    EXPECT_EQ(frames, static_cast<int>(std::ceil(std::hypot(endX - x0, endY - y0) / 64.0)));
    EXPECT_EQ(PiercingShotFrames(0, 6, 255), frames) << "no aim: toward the target";
    EffectRequest request{3212, 0, 6, 0, 0};
    Driver driver{[&] { StartPiercingShotEffect(&request); }};
    ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
    int furthest = -1, flown = 0;
    while (!request.done && flown < 100) {
        Frame();
        ++flown;
        for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if (e->cell == 3212 + DIR_EAST) furthest = std::max(furthest, e->x);
        }
    }
    EXPECT_TRUE(request.done);
    EXPECT_GT(furthest, farX + 200) << "past the last unit of the line";
    EXPECT_GT(furthest, 1024 - 64) << "within a step of the screen's edge when it went";
    EXPECT_LE(flown, frames + 3);
    DestroyUnitSpriteSlots();
}

// The piercing shot of each aim, worked out from the shooter's effect point
// (the body's anchor on its cell): it ends where the shooter's effect point
// would be on the edge cell of its line, carried on along that line to x =
// -48 (west), y = 80 (north), x = 1024 (east) or y = 608 (south): along the
// row at the row's height, along the column in its perspective. Aiming west
// or north it lies just in front of the shooter; aiming east or south it
// takes the depth of the first obstacle or unit on its line scanned from
// the far edge back toward the shooter, whatever stands nearer.
TEST_F(PlayerBattleTest, APiercingShotEndsAndLiesAsItsAimSays) {
    MakeSides();
    SetBattleInstant(0);
    gGame.animationSpeed = 4;  // flight step 64
    constexpr int kColumn = 7, kRow = 8, kObstacleDepth = 4321;
    const struct Case {
        int aim;
        int obstacleColumn, obstacleRow;  // -1: none
        int nearColumn, nearRow, farColumn, farRow;  // units 5 and 6 on the line
        const char* lies;                 // "shooter", "obstacle" or "unit" (the far one)
    } cases[] = {
        {DIR_WEST, 1, kRow, 4, kRow, 2, kRow, "shooter"},
        {DIR_NORTH, -1, -1, kColumn, 5, kColumn, 2, "shooter"},
        {DIR_EAST, 14, kRow, 10, kRow, 12, kRow, "obstacle"},
        {DIR_SOUTH, -1, -1, kColumn, 11, kColumn, 13, "unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        OpenField();
        if (c.obstacleColumn >= 0) SetObstacleCode(c.obstacleRow * 16 + c.obstacleColumn, GRID_OBSTACLE);
        // The line's two ends as the shooter's effect points on them.
        const bool across = c.aim == DIR_WEST || c.aim == DIR_EAST;
        const int edge = c.aim == DIR_WEST ? kRow * 16 : c.aim == DIR_NORTH ? kColumn
                         : c.aim == DIR_EAST ? kRow * 16 + 15 : 15 * 16 + kColumn;
        const int other = across ? kRow * 16 + 15 - edge % 16 : (15 - edge / 16) * 16 + kColumn;
        Stand(0, edge % 16, edge / 16);
        int edgeX = 0, edgeY = 0, otherX = 0, otherY = 0;
        UnitEffectPoint(0, &edgeX, &edgeY);
        Stand(0, other % 16, other / 16);
        UnitEffectPoint(0, &otherX, &otherY);
        int endX = 0, endY = 0;
        if (across) {
            endX = c.aim == DIR_WEST ? -48 : 1024;
            endY = edgeY;
        } else {
            endY = c.aim == DIR_NORTH ? 80 : 608;
            endX = static_cast<int>(std::lround(edgeX + (otherX - edgeX) * static_cast<double>(endY - edgeY) / (otherY - edgeY)));
        }
        Stand(0, kColumn, kRow, c.aim);
        Stand(5, c.nearColumn, c.nearRow);
        Stand(6, c.farColumn, c.farRow);
        Unit(0).aimFacing = static_cast<uint8_t>(c.aim);
        BuildBattleFieldVisuals();
        CreateUnitSpriteSlots();
        ShowAllUnitSprites();
        if (c.obstacleColumn >= 0) SetObstacleSpriteDepth(0, kObstacleDepth);
        int x0 = 0, y0 = 0;
        UnitEffectPoint(0, &x0, &y0);
        int px = 0, py = 0;
        PiercingShotEndPoint(0, c.aim, &px, &py);
        EXPECT_EQ(px, endX);
        EXPECT_EQ(py, endY);
        const int flight = static_cast<int>(std::ceil(std::hypot(endX - x0, endY - y0) / 64.0));
        EXPECT_EQ(PiercingShotFrames(0, 6, c.aim), flight);

        // The flight as the screen shows it: from the shooter's effect point
        // along the line, a step of 64 a frame, at the depth of its aim.
        const int picture = 3212 + c.aim;
        EffectRequest request{3212, 0, 6, 0, 0};
        int expected = 0;
        Driver driver{[&] {
            const std::string lies = c.lies;
            expected = lies == "obstacle" ? kObstacleDepth : lies == "unit" ? UnitFigureDepth(6) : UnitFigureDepth(0) + 1;
            StartPiercingShotEffect(&request);
        }};
        ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
        std::vector<std::pair<int, int>> path;
        int depth = -1;
        for (int frames = 0; !request.done && frames < 100; ++frames) {
            Frame();
            for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
                const auto* e = static_cast<const SpriteElement*>(n->payload);
                if (e->cell != picture) continue;
                if (path.empty()) depth = static_cast<int>(e->node->sortKey);
                path.push_back({e->x, e->y});
            }
        }
        EXPECT_TRUE(request.done);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(depth, expected) << c.lies;
        const auto [firstX, firstY] = path.front();
        EXPECT_LE(std::hypot(firstX - x0, firstY - y0), 64.0 + 1) << "a step from the shooter's effect point";
        EXPECT_LE(static_cast<int>(path.size()), flight + 1);
        for (const auto& [x, y] : path) {
            if (across) {
                EXPECT_EQ(y, endY) << "along the row";
            } else {
                // On the line from the start to the end, give or take the rounding.
                const double along = x0 + (endX - x0) * static_cast<double>(y - y0) / (endY - y0);
                EXPECT_NEAR(x, along, 1.0) << "along the column, at y " << y;
            }
        }
        const auto [lastX, lastY] = path.back();
        EXPECT_LE(std::abs(lastX - endX) + std::abs(lastY - endY), across ? 64 : 0) << "the last step before it goes";
        DestroyUnitSpriteSlots();
        DestroyBattleFieldVisuals();
    }
}

// A piercing shot's blows land once the shot has flown off the field (the
// flight frames to its end point), one target a frame, nearest first:
// aiming east from column 3 of row 8 through units at columns 7 and 10.
TEST_F(PlayerBattleTest, APiercingShotsBlowsLandWhenItHasFlownOneTargetAFrame) {
    MakeSides();
    int crossbow = -1;
    for (int n = 0; n < gWeaponTable.count && crossbow < 0; ++n)
        if (gWeaponTable.records[n].type == WEAPON_TYPE_CROSSBOW && gWeaponTable.records[n].material == 9) crossbow = n;
    ASSERT_GE(crossbow, 0);
    EquipSlot(UnitChara(0), SLOT_WEAPON1, CreateItemInstance(ITEM_KIND_WEAPON, crossbow, 32, 0));
    SetBattleInstant(0);
    gGame.animationSpeed = 4;  // flight step 64
    Stand(0, 3, 8, DIR_EAST);
    Stand(5, 7, 8);
    Stand(6, 10, 8);
    for (int u : {5, 6}) AddCondition(UnitChara(u), COND_SLEEP, 5);  // every blow hits
    CreateUnitSpriteSlots();
    ShowAllUnitSprites();
    Unit(0).target = 5;
    ASSERT_EQ(ChooseUnitAction(0), 1);
    ASSERT_EQ(Unit(0).aimFacing, DIR_EAST);
    int x0 = 0, y0 = 0;
    UnitEffectPoint(0, &x0, &y0);
    const int flight = static_cast<int>(std::ceil(std::hypot(1024 - x0, 0) / 64.0));
    int nearX = 0, farX = 0, y = 0;
    UnitEffectPoint(5, &nearX, &y);
    UnitEffectPoint(6, &farX, &y);
    Driver driver{[&] { ResolveAttack(0); }};
    ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
    int frame = 0, shotFrame = -1;
    int hitFrame[2] = {-1, -1};
    const int hp[2] = {UnitHp(5), UnitHp(6)};
    while (!driver.finished && frame < 400) {
        Frame();
        ++frame;
        for (ListNode* n = renderer_.Elements().head; n; n = n->next) {
            const auto* e = static_cast<const SpriteElement*>(n->payload);
            if (e->cell >= 3192 && e->cell < 3264 && shotFrame < 0) shotFrame = frame;  // the bolt
            if (e->cell < 3264 || e->cell > 3267) continue;                                // a hit picture
            const int at = std::abs(e->x - nearX) < std::abs(e->x - farX) ? 0 : 1;
            if (hitFrame[at] < 0) hitFrame[at] = frame;
        }
    }
    ASSERT_TRUE(driver.finished);
    ASSERT_GE(shotFrame, 0);
    EXPECT_EQ(hitFrame[0] - shotFrame, flight) << "the first blow when the shot has flown";
    EXPECT_EQ(hitFrame[1], hitFrame[0] + 1) << "the next target a frame later";
    EXPECT_LT(UnitHp(5), hp[0]);
    EXPECT_LT(UnitHp(6), hp[1]);
    DestroyUnitSpriteSlots();
}

TEST_F(PlayerBattleTest, ABreathOnANeighbourShowsOnlyTheMouthAndAFarTargetGetsSixPuffs) {
    MakeSides();
    SetBattleInstant(0);
    gGame.animationSpeed = 2;  // T = 2: the mouth lasts 12 frames
    struct Case {
        int targetRow;
        int mostSprites;
    };
    for (const Case c : {Case{3, 1}, Case{10, 2}}) {
        Stand(0, 5, c.targetRow);
        Unit(5).aimFacing = DIR_SOUTH;
        EffectRequest breath{0, 0, 0, 5, 0};
        Driver driver{[&] { StartBreathEffect(&breath); }};
        const int sprites = LiveSpriteCount();
        ASSERT_TRUE(SpawnTask(Driver::Entry, &driver, nullptr, nullptr));
        int most = 0, frames = 0;
        for (; frames < 300 && !breath.done; ++frames) {
            Frame();
            most = std::max(most, LiveSpriteCount() - sprites);
        }
        EXPECT_TRUE(breath.done);
        EXPECT_EQ(LiveSpriteCount(), sprites);
        if (c.mostSprites == 1) {
            EXPECT_EQ(most, 1);
            EXPECT_LE(frames, 12 + 2);
        } else {
            EXPECT_GT(most, 2);  // the mouth with puffs, or several puffs at once
            EXPECT_GT(frames, 12);
        }
    }
}

}  // namespace
