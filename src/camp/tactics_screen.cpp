/*
 * Runs the camp's tactics screen as a task. A state loop on gSubScreenState dispatches to the
 * menu, the formation editor, the order-of-march editor, the talk and the information log; each of
 * these sets the state back to the menu when it finishes, and the two event states end the task
 * with a result code in the request. The formation editor keeps its own step loop on
 * gSubScreenStep. In it, gTacticsMember carries the chosen member between steps, and gOccupancy
 * holds one bit per party slot for each battle-grid cell, from which free cells and draw order are
 * worked out. Talk texts are built from the partner's template, morale and affinities and from the
 * game's goals, then passed through the partner's speech style. The exported functions at the end
 * write a member's tactics mode, guard target and formation place, and push apart members who
 * share a place.
 */
#include "camp/tactics_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_grid.h"
#include "camp/camp_talk_texts.h"
#include "camp/formation_screen.h"
#include "events/event_steps.h"
#include "events/field_triggers.h"
#include "gamedata/chara.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/rand_msg.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/grid_path_finder.h"
#include "platform/input_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "town/fortune.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"

// A menu slot code 1-5, one more than the party slot being edited; it is -1 until the formation
// step picks a member.
int32_t gTacticsMember = -1;
// Kept between visits to the log, so the log reopens on the same entry; InformationLog clamps it
// to the current size first.
int32_t gInfoLogIndex = 0;

namespace {

// The party slot of the talk partner, 1-4 when set by the partner menu; a cancelled choice leaves
// the last partner in place.
int32_t gCampTalkMember = 0;

constexpr int kCellTacticsRight = 48037;
constexpr int kCellFormationPanel = 2962;
constexpr int kCellLogPanel = 2951;
// Figures and cell overlays are both drawn 96 pixels above the grid's points, which keeps markers
// and figures aligned.
constexpr int kGridLift = 96;
constexpr int kGridMouseShift = 128;
constexpr int kFigureDepth = 5000;
constexpr int kMarkerDepth = 5001;
constexpr int kShadowDepth = 5002;
constexpr int kPanelDepth = 5002;
constexpr int kModalDepth = 1000;
// The formation is the 8 by 8 block of columns and rows 4-11 of the battle grid. A stored place of
// 0-7 is an offset from column and row 4.
constexpr int kGridFirst = 4;
constexpr int kGridLast = 11;
constexpr int kVkLeftButton = 1;

// States 1-4 equal the menu keys 1-4, so Menu stores the chosen slot directly as the next state.
// TACTICS_LEAVE and any other unhandled value end the task without writing a result.
enum TacticsState : int32_t {
    TACTICS_MENU = 0,
    TACTICS_FORMATION = 1,
    TACTICS_MARCH = 2,
    TACTICS_TALK = 3,
    TACTICS_LOG = 4,
    TACTICS_LEAVE = 9,
    TACTICS_SIDE_EVENT = 10,
    TACTICS_EVENT = 20,
};

// --- Layouts ---------------------------------------------------------------------

constexpr MenuLayout kMenuLayout = MenuColumn("12349");
const char* const kMenuLabels[kMenuSlotCount] = {"", "戦闘隊形", "パーティー順", "会話", "情報確認", "", "", "", "",
                                                 "戻る"};
constexpr MenuLayout kMembersLayout = MenuColumn("123459", {.x = 786, .firstY = 170});
// Slots 0-4 lie in one row at y 378, with slot n at x 194 + 128n; slot 9 sits below them.
constexpr MenuLayout kOrdersLayout = {{{194, 378},
                                       {322, 378},
                                       {450, 378},
                                       {578, 378},
                                       {706, 378},
                                       {-1, -1},
                                       {-1, -1},
                                       {-1, -1},
                                       {-1, -1},
                                       {450, 410}}};
const char* const kOrdersLabels[kMenuSlotCount] = {"隊形変更", "攻撃", "警戒", "防御", "防衛", "", "", "", "", "戻る"};
// Slots 2, 4, 6 and 8 form a cross like a numeric keypad's arrows (down, left, right, up), with
// decide at slot 0 and cancel at slot 9.
constexpr MenuLayout kMoveLayout = {{{450, 378},
                                     {-1, -1},
                                     {842, 370},
                                     {-1, -1},
                                     {794, 338},
                                     {-1, -1},
                                     {890, 338},
                                     {-1, -1},
                                     {842, 306},
                                     {450, 410}}};
const char* const kMoveLabels[kMenuSlotCount] = {"決定", "", "下", "", "左", "", "右", "", "上", "取消"};
constexpr MenuLayout kPartnerLayout = MenuColumn("23459");
constexpr MenuLayout kTopicsLayout = MenuColumn("1239");
const char* const kTopicsLabels[kMenuSlotCount] = {"", "本人の事", "仲間の事", "冒険の事", "", "", "", "", "", "戻る"};
constexpr MenuLayout kLogLayout = {
    {{-1, -1}, {376, 410}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {536, 410}}};
const char* const kLogLabels[kMenuSlotCount] = {"", "削除", "", "", "", "", "", "", "", "閉じる"};
constexpr MenuLayout kYesNoLayout = {
    {{-1, -1}, {376, 410}, {536, 410}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
const char* const kYesNoLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
constexpr PageArrowPositions kLogArrows = {{768, 312}, {768, 232}};

// The members' names as label rows 1-5 (key n, party slot n - 1) with the
// back label; the keys of empty slots go.
struct MemberRows {
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    const char* labels[kMenuSlotCount] = {};
    // Removes from the caller's keys the key of each empty party slot, so a menu built from these
    // rows does not offer an empty slot. Row 9 gets the back label; rows whose keys have no member
    // stay empty.
    MemberRows(char* keys, const char* back) {
        for (int n = 1; n <= kPartySlotCount; ++n) {
            CharaRecord* chara = nullptr;
            if (TryGetPartyChara(n - 1, &chara) == kPartySlotEmpty || !chara) {
                RemoveMenuKey(keys, n, kMenuKeySetSize);
                continue;
            }
            StoreCp932Field(rows[n], kMenuLabelRowSize, Cp932FieldText(chara->personalName, kCharaNameSize));
        }
        StoreCp932Field(rows[9], kMenuLabelRowSize, back);
        for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    }
};

std::string NameOf(const CharaRecord* chara) {
    return chara ? std::string(Cp932FieldText(chara->personalName, kCharaNameSize)) : std::string();
}

// --- The formation on screen -------------------------------------------------------

uint8_t gOccupancy[kBattleGridCellCount] = {};

// The body and shadow sprites of every party slot exist while the formation editor is open. The
// marker and the cursor are made on demand and destroyed when a step ends.
struct Figures {
    Sprite* body[kPartySlotCount] = {};
    Sprite* shadow[kPartySlotCount] = {};
    Sprite* panel = nullptr;
    Sprite* marker = nullptr;  // the edited member's cell
    Sprite* cursor = nullptr;  // the grid cursor
};
Figures gFigures;

// Example: value1 2 and value2 3 give column 6 and row 7, so the cell is 7 * kBattleGridSize + 6.
int CellOf(const RosterTactics* t) {
    return (static_cast<int>(t->value2) + kGridFirst) * kBattleGridSize + static_cast<int>(t->value1) + kGridFirst;
}

// Larger bodies take a point raised further above the cell, and every figure is then lifted by
// kGridLift. A cell with no point gives (0, 0).
ScreenPoint FigureAnchor(const CharaRecord* chara, int cell) {
    const ScreenPoint* p = nullptr;
    switch (GetAppearanceBodyKind(chara)) {
    case BODY_LARGE: p = GetCellPointRaised104(cell); break;
    case BODY_MEDIUM: p = GetCellPointRaised60(cell); break;
    default: p = GetCellPointRaised30(cell); break;
    }
    return p ? ScreenPoint{p->x, p->y - kGridLift} : ScreenPoint{0, 0};
}

// Nothing changes for an empty slot or for a member without a field image. The facing is added to
// the image number to choose the pose.
void PlaceFigure(int slot, int cell, int facing) {
    CharaRecord* chara = nullptr;
    if (TryGetPartyChara(slot, &chara) == kPartySlotEmpty || !chara) return;
    int32_t image = 0;
    if (!GetCharaFieldImage(chara, &image, 1) || image < 0) return;
    Sprite* body = gFigures.body[slot];
    Sprite* shadow = gFigures.shadow[slot];
    SetPoseSpritesAnimated(body, AddPoseOffset(image, facing), shadow, GetAppearanceBodyKind(chara));
    const ScreenPoint p = FigureAnchor(chara, cell);
    if (body) {
        body->SetPosition(p.x, p.y);
        body->SetDepth(kFigureDepth);
    }
    if (shadow) {
        shadow->SetPosition(p.x, p.y);
        shadow->SetDepth(kShadowDepth);
    }
}

// Figures lower on the grid are composed last among equal depths: their
// sprites are made again in grid order.
void ApplyGridOrder(int movingSlot = -1) {
    // Sets the same depths again, in cell-index order; within the moving member's cell, that
    // member comes after the others. Only the order of the calls differs from run to run.
    std::vector<int> order;
    for (int cell = 0; cell < kBattleGridCellCount; ++cell) {
        for (int slot = 0; slot < kPartySlotCount; ++slot)
            if (slot != movingSlot && (gOccupancy[cell] & (1 << slot))) order.push_back(slot);
        if (movingSlot >= 0 && (gOccupancy[cell] & (1 << movingSlot))) order.push_back(movingSlot);
    }
    for (int slot : order) {
        if (gFigures.body[slot]) gFigures.body[slot]->SetDepth(kFigureDepth);
        if (gFigures.shadow[slot]) gFigures.shadow[slot]->SetDepth(kShadowDepth);
    }
}

void ShowFormationFigures() {
    // Occupancy is rebuilt from the stored places after overlaps are resolved, so every step
    // starts from what is saved and not from the last step's bits.
    std::memset(gOccupancy, 0, sizeof gOccupancy);
    ResolveFormationOverlaps();
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        RosterTactics* t = nullptr;
        if (!IsPartySlotUsed(slot) || GetPartyTactics(slot, &t) == kPartySlotEmpty || !t) continue;
        const int cell = CellOf(t);
        // A place that maps outside the grid is skipped, which leaves that member undrawn and its
        // cell unmarked.
        if (cell < 0 || cell >= kBattleGridCellCount) continue;
        PlaceFigure(slot, cell, 0);
        gOccupancy[cell] |= static_cast<uint8_t>(1 << slot);
    }
    ApplyGridOrder();
}

// In the callers below, set 0 marks a free cell under the cursor, set 3 a taken cell, and set 2
// the edited member's own cell.
void PlaceOverlay(Sprite* sprite, int cell, int set) {
    if (!sprite) return;
    PlaceCellOverlay(sprite, cell, set);
    int x = 0, y = 0;
    sprite->GetPosition(&x, &y);
    sprite->SetPosition(x, y - kGridLift);
    sprite->SetDepth(kMarkerDepth);
}

void OpenFormation() {
    if (CreateSprite(&gFigures.panel)) gFigures.panel->Place(kCellFormationPanel, 216, 191, kPanelDepth);
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CreateSprite(&gFigures.body[slot]);
        CreateSprite(&gFigures.shadow[slot]);
    }
    gFormationSelectionSprite = nullptr;
}

void CloseFormation() {
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        DestroySprite(&gFigures.body[slot]);
        DestroySprite(&gFigures.shadow[slot]);
    }
    DestroySprite(&gFigures.panel);
    DestroySprite(&gFigures.marker);
    DestroySprite(&gFigures.cursor);
    gFormationSelectionSprite = nullptr;
}

// Cells off the grid count as taken, so the cursor never offers them and MoveMember never targets
// them.
bool CellFree(int cell) { return cell >= 0 && cell < kBattleGridCellCount && gOccupancy[cell] == 0; }

// The grid cell under the mouse within columns and rows lo-hi, or -1.
int MouseCell(int lo, int hi) {
    int cell = -1;
    if (!FindCellAtScreenPoint(GetMouseX(), GetMouseY() - kGridMouseShift, &cell)) return -1;
    const int column = cell % kBattleGridSize;
    const int row = cell / kBattleGridSize;
    // Example: with lo 2 and hi 12, a hit in column 1 gives -1 even though the grid found a cell
    // there.
    return column >= lo && column <= hi && row >= lo && row <= hi ? cell : -1;
}

int ClampToFormation(int cell) {
    // Example: column 1 and row 13 become column 4 and row 11, the nearest formation cell.
    const int column = std::clamp(cell % kBattleGridSize, kGridFirst, kGridLast);
    const int row = std::clamp(cell / kBattleGridSize, kGridFirst, kGridLast);
    return row * kBattleGridSize + column;
}

// In mouse-only mode the cursor follows the mouse over the grid.
void FollowMouseWithCursor() {
    if (GetInputMode() != INPUT_MOUSE) return;
    // The band 2-12 is wider than the formation, so a pointer near its edge still puts the cursor
    // on the edge cell. Beyond the band the cursor image is cleared.
    const int cell = MouseCell(2, 12);
    if (cell < 0) {
        if (gFigures.cursor) gFigures.cursor->ClearImage();
        return;
    }
    const int at = ClampToFormation(cell);
    if (gFigures.cursor || CreateSprite(&gFigures.cursor)) PlaceOverlay(gFigures.cursor, at, CellFree(at) ? 0 : 3);
}

// --- Formation steps ----------------------------------------------------------------

enum FormationStep : int32_t { STEP_CHOOSE = 0, STEP_ORDERS = 1, STEP_MOVE = 2, STEP_GUARD = 3, STEP_LEAVE = 9 };

MenuSlotCode PollMembersOnGrid(const char* keys, const MemberRows& names) {
    return PollMenuHoverGrid(keys, &kMembersLayout, names.rows, 46, 6, gOccupancy, 0);
}

// The cursor follows the mouse only in frames in which the member poll returns nothing. Slot codes
// 1-5 go to gTacticsMember; back, or any other choice, leaves the editor.
int32_t ChooseMember() {
    ShowFormationFigures();
    char keys[kMenuKeySetSize] = "123459";
    const MemberRows names(keys, "戻る");
    ShowCommandButtonsRows(keys, &kMembersLayout, names.rows);
    MenuSlotCode choice = MENU_NONE;
    while (choice == MENU_NONE) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMembersOnGrid(keys, names);
        choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (hovered == MENU_NONE) FollowMouseWithCursor();
    }
    LeaveMenu();
    DestroySprite(&gFigures.cursor);
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
        gTacticsMember = choice;
        return STEP_ORDERS;
    }
    return STEP_LEAVE;
}

void ShowGuardFrame(const RosterTactics* t) {
    HideMemberFrameInner();
    // The frame is shown only in guard mode with a target set. FindPartySlot's result is compared
    // unsigned, so any value of kPartySlotCount or more means the guarded member is not in the
    // party.
    if (t->mode != TACTICS_GUARD || t->target == kTacticsUnset) return;
    const uint32_t slot = FindPartySlot(static_cast<int>(t->target));
    if (slot < static_cast<uint32_t>(kPartySlotCount)) ShowMemberFrameInner(1, static_cast<int>(slot));
}

// Keys 1-3 change the chosen mode in place and repaint its highlight without leaving the loop. Key
// 0 goes on to the move step, key 4 to the guard step and key 9 back to choosing a member. Outside
// keys-only mode, a click on another member's button or figure switches to that member. The mode
// is written only on leaving, and only when it changed.
int32_t MemberOrders() {
    const int member = gTacticsMember - 1;
    RosterTactics* t = nullptr;
    if (GetPartyTactics(member, &t) == kPartySlotEmpty || !t) return STEP_CHOOSE;
    ShowFormationFigures();
    const int old = t->mode;
    int chosen = old;
    char memberKeys[kMenuKeySetSize] = "12345";
    const MemberRows names(memberKeys, "戻る");
    ShowAltCommandButtonsGrey(memberKeys, "", &kMembersLayout, names.rows, gTacticsMember);
    const char* keys = "012349";
    ShowCommandButtons(keys, &kOrdersLayout, kOrdersLabels);
    // Every button is refreshed, then only the chosen mode's button is marked, using a row table
    // that holds just that label.
    auto mark = [&] {
        RefreshCommandButtons(keys, &kOrdersLayout, kOrdersLabels);
        if (chosen >= TACTICS_ATTACK && chosen <= TACTICS_GUARD) {
            char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
            StoreCp932Field(rows[chosen], kMenuLabelRowSize, kOrdersLabels[chosen]);
            MarkCommandButton(chosen, &kOrdersLayout, rows);
        }
    };
    mark();
    ShowMemberFrameA(kMarkFrameStyle, member);
    if (gFigures.marker || CreateSprite(&gFigures.marker)) PlaceOverlay(gFigures.marker, CellOf(t), 2);
    ShowGuardFrame(t);
    MenuSlotCode choice = MENU_NONE;
    int other = -1;
    while (choice == MENU_NONE && other < 0) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kOrdersLayout, kOrdersLabels, nullptr, 0);
        const MenuSlotCode decoded = DecodeMenuChoice(keys, hovered, 0, 0);
        if (decoded >= MENU_SLOT_1 && decoded <= MENU_SLOT_3) {
            chosen = decoded;
            mark();
            continue;
        }
        if (decoded != MENU_NONE) {
            choice = decoded;
            break;
        }
        // The member poll runs only in a frame in which no order button is hovered and the input
        // mode is not keys-only.
        if (hovered != MENU_NONE || GetInputMode() == INPUT_KEYS) continue;
        // The mouse over the members and the figures: another member.
        const MenuSlotCode hover = PollMembersOnGrid(memberKeys, names);
        if (hover >= MENU_SLOT_1 && hover <= MENU_SLOT_5 && hover != gTacticsMember && IsKeyPressed(kVkLeftButton))
            other = hover;
        if (hover == MENU_NONE) FollowMouseWithCursor();
    }
    LeaveMenu();
    DestroyAltCommandButtons();
    HideMemberFrameA();
    HideMemberFrameInner();
    DestroySprite(&gFigures.marker);
    DestroySprite(&gFigures.cursor);
    if (other >= 0) {
        // Switching members drops this loop's choice, so a changed mode is written here before the
        // step restarts for the other member.
        if (chosen != old) SetPartyTactics(member, chosen, 0, 1);
        gTacticsMember = other;
        return STEP_ORDERS;
    }
    // Guard is left to ChooseGuarded, which writes the mode together with its target.
    if (chosen != old && chosen != TACTICS_GUARD) SetPartyTactics(member, chosen, 0, 1);
    switch (choice) {
    case MENU_SLOT_0: return STEP_MOVE;
    case MENU_SLOT_4: return STEP_GUARD;
    default: return STEP_CHOOSE;
    }
}

// The member's figure walks the path to its new cell, a cell at a time.
void WalkFigure(int member, int from, int to) {
    CharaRecord* chara = nullptr;
    if (TryGetPartyChara(member, &chara) == kPartySlotEmpty || !chara) return;
    // The member's bit leaves its starting cell first. On each step the bit is set in that step's
    // cell only while the figure glides there, so ApplyGridOrder sorts the moving figure by where
    // it currently is.
    gOccupancy[from] &= static_cast<uint8_t>(~(1 << member));
    GridPathFinder finder;
    if (finder.Setup(kBattleGridSize, kBattleGridSize, nullptr, 0, nullptr, nullptr)) {
        int reached = 0;
        const int cells = finder.FindPath(from % kBattleGridSize, from / kBattleGridSize, to % kBattleGridSize,
                                          to / kBattleGridSize, 0, &reached, 0);
        int32_t image = 0;
        const bool drawn = GetCharaFieldImage(chara, &image, 1) && image >= 0;
        // Step 0 of the path is the starting cell, so the walk begins at step 1; each step turns
        // the pose toward that step's direction.
        for (int i = 1; i < cells; ++i) {
            int direction = 0;
            const int cell = finder.PathStep(i, &direction);
            if (cell < 0) break;
            if (drawn)
                SetPoseSpritesAnimated(gFigures.body[member], AddPoseOffset(image, direction), gFigures.shadow[member],
                                       GetAppearanceBodyKind(chara));
            const ScreenPoint p = FigureAnchor(chara, cell);
            for (Sprite* s : {gFigures.body[member], gFigures.shadow[member]})
                if (s) s->SetGlide(p.x, p.y, 2);
            gOccupancy[cell] |= static_cast<uint8_t>(1 << member);
            ApplyGridOrder(member);
            bool arrived = false;
            // At most 200 frames are spent on each cell, so a glide that never reports arrival
            // cannot hold up the walk.
            for (int frame = 0; frame < 200 && !arrived; ++frame) {
                WaitFrames(1);
                arrived = true;
                for (Sprite* s : {gFigures.body[member], gFigures.shadow[member]})
                    if (s && !s->StepGlide()) arrived = false;
            }
            gOccupancy[cell] &= static_cast<uint8_t>(~(1 << member));
        }
    }
    // Whether or not a path was found, the figure ends on the target facing 0, with its bit set
    // there and the new place stored.
    PlaceFigure(member, to, 0);
    gOccupancy[to] |= static_cast<uint8_t>(1 << member);
    ApplyGridOrder();
    SetFormationCell(member, to);
}

int32_t MoveMember() {
    const int member = gTacticsMember - 1;
    RosterTactics* t = nullptr;
    if (GetPartyTactics(member, &t) == kPartySlotEmpty || !t) return STEP_ORDERS;
    ShowFormationFigures();
    const int from = CellOf(t);
    int cursor = from;
    const int mode = GetInputMode();
    // Every mode except mouse-only moves the cursor with keys 2, 4, 6 and 8. In mouse-only mode,
    // cancel is the only button and the cursor follows the pointer. A chosen free cell is walked
    // to after the menu closes.
    const bool keyboard = mode != INPUT_MOUSE;
    ShowMemberFrameA(kMarkFrameStyle, member);
    ShowGuardFrame(t);
    if (gFigures.marker || CreateSprite(&gFigures.marker)) PlaceOverlay(gFigures.marker, from, 2);
    // The cursor starts on the member's own cell, which the member's bit marks as taken, so decide
    // (key 0) is offered only once the cursor reaches a free cell.
    if (gFigures.cursor || CreateSprite(&gFigures.cursor)) PlaceOverlay(gFigures.cursor, cursor, 0);
    OpenPromptWindow("移動先を指定して下さい。", 0, 0);
    char keys[kMenuKeySetSize];
    std::strcpy(keys, keyboard ? "24689" : "9");
    ShowCommandButtons(keys, &kMoveLayout, kMoveLabels);
    auto moveCursor = [&](int cell) {
        cursor = cell;
        if (gFigures.cursor) PlaceOverlay(gFigures.cursor, cursor, CellFree(cursor) ? 0 : 3);
        // The decide key is added or removed only for the keyboard; in mouse-only mode a click on
        // a free cell decides instead.
        if (!keyboard) return;
        if (CellFree(cursor))
            AddMenuKey(keys, 0, kMenuKeySetSize);
        else
            RemoveMenuKey(keys, 0, kMenuKeySetSize);
        RefreshCommandButtons(keys, &kMoveLayout, kMoveLabels);
    };
    int target = -1;
    int lastMouseCell = -1;
    for (;;) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kMoveLayout, kMoveLabels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        const int column = cursor % kBattleGridSize;
        const int row = cursor / kBattleGridSize;
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_SLOT_0 && CellFree(cursor)) {
            target = cursor;
            break;
        }
        // The row and column limits keep the cursor inside columns and rows 4-11.
        if (choice == MENU_SLOT_2 && row < kGridLast) moveCursor(cursor + kBattleGridSize);
        if (choice == MENU_SLOT_8 && row > kGridFirst) moveCursor(cursor - kBattleGridSize);
        if (choice == MENU_SLOT_4 && column > kGridFirst) moveCursor(cursor - 1);
        if (choice == MENU_SLOT_6 && column < kGridLast) moveCursor(cursor + 1);
        if (choice != MENU_NONE || hovered != MENU_NONE || mode == INPUT_KEYS) continue;
        // The accepted band, 1-13, reaches beyond the formation; mouse-only mode clamps the
        // pointer's cell to the nearest formation cell.
        const int cell = MouseCell(1, 13);
        if (cell < 0) continue;
        const bool click = IsKeyPressed(kVkLeftButton);
        if (mode == INPUT_MOUSE) {
            moveCursor(ClampToFormation(cell));
        } else if (cell == ClampToFormation(cell) && (cell != lastMouseCell || click)) {
            moveCursor(cell);
        }
        lastMouseCell = cell;
        // A click on a free formation cell decides at once, without the decide key.
        if (click && cell == ClampToFormation(cell) && CellFree(cell)) {
            target = cell;
            break;
        }
    }
    LeaveMenu();
    ClosePromptWindow();
    DestroySprite(&gFigures.cursor);
    DestroySprite(&gFigures.marker);
    if (target >= 0) WalkFigure(member, from, target);
    HideMemberFrameA();
    HideMemberFrameInner();
    return STEP_ORDERS;
}

int32_t ChooseGuarded() {
    const int member = gTacticsMember - 1;
    RosterTactics* t = nullptr;
    if (GetPartyTactics(member, &t) == kPartySlotEmpty || !t) return STEP_ORDERS;
    ShowFormationFigures();
    ShowMemberFrameA(kMarkFrameStyle, member);
    // An unset target frames the member itself.
    const uint32_t guarded = t->target == kTacticsUnset ? GetPartyMember(member) : t->target;
    const uint32_t guardedSlot = FindPartySlot(static_cast<int>(guarded));
    if (guardedSlot < static_cast<uint32_t>(kPartySlotCount)) ShowMemberFrameInner(1, static_cast<int>(guardedSlot));
    if (gFigures.marker || CreateSprite(&gFigures.marker)) PlaceOverlay(gFigures.marker, CellOf(t), 2);
    OpenPromptWindow("誰を守りますか？", 0, 0);
    char keys[kMenuKeySetSize] = "123459";
    const MemberRows names(keys, "戻る");
    ShowCommandButtonsRows(keys, &kMembersLayout, names.rows);
    MenuSlotCode choice = MENU_NONE;
    while (choice == MENU_NONE) {
        WaitFrames(1);
        choice = DecodeMenuChoice(keys, PollMembersOnGrid(keys, names), 0, 0);
    }
    LeaveMenu();
    ClosePromptWindow();
    HideMemberFrameA();
    HideMemberFrameInner();
    DestroySprite(&gFigures.marker);
    // Choosing 1-5 makes the member in slot choice - 1 the guarded one and sets guard mode; the
    // member may pick itself. Back leaves both the mode and the target as they were.
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) SetPartyTactics(member, TACTICS_GUARD, choice - 1, 1);
    return STEP_ORDERS;
}

void Formation() {
    OpenFormation();
    WaitFrames(1);
    gSubScreenStep = STEP_CHOOSE;
    // Each step returns the next one. STEP_LEAVE, or an unknown step, closes the figures and
    // returns to the tactics menu.
    for (;;) {
        int32_t next;
        switch (gSubScreenStep) {
        case STEP_CHOOSE: next = ChooseMember(); break;
        case STEP_ORDERS: next = MemberOrders(); break;
        case STEP_MOVE: next = MoveMember(); break;
        case STEP_GUARD: next = ChooseGuarded(); break;
        default: next = STEP_LEAVE; break;
        }
        if (next == STEP_LEAVE) break;
        gSubScreenStep = next;
    }
    CloseFormation();
    gSubScreenState = TACTICS_MENU;
    gSubScreenStep = 0;
}

// --- Order of march ---------------------------------------------------------------

void MarchingOrder() {
    // The leader in slot 0 stays first. The player picks the others one by one for places 2
    // onward, and each picked key is removed so that nobody is picked twice. Back at any point
    // discards all picks.
    const int count = CountPartyMembers();
    char keys[kMenuKeySetSize] = "23459";
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    for (int k = 2; k <= kPartySlotCount; ++k) {
        CharaRecord* chara = nullptr;
        if (TryGetPartyChara(k - 1, &chara) == kPartySlotEmpty || !chara)
            RemoveMenuKey(keys, k, kMenuKeySetSize);
        else
            StoreCp932Field(rows[k], kMenuLabelRowSize, NameOf(chara));
    }
    StoreCp932Field(rows[9], kMenuLabelRowSize, "戻る");
    const char* labels[kMenuSlotCount];
    for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    // The places "１" … and the names written beside them.
    static const char* const kPlaces[kPartySlotCount] = {"１", "２", "３", "４", "５"};
    std::vector<Sprite*> texts;
    auto write = [&](const std::string& text, int x, int y) {
        Sprite* s = nullptr;
        if (!CreateSprite(&s)) return;
        s->SetDepth(kMenuButtonDepth);
        PrintNotice(s, text.c_str(), x, y);
        texts.push_back(s);
    };
    // Place numbers are written only for the members there are, from y 128 in steps of 32; the
    // leader's name stands beside place 1.
    for (int i = 0; i < count; ++i) write(kPlaces[i], 184, 128 + 32 * i);
    write(NameOf(GetPartyChara(0)), 224, 128);
    ShowCommandButtons(keys, &kPartnerLayout, labels);
    std::vector<int> chosen;  // old slots in their new order
    bool cancelled = false;
    while (static_cast<int>(chosen.size()) < count - 1) {
        MenuSlotCode choice = MENU_NONE;
        while (choice == MENU_NONE) {
            WaitFrames(1);
            choice = PollMenuChoice(keys, &kPartnerLayout, labels);
        }
        if (choice < MENU_SLOT_2 || choice > MENU_SLOT_5) {
            cancelled = true;
            break;
        }
        RemoveMenuKey(keys, choice, kMenuKeySetSize);
        MarkCommandButton(choice, &kPartnerLayout, rows);
        if (GetInputMode() != INPUT_MOUSE) ClearCommandButton(choice, 1);
        chosen.push_back(choice - 1);
        // After the first pick, chosen holds one entry, so the name goes to y 160, beside place 2.
        write(rows[choice], 224, 128 + 32 * static_cast<int>(chosen.size()));
    }
    LeaveMenu();
    for (Sprite*& s : texts) DestroySprite(&s);
    if (!cancelled && count > 1) {
        uint32_t members[kPartySlotCount];
        // All slots are read before any is written, because SetPartySlot overwrites slots that are
        // still to be read. Example: with three members, picking keys 3 then 2 gives chosen {2,
        // 1}, so slot 1 gets old slot 2's member and slot 2 gets old slot 1's.
        for (int slot = 0; slot < kPartySlotCount; ++slot) members[slot] = GetPartyMember(slot);
        for (size_t i = 0; i < chosen.size(); ++i) SetPartySlot(static_cast<int>(i) + 1, members[chosen[i]]);
        RequestPartyBarRedraw();
    }
    gSubScreenState = TACTICS_MENU;
    gSubScreenStep = 0;
}

// --- Talk -------------------------------------------------------------------------------

enum TalkStep : int32_t { TALK_PARTNER = 0, TALK_TOPIC = 1, TALK_SAY = 2, TALK_LEAVE = 9 };
// The topic key 1-3 chosen in TALK_TOPIC, read by TALK_SAY.
int gTalkTopic = 1;

// Cycles between partner, topic and speech. After a speech the topic menu comes back; back from
// the topics returns to the partner menu; back from the partner menu returns to the tactics menu.
void Talk() {
    for (;;) {
        switch (gSubScreenStep) {
        case TALK_PARTNER: {
            OpenPromptWindow("誰に話しかけますか？", 0, 0);
            char keys[kMenuKeySetSize] = "23459";
            const MemberRows names(keys, "戻る");
            const char* labels[kMenuSlotCount];
            for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = names.rows[i];
            const MenuSlotCode choice = RunMenuPoll(keys, &kPartnerLayout, labels);
            LeaveMenu();
            ClosePromptWindow();
            if (choice >= MENU_SLOT_2 && choice <= MENU_SLOT_5) {
                // Keys 2-5 map to party slots 1-4, so the leader in slot 0 is never a partner.
                SetCampTalkChoice(choice - 1);
                gSubScreenStep = TALK_TOPIC;
            } else {
                gSubScreenStep = TALK_LEAVE;
            }
            // The talk may start an event: the events read whom the hero
            // talked to (the last partner when the choice was cancelled).
            if (RaiseEventTrigger(105, 20)) {
                gSubScreenStep = 0;
                gSubScreenState = TACTICS_EVENT;
                return;
            }
            if (RaiseSideEventTrigger(105, 20)) {
                gSubScreenStep = 0;
                gSubScreenState = TACTICS_SIDE_EVENT;
                return;
            }
            break;
        }
        case TALK_TOPIC: {
            OpenPromptWindow("何を話しますか？", 0, 0);
            const MenuSlotCode choice = RunMenuPoll("1239", &kTopicsLayout, kTopicsLabels);
            LeaveMenu();
            ClosePromptWindow();
            if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_3) {
                gTalkTopic = choice;
                gSubScreenStep = TALK_SAY;
            } else {
                gSubScreenStep = TALK_PARTNER;
            }
            break;
        }
        case TALK_SAY: {
            const int partner = GetCampTalkChoice();
            std::string unspoken;
            const std::string text = CampTalkText(partner, gTalkTopic, &unspoken);
            // Broken at its phrases where the partner's words or a name
            // would make the balloon cut a word, the party's names (the
            // members talked of) kept whole. Every line that names anyone
            // has words of the partner's manner too: one its words left as
            // it was holds nothing of the moment, and the balloon wraps it.
            std::string names[kPartySlotCount];
            for (int slot = 0; slot < kPartySlotCount; ++slot) {
                CharaRecord* member = nullptr;
                if (TryGetPartyChara(slot, &member) != kPartySlotEmpty && member)
                    names[slot] = Cp932FieldText(member->personalName, kCharaNameSize);
            }
            const std::string laidOut =
                text == unspoken ? text
                                 : LaidOutForMessage(text, MESSAGE_SIZE_AUTO,
                                                     {names[0], names[1], names[2], names[3], names[4],
                                                      SpeakerSelfWord(GetPartyChara(partner))});
            // An empty text says nothing and goes straight back to the topics.
            if (!text.empty()) SayAndWait(0, partner, laidOut.c_str());
            gSubScreenStep = TALK_TOPIC;
            break;
        }
        default:
            gSubScreenState = TACTICS_MENU;
            gSubScreenStep = 0;
            return;
        }
    }
}

// --- The information log -----------------------------------------------------------

class LogPage {
public:
    // Every sprite the page makes is kept in sprites_. They are destroyed on the next Show or with
    // the page, together with the shared page arrows in gMenuWidgets, so leaving InformationLog by
    // any path takes the page down.
    ~LogPage() { Clear(); }
    void Clear() {
        for (Sprite*& s : sprites_) DestroySprite(&s);
        sprites_.clear();
        DestroySprite(&gMenuWidgets.arrowPrev);
        DestroySprite(&gMenuWidgets.arrowNext);
    }
    void Show(int index) {
        Clear();
        Add(kCellLogPanel, 288, 104);
        const int count = static_cast<int>(gHeardMessages.entries.size());
        char number[32];
        // Example: entry index 0 of 3 prints " 1/ 3"; an empty log prints " 0/ 0" and a
        // no-messages line.
        std::snprintf(number, sizeof number, "%2d/%2d", count ? index + 1 : 0, count);
        Text(number, 760, 278);
        if (count == 0) {
            Text("メッセージは有りません。", 352, 208);
            return;
        }
        // An arrow is placed only where a page lies in that direction.
        if (index > 0 && CreateSprite(&gMenuWidgets.arrowPrev))
            gMenuWidgets.arrowPrev->Place(kCellArrowPrev, kLogArrows.prev.x, kLogArrows.prev.y, kModalDepth);
        if (index < count - 1 && CreateSprite(&gMenuWidgets.arrowNext))
            gMenuWidgets.arrowNext->Place(kCellArrowNext, kLogArrows.next.x, kLogArrows.next.y, kModalDepth);
        const HeardMessage& entry = gHeardMessages.entries[static_cast<size_t>(index)];
        char year[16], day[16];
        std::snprintf(year, sizeof year, "%4d年", entry.year);
        std::snprintf(day, sizeof day, "%2d日", entry.day);
        Text(year, 310, 144);
        const char* month = GetMonthText(entry.month);
        Text(month ? month : "", 374, 144);
        Text(day, 502, 144);
        // The speaker stands before the first line break; a text without one
        // shows neither part, as the log has always done.
        const size_t split = entry.text.find("\r\n");
        if (split == std::string::npos) return;
        Text(entry.text.substr(0, split), 310, 176);
        Text(WrapTextString(entry.text.substr(split + 2), 40), 352, 208);
    }

private:
    void Add(int cell, int x, int y) {
        Sprite* s = nullptr;
        if (!CreateSprite(&s)) return;
        s->Place(cell, x, y, kModalDepth);
        sprites_.push_back(s);
    }
    void Text(const std::string& text, int x, int y) {
        Sprite* s = nullptr;
        // Empty strings make no sprite, so a missing month name leaves its place blank.
        if (text.empty() || !CreateSprite(&s)) return;
        s->SetDepth(kModalDepth);
        s->PrintText(0, text.c_str(), static_cast<int>(text.size()), x, y);
        LogShownText("information", text);
        sprites_.push_back(s);
    }
    std::vector<Sprite*> sprites_;
};

// Close (9) is always offered, and delete (1) only when there are entries. The paging keys come
// only with two or more entries, and only toward a page that exists.
void LogKeys(char* keys, int index) {
    const int count = static_cast<int>(gHeardMessages.entries.size());
    std::strcpy(keys, count > 0 ? "19" : "9");
    if (count <= 1) return;
    if (index < count - 1) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
    if (index > 0) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
}

void InformationLog() {
    const int count = static_cast<int>(gHeardMessages.entries.size());
    // Example: a kept index of 7 with 5 entries becomes 4; an empty log uses 0.
    gInfoLogIndex = count == 0 ? 0 : std::clamp(gInfoLogIndex, 0, count - 1);
    LogPage page;
    char keys[kMenuKeySetSize];
    // The keys, the page and the buttons are rebuilt together after every choice, so they follow
    // the current index and count.
    auto show = [&] {
        LogKeys(keys, gInfoLogIndex);
        page.Show(gInfoLogIndex);
        DestroyCommandButtons();
        ShowCommandButtonsModal(keys, &kLogLayout, kLogLabels);
    };
    show();
    for (;;) {
        MenuSlotCode choice = MENU_NONE;
        while (choice == MENU_NONE) {
            WaitFrames(1);
            const MenuSlotCode hovered =
                PollMenuHoverPtr(keys, &kLogLayout, kLogLabels, nullptr, 46, 6, &kLogArrows, 0, 0);
            choice = DecodeMenuChoice(keys, hovered, 0, 0);
        }
        const int entries = static_cast<int>(gHeardMessages.entries.size());
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT && gInfoLogIndex < entries - 1) ++gInfoLogIndex;
        if (choice == MENU_PAGE_PREV && gInfoLogIndex > 0) --gInfoLogIndex;
        if (choice == MENU_SLOT_1 && entries > 0) {
            LeaveMenu();
            OpenPromptWindow("この情報を削除しますか？", 0, 0);
            // Only keys 1 and 2 get buttons, though the poll below also accepts key 9.
            ShowCommandButtonsModal("12", &kYesNoLayout, kYesNoLabels);
            // A right click is "いいえ".
            const MenuSlotCode answer = RunMenuPoll("129", &kYesNoLayout, kYesNoLabels);
            LeaveMenu();
            ClosePromptWindow();
            if (answer == MENU_SLOT_1) {
                // By its place in the log: serials repeat once one is removed.
                RemoveHeardMessageAt(static_cast<size_t>(gInfoLogIndex));
                const int left = static_cast<int>(gHeardMessages.entries.size());
                // Example: removing the last of three entries, at index 2, leaves two, so the
                // index moves to 1.
                if (gInfoLogIndex >= left) gInfoLogIndex = left > 0 ? left - 1 : 0;
            }
        }
        show();
    }
    LeaveMenu();
    page.Clear();
    gSubScreenState = TACTICS_MENU;
    gSubScreenStep = 0;
}

// --- The menu ------------------------------------------------------------------------

void Menu() {
    // Order of march is greyed with two members or fewer, talk with one, and the log while it is
    // empty; formation is always offered. The greyed keys are removed only after the buttons are
    // shown, so those buttons appear but cannot be chosen.
    const int count = CountPartyMembers();
    char keys[kMenuKeySetSize] = "12349";
    char grey[kMenuKeySetSize] = "";
    int n = 0;
    if (count <= 2) grey[n++] = '2';
    if (count <= 1) grey[n++] = '3';
    if (gHeardMessages.entries.empty()) grey[n++] = '4';
    grey[n] = '\0';
    ShowCommandButtonsGrey(keys, grey, &kMenuLayout, kMenuLabels);
    for (const char* g = grey; *g; ++g) RemoveMenuKey(keys, *g - '0', kMenuKeySetSize);
    const MenuSlotCode choice = RunMenuPoll(keys, &kMenuLayout, kMenuLabels);
    LeaveMenu();
    gSubScreenState = choice >= MENU_SLOT_1 && choice <= MENU_SLOT_4 ? static_cast<int>(choice) : static_cast<int>(TACTICS_LEAVE);
    gSubScreenStep = 0;
}

// The backdrop is shown once per run with the tactics title plate, and the member is reset; every
// handler returns here after changing the state. The event states write their result into the
// request and end the task, while leaving through state 9 writes no result.
void TacticsTask(void* argument) {
    auto* request = static_cast<ScreenRequest*>(argument);
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellTacticsRight);
    gTacticsMember = -1;
    for (;;) {
        switch (gSubScreenState) {
        case TACTICS_MENU: Menu(); break;
        case TACTICS_FORMATION: Formation(); break;
        case TACTICS_MARCH: MarchingOrder(); break;
        case TACTICS_TALK: Talk(); break;
        case TACTICS_LOG: InformationLog(); break;
        case TACTICS_SIDE_EVENT:
            if (request) request->resultCode = SCREEN_RESULT_SIDE_EVENT;
            return;
        case TACTICS_EVENT:
            if (request) request->resultCode = SCREEN_RESULT_EVENT;
            return;
        default: return;
        }
    }
}

// --- Talk texts ------------------------------------------------------------------------

std::string Pick(const TalkGroup& group) { return group.texts[Rand() % group.size]; }

// Each search resumes after the inserted text, so a replacement that contains the mark is not
// replaced again.
void Replace(std::string* text, const char* mark, const std::string& by) {
    const size_t width = std::strlen(mark);
    for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at + by.size()))
        text->replace(at, width, by);
}

// kNoCharaType or an unknown template gives an empty name, which makes the callers fall back to
// another text.
std::string TemplateName(int type) {
    const CharaTemplate* t = type == kNoCharaType ? nullptr : GetCharaTemplate(type);
    return t ? std::string(Cp932FieldText(t->name, kCharaNameSize)) : std::string();
}

std::string AboutSelf(const CharaRecord* c) {
    const CharaTemplate& t = c->templ;
    std::string text;
    // One of six sources is drawn, and any source that finds nothing, source 5 included, gives the
    // general self text. Source 0 picks one of three trait pairs, and a flag bit of the template
    // chooses the side of that pair.
    const int source = Rand() % 6;
    switch (source) {
    case 0: {
        const int d = Rand() % 3;
        const TalkGroup& g = d == 0   ? (t.battleFlags & 0x01 ? kFighter : kPeaceable)
                             : d == 1 ? (t.traits & 0x08 ? kSelfWilled : kConsiderate)
                                      : (t.battleFlags & 0x02 ? kBrave : kTimid);
        text = Pick(g);
        break;
    }
    case 1:
        // Weak kinds other than 1, 2, 3 and 12 give nothing.
        if (t.weakKind == 1) text = Pick(kFire);
        if (t.weakKind == 2) text = Pick(kCold);
        if (t.weakKind == 3) text = Pick(kThunder);
        if (t.weakKind == 12) {
            const std::string name = TemplateName(t.weakType);
            if (!name.empty()) {
                text = Pick(kFearedCreature);
                Replace(&text, "■", name);
            }
        }
        break;
    case 2: {
        const std::string name = TemplateName(t.dislikedType);
        if (!name.empty()) {
            text = Pick(kDislike);
            Replace(&text, "■", name);
        }
        break;
    }
    case 3: {
        const int highest = *std::max_element(t.growth, t.growth + 8);
        // A highest growth value of 5 or less gives nothing; ties for the highest value are broken
        // at random.
        if (highest <= 5) break;
        std::vector<int> best;
        for (int i = 0; i < 8; ++i)
            if (t.growth[i] == highest) best.push_back(i);
        text = Pick(kAptitude[best[static_cast<size_t>(Rand()) % best.size()]]);
        break;
    }
    case 4:
        // Morale from 50 to 149 gives nothing.
        if (c->morale >= 150) text = Pick(kHighMorale);
        if (c->morale < 50) text = Pick(kLowMorale);
        break;
    default: break;
    }
    return text.empty() ? Pick(kGeneralSelf) : text;
}

std::string AboutCompanions(int partner) {
    std::vector<int> others;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (slot != partner && IsPartySlotUsed(slot)) others.push_back(slot);
    auto affinity = [](int fromSlot, int toSlot) {
        const CharaRecord* from = GetPartyChara(fromSlot);
        const uint32_t to = GetPartyMember(toSlot);
        // A missing record, or a member number past the affinity table, counts as a neutral 100.
        return from && to < kCharaAffinityCount ? static_cast<int>(from->affinity[to]) : 100;
    };
    auto named = [](const TalkGroup& g, int slot) {
        std::string text = Pick(g);
        Replace(&text, "■", NameOf(GetPartyChara(slot)));
        return text;
    };
    auto pickOf = [](const std::vector<int>& v) { return v[static_cast<size_t>(Rand()) % v.size()]; };
    std::string text;
    // Sources 0-2 look at the partner's affinity toward each other member. Source 0 needs at least
    // 180 both ways, source 1 at least 180 from the partner, and source 2 at most 50 from the
    // partner. Sources 3 and 4 take the lowest or highest mean affinity that the others have
    // toward one member; it must be at most 50 or at least 180, and ties are broken at random.
    const int source = Rand() % 5;
    if (source <= 2) {
        std::vector<int> found;
        for (int o : others) {
            const int toward = affinity(partner, o);
            if (source == 0 && toward >= 180 && affinity(o, partner) >= 180) found.push_back(o);
            if (source == 1 && toward >= 180) found.push_back(o);
            if (source == 2 && toward <= 50) found.push_back(o);
        }
        if (!found.empty()) {
            const TalkGroup& g = source == 0 ? kMutualFondness : source == 1 ? kFondness : kCompanionDislike;
            text = named(g, pickOf(found));
        }
    } else {
        // The mean affinity of the others toward each member.
        std::vector<int> slots, means;
        for (int m = 0; m < kPartySlotCount; ++m) {
            if (!IsPartySlotUsed(m)) continue;
            int sum = 0, n = 0;
            for (int o = 0; o < kPartySlotCount; ++o) {
                if (o == m || !IsPartySlotUsed(o)) continue;
                sum += affinity(o, m);
                ++n;
            }
            slots.push_back(m);
            // Example: others at 200 and 170 toward a member give a mean of 185, enough for the
            // popular text. A member with no others counts as 100.
            means.push_back(n ? sum / n : 100);
        }
        if (!means.empty()) {
            const bool low = source == 3;
            const int mean = low ? *std::min_element(means.begin(), means.end())
                                 : *std::max_element(means.begin(), means.end());
            if (low ? mean <= 50 : mean >= 180) {
                std::vector<int> found;
                for (size_t i = 0; i < slots.size(); ++i)
                    if (means[i] == mean) found.push_back(slots[i]);
                const int chosen = pickOf(found);
                // When the picked member is the partner, no text is made and the general text
                // follows.
                if (chosen != partner) text = named(low ? kUnpopular : kPopular, chosen);
            }
        }
    }
    return text.empty() ? Pick(kGeneralCompanion) : text;
}

// The texts are tried in this order. First the final battle, once the last dungeon's campWord is
// 1. Then the lair, while hintState is 1. Then the next goal town, until it is reached. Then the
// next goal dungeon, until its campWord is 1. Otherwise the result is empty. Roster record 1's
// name fills the enemy mark.
std::string GoalTalk() {
    const CharaRecord* enemy = GetRosterChara(1);
    const std::string enemyName = NameOf(enemy);
    const int last = TotalDungeonCount() - 1;
    const DungeonRecord* lastDungeon = last >= 0 ? GetDungeonRecord(last) : nullptr;
    if (lastDungeon && lastDungeon->campWord == 1) {
        std::string text = Pick(kFinalBattle);
        Replace(&text, "■", enemyName);
        return text;
    }
    if (gGame.hintState == 1 && lastDungeon) {
        std::string text = Pick(kLair);
        Replace(&text, "■", enemyName);
        const char* land = GetDungeonEntranceLandName(last);
        Replace(&text, "●", land ? land : "");
        Replace(&text, "▲", std::string(Cp932FieldText(lastDungeon->name, kPlaceNameSize)));
        return text;
    }
    const int townIndex = gGame.nextGoalTown;
    const TownRecord* town = townIndex >= 0 ? GetTownRecord(townIndex) : nullptr;
    if (town) {
        // The town at index SumWorldGroupCounts() - 2 keeps its reached flag in the game record
        // instead of in its own campWord.
        const bool special = townIndex == SumWorldGroupCounts() - 2;
        const bool reached = special ? gGame.goalTownReached == 1 : town->campWord == 1;
        if (!reached) {
            // Town types 3 to 6 get fixed texts without a name or a land; every other type names
            // the town and its land.
            switch (town->type) {
            case 3:
            case 4: return Pick(kMirageTown);
            case 5: return Pick(kFairyLand);
            case 6: return Pick(kMistTown);
            default: {
                std::string text = Pick(kTownHint);
                Replace(&text, "■", std::string(Cp932FieldText(town->name, kPlaceNameSize)));
                const char* land = GetTownEntranceLandName(townIndex);
                Replace(&text, "●", land ? land : "");
                return text;
            }
            }
        }
    }
    const int dungeonIndex = gGame.nextGoalDungeon;
    const DungeonRecord* dungeon = dungeonIndex >= 0 ? GetDungeonRecord(dungeonIndex) : nullptr;
    if (dungeon && dungeon->campWord != 1) {
        std::string text = Pick(kDungeonHint);
        Replace(&text, "■", std::string(Cp932FieldText(dungeon->name, kPlaceNameSize)));
        const char* land = GetDungeonEntranceLandName(dungeonIndex);
        Replace(&text, "●", land ? land : "");
        return text;
    }
    return {};
}

// A member retells where the fortune teller sent the party.
std::string FortuneTalk() {
    int step = 0;
    const int slot = PickRememberedFortuneHint(&step);
    // 255 means no hint is remembered; the empty result lets the caller choose another text.
    if (slot == 255) return {};
    std::string text = Pick(kFortune);
    Replace(&text, "■", GetSideStepPlaceName(step, slot));
    return text;
}

std::string AboutAdventure() {
    std::string text;
    // One third of the time the goal is tried, and when it is empty the fortune follows at even
    // odds. One third of the time the fortune alone is tried. The last third, and any empty
    // result, gives the general text.
    switch (Rand() % 3) {
    case 0:
        text = GoalTalk();
        if (text.empty() && Rand() % 100 < 50) text = FortuneTalk();
        break;
    case 1: text = FortuneTalk(); break;
    default: break;
    }
    return text.empty() ? Pick(kGeneralAdventure) : text;
}

}  // namespace

// The request is both the task's argument and the exit function's, so the task writes its result
// into the same request that the exit clears.
void StartTacticsScreen(ScreenRequest* request) { StartSubScreenTask(TacticsTask, request, request); }

void SetCampTalkChoice(int slot) { gCampTalkMember = slot; }
int GetCampTalkChoice() { return gCampTalkMember; }

void SetPartyTactics(int slot, int mode, int guardSlot, int setTarget) {
    RosterTactics* t = nullptr;
    if (GetPartyTactics(slot, &t) == kPartySlotEmpty || !t) return;
    // The mode is written whenever the slot has tactics. Guard with setTarget 1 takes the member
    // in guardSlot as the target unless that slot is empty. In any other case an unset target
    // becomes the member itself, and a set target is left alone. Example: ChooseGuarded's choice 3
    // passes guardSlot 2.
    t->mode = static_cast<uint8_t>(mode);
    if (setTarget == 1 && mode == TACTICS_GUARD) {
        const uint32_t guarded = GetPartyMember(guardSlot);
        if (guarded != kPartySlotEmpty) t->target = guarded;
    } else if (t->target == kTacticsUnset) {
        t->target = GetPartyMember(slot);
    }
}

void SetFormationCell(int slot, int cell) {
    RosterTactics* t = nullptr;
    if (GetPartyTactics(slot, &t) == kPartySlotEmpty || !t) return;
    // The inverse of CellOf: column 6 and row 7 store 2 and 3.
    t->value1 = static_cast<uint32_t>(cell % kBattleGridSize - kGridFirst);
    t->value2 = static_cast<uint32_t>(cell / kBattleGridSize - kGridFirst);
}

// Only the first CountPartyMembers() slots are checked. A member with both places unset is stored
// at (3, 3). Places are read clamped to 0-7, but other stored values change only for a member that
// is moved. Slot 0 never moves. Each later member that shares a place with an earlier one tries
// the offsets in kTries order and takes the first free one inside 0-7; when every offset is taken,
// it keeps its place.
void ResolveFormationOverlaps() {
    const int count = CountPartyMembers();
    RosterTactics* tactics[kPartySlotCount] = {};
    int xs[kPartySlotCount] = {}, ys[kPartySlotCount] = {};
    for (int slot = 0; slot < count && slot < kPartySlotCount; ++slot) {
        if (GetPartyTactics(slot, &tactics[slot]) == kPartySlotEmpty || !tactics[slot]) continue;
        RosterTactics* t = tactics[slot];
        if (t->value1 == kTacticsUnset && t->value2 == kTacticsUnset) {
            t->value1 = 3;
            t->value2 = 3;
        }
        // A place outside the formation (a damaged save) is read as its
        // nearest edge.
        xs[slot] = std::clamp(static_cast<int>(t->value1), 0, 7);
        ys[slot] = std::clamp(static_cast<int>(t->value2), 0, 7);
    }
    auto taken = [&](int self, int x, int y) {
        // Later members are checked too, so a moved member does not land on one that is still to
        // be checked.
        for (int other = 0; other < count && other < kPartySlotCount; ++other)
            if (other != self && tactics[other] && xs[other] == x && ys[other] == y) return true;
        return false;
    };
    // Offsets first move the row by 1 and then by 2, up before down; then they try the next
    // column. Example: with slots 0 and 1 both at (3, 3), slot 1 tries (3, 2) first, finds it free
    // and moves there.
    static constexpr int kTries[8][2] = {{0, -1}, {0, 1}, {0, -2}, {0, 2}, {1, -1}, {1, 1}, {1, -2}, {1, 2}};
    for (int j = 1; j < count && j < kPartySlotCount; ++j) {
        if (!tactics[j]) continue;
        bool clash = false;
        for (int i = 0; i < j; ++i) clash = clash || (tactics[i] && xs[i] == xs[j] && ys[i] == ys[j]);
        if (!clash) continue;
        for (const auto& d : kTries) {
            const int x = xs[j] + d[0];
            const int y = ys[j] + d[1];
            if (x < 0 || x > 7 || y < 0 || y > 7 || taken(j, x, y)) continue;
            xs[j] = x;
            ys[j] = y;
            tactics[j]->value1 = static_cast<uint32_t>(x);
            tactics[j]->value2 = static_cast<uint32_t>(y);
            break;
        }
    }
}

std::string CampTalkText(int slot, int topic, std::string* unspoken) {
    CharaRecord* partner = nullptr;
    // An empty slot gives an empty text. unspoken receives the text before the partner's speech
    // style is applied, already cut to 1024 bytes. When the style gives nothing the plain text is
    // returned, so Talk finds the two strings equal and leaves the line as it is.
    if (TryGetPartyChara(slot, &partner) == kPartySlotEmpty || !partner) return {};
    std::string text = topic == 1 ? AboutSelf(partner) : topic == 2 ? AboutCompanions(slot) : AboutAdventure();
    if (text.size() > 1024) text.resize(1024);
    if (unspoken) *unspoken = text;
    const char* spoken = SpeechTextFor(partner, text.c_str());
    return spoken ? std::string(spoken) : text;
}
