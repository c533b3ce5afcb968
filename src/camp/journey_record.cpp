/*
 * The camp's save-slot screen runs as a sub-screen task whose loop dispatches on gSubScreenState.
 * The menu's chosen slot code becomes the next state, so each act runs once and sets the state
 * back to the menu. Renaming runs its own step loop on gSubScreenStep and gathers names in
 * gPendingNames. Those names are written into the party only around a save that succeeds.
 * SaveJourney and LoadJourney blink the act's label first and report any failure on the screen.
 */
#include "camp/journey_record.h"

#include <cstring>
#include <memory>

#include "camp/settings_screen.h"
#include "events/event_slots.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "field/wandering_groups.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "meta/name_entry.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/report.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_widgets.h"
#include "ui/prompt_window.h"
#include "worldgen/game_tables.h"

namespace {

constexpr int kCellJourneyRight = 48039;
// Where the auto-save switch's ＯＮ or ＯＦＦ is printed on the backdrop while the menu is up.
constexpr int kSwitchX = 640;
constexpr int kSwitchY = 256;
// BlinkLabel lights and clears the label this many times, each phase lasting kBlinkFrames frames:
// 3 × (5 + 5) gives 30 frames before the save or load starts.
constexpr int kBlinkTimes = 3;
constexpr int kBlinkFrames = 5;
// Offset of the blinking text from the position of the ask layout's first button.
constexpr int kLabelX = 46;
constexpr int kLabelY = 6;

// The values match the menu's slot codes, so the key pressed in Menu is stored as the next state
// unchanged. Key 9 ("戻る") has no case of its own and falls to the task's default, which ends the
// task.
enum JourneyState : int32_t {
    JOURNEY_MENU = 0,
    JOURNEY_SAVE = 1,
    JOURNEY_LOAD = 2,
    JOURNEY_RENAME = 3,
    JOURNEY_QUIT = 4,
    JOURNEY_AUTO_SAVE = 5,
    JOURNEY_LEAVE = 9,
};
// ChooseMember, EnterName and StoreNames each return the next step. RENAME_DONE, or any value
// without a case, ends Rename.
enum RenameStep : int32_t {
    RENAME_CHOOSE = 0,
    RENAME_ENTER = 1,
    RENAME_STORE = 2,
    RENAME_DONE = 3,
};

// Keys 1 to 5 and 9; the labels are indexed by slot code, so slots 0, 6, 7 and 8 stay blank.
constexpr MenuLayout kMenuLayout = MenuColumn("123459");
const char* const kMenuLabels[kMenuSlotCount] = {"", "セーブ", "ロード", "名前の変更", "ゲーム終了", "オートセーブ",
                                                 "", "", "", "戻る"};

// The yes-or-cancel questions: the act on 1 at the top, "取消" below.
constexpr MenuLayout kAskLayout = MenuColumn("19");

// The same column as the menu, with slot 0 (the "決定" that stores the names) moved to its own place
// at 450, 378.
constexpr MenuLayout kRenameLayout = MenuColumn("123459").With(0, {450, 378});

// Names waiting for the save that stores them, one row per party slot; an
// empty row changes nothing.
char gPendingNames[kPartySlotCount][kCharaNameSize];
int gRenameSlot = 1;  // the member being renamed, 1-5

// Zeroing every byte empties every row, so AnyNamePending is false afterwards.
void ClearPendingNames() { std::memset(gPendingNames, 0, sizeof gPendingNames); }

// Only the first byte of a row is checked; a non-zero first byte marks that member as having a
// pending name.
bool AnyNamePending() {
    for (const auto& row : gPendingNames)
        if (row[0] != '\0') return true;
    return false;
}

// Asks the question of a state with its act on key 1; true for the act.
bool Ask(const char* question, const char* act) {
    // Only slots 1 and 9 carry labels, matching the key set "19" passed below.
    const char* const labels[kMenuSlotCount] = {"", act, "", "", "", "", "", "", "", "取消"};
    OpenPromptWindow(question, 0, 0);
    const MenuSlotCode choice = RunMenuPoll("19", &kAskLayout, labels);
    LeaveMenu();
    ClosePromptWindow();
    // Cancel (9), or any other code, gives false.
    return choice == MENU_SLOT_1;
}

// The chosen act's label at the first button's place, lit and plain in turn.
void BlinkLabel(const char* label) {
    // If the sprite can't be created the blink is skipped, and the caller's save or load still
    // goes ahead.
    Sprite* sprite = nullptr;
    if (!CreateSprite(&sprite)) return;
    sprite->SetDepth(kMenuModalDepth);
    const int length = static_cast<int>(std::strlen(label));
    // The first button's place in kAskLayout, where Ask's act button stood just before.
    const MenuPos at = kAskLayout.pos[1];
    for (int n = 0; n < kBlinkTimes; ++n) {
        sprite->PrintText(1, label, length, at.x + kLabelX, at.y + kLabelY);
        WaitFrames(kBlinkFrames);
        sprite->PrintText(0, label, length, at.x + kLabelX, at.y + kLabelY);
        WaitFrames(kBlinkFrames);
    }
    DestroySprite(&sprite);
}

// --- State 0 -----------------------------------------------------------------------

int32_t Menu() {
    // The switch text lives only while the menu polls. If the sprite can't be made, the menu still
    // runs without it.
    Sprite* autoSave = nullptr;
    if (CreateSprite(&autoSave)) {
        autoSave->SetDepth(kBackdropDepth);
        PrintNotice(autoSave, gGame.autoSave == 1 ? "ＯＮ" : "ＯＦＦ", kSwitchX, kSwitchY);
    }
    // Returned as is; the task stores it as the next state.
    const MenuSlotCode choice = RunMenuPoll("123459", &kMenuLayout, kMenuLabels);
    LeaveMenu();
    DestroySprite(&autoSave);
    return choice;
}

// --- State 3: renaming -------------------------------------------------------------

std::string CurrentName(int slot) {
    // An empty party slot, or no record behind it, yields an empty name.
    CharaRecord* chara = nullptr;
    if (TryGetPartyChara(slot, &chara) == kPartySlotEmpty || !chara) return {};
    return std::string(Cp932FieldText(chara->personalName, kCharaNameSize));
}

int32_t ChooseMember() {
    // Key 0 stores the pending names, keys 1 to 5 pick party slots 0 to 4, and key 9 cancels.
    char keys[kMenuKeySetSize] = "0123459";
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    StoreCp932Field(rows[0], kMenuLabelRowSize, "決定");
    StoreCp932Field(rows[9], kMenuLabelRowSize, "取消");
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        if (!IsPartySlotUsed(slot)) {
            // An unused party slot loses its key, and its row keeps the empty label.
            RemoveMenuKey(keys, slot + 1, kMenuKeySetSize);
            continue;
        }
        const char* pending = gPendingNames[slot];
        // A pending name is listed in place of the member's current one, so the list shows the
        // changes not yet saved.
        StoreCp932Field(rows[slot + 1], kMenuLabelRowSize, *pending ? std::string(pending) : CurrentName(slot));
    }
    // "決定" is offered only while at least one name waits to be stored.
    if (!AnyNamePending()) RemoveMenuKey(keys, 0, kMenuKeySetSize);
    const char* labels[kMenuSlotCount];
    // The labels point into rows, which outlive RunMenuPoll.
    for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    const MenuSlotCode choice = RunMenuPoll(keys, &kRenameLayout, labels);
    LeaveMenu();
    // gRenameSlot keeps the key itself, and EnterName subtracts 1: key 3 edits party slot 2.
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
        gRenameSlot = choice;
        return RENAME_ENTER;
    }
    // Key 0 goes on to storing. Key 9, or any other code, ends renaming, and Rename then drops
    // every pending name.
    return choice == MENU_SLOT_0 ? RENAME_STORE : RENAME_DONE;
}

int32_t EnterName() {
    const int slot = gRenameSlot - 1;
    // The bracket line frames the entry field. The entry is placed 30 pixels right of the
    // bracket's centred x, on the same row.
    static constexpr const char* kBracket = "[ 　　　　　　　　　　 ]";
    Sprite* texts[3] = {};
    const char* lines[3] = {"名前を入力してください。", kBracket, "決定"};
    const int ys[3] = {160, 192, 224};
    // Only the question and the bracket are drawn here; texts[2] stays null.
    for (int i = 0; i < 2; ++i) {
        if (!CreateSprite(&texts[i])) continue;
        texts[i]->SetDepth(kMenuModalDepth);
        PrintNotice(texts[i], lines[i], CenterTextX(lines[i]), ys[i]);
    }
    ShowMemberFrameA(kMarkFrameStyle, slot);
    OpenPromptWindow("入力後に↓キーでカーソルを決定にあわせてEnterキーを押して下さい。 ", 0, 0);
    const std::string current = CurrentName(slot);
    // Editing starts from the pending name when there is one, otherwise from the current name.
    const char* initial = gPendingNames[slot][0] != '\0' ? gPendingNames[slot] : current.c_str();
    char buffer[kNameMaxBytes + 1] = {};
    // The name entry draws its own "決定" below its line.
    EnterNameText(buffer, CenterTextX(kBracket) + 30, ys[1], 0, initial);
    ClosePromptWindow();
    HideMemberFrameA();
    for (Sprite*& text : texts) DestroySprite(&text);
    // Typing back the current name clears the pending row, which undoes an earlier change. Any
    // other text becomes the pending name.
    if (current == buffer)
        gPendingNames[slot][0] = '\0';
    else
        StoreCp932Field(gPendingNames[slot], kCharaNameSize, buffer);
    return RENAME_CHOOSE;
}

int32_t StoreNames() {
    // Declining keeps every pending name and returns to the member list.
    if (!Ask("名前の変更を保存するためにデータをセーブしますか？", "セーブする")) return RENAME_CHOOSE;
    // The names go into the members only with a save that keeps them: a
    // failed save puts the old names back and keeps the pending ones.
    char old[kPartySlotCount][kCharaNameSize] = {};
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* chara = nullptr;
        // Slots with no pending name, or no member, are skipped, and their rows of old stay
        // zeroed.
        if (gPendingNames[slot][0] == '\0' || TryGetPartyChara(slot, &chara) == kPartySlotEmpty || !chara) continue;
        std::memcpy(old[slot], chara->personalName, kCharaNameSize);
        StoreCp932Field(chara->personalName, kCharaNameSize, gPendingNames[slot]);
    }
    // On success Rename receives RENAME_DONE and clears the pending names, which are now stored.
    if (SaveJourney()) return RENAME_DONE;
    // The same skip test as the loop above, so only the slots written there get their old names
    // back.
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* chara = nullptr;
        if (gPendingNames[slot][0] == '\0' || TryGetPartyChara(slot, &chara) == kPartySlotEmpty || !chara) continue;
        std::memcpy(chara->personalName, old[slot], kCharaNameSize);
    }
    RequestPartyBarRedraw();
    return RENAME_CHOOSE;
}

void Rename() {
    // Each visit starts at the member list.
    gSubScreenStep = RENAME_CHOOSE;
    for (;;) {
        switch (gSubScreenStep) {
        case RENAME_CHOOSE: gSubScreenStep = ChooseMember(); break;
        case RENAME_ENTER: gSubScreenStep = EnterName(); break;
        case RENAME_STORE: gSubScreenStep = StoreNames(); break;
        // Back to the journey menu with the step reset and every pending name dropped.
        default:
            gSubScreenState = JOURNEY_MENU;
            gSubScreenStep = 0;
            ClearPendingNames();
            return;
        }
        // One frame passes between steps.
        WaitFrames(1);
    }
}

// Leaving for the title saves the game first when the auto-save is on. A
// save that failed keeps the player in the game, asked whether to leave
// without it: the game would be gone with nothing on disk since the last
// good save. True to leave.
bool SaveBeforeLeaving() {
    // SaveSlotAll is called directly here: there is no blink, no slot-list write and no failure
    // notice. Leaving goes ahead when the auto-save does not apply or the save succeeds.
    if (!AutoSaveApplies() || SaveSlotAll(gGame.player, gGame.saveSlot, 0)) return true;
    return Ask("セーブできませんでした。セーブせずに終了しますか？", "終了");
}

void JourneyRecordTask(void* argument) {
    // request may be null; it is checked before quitRequest is set.
    auto* request = static_cast<ScreenRequest*>(argument);
    // Cleared on entry so no names linger from an earlier visit.
    ClearPendingNames();
    ShowScreenBackdrop(kCellCampBackdropLeft, kCellJourneyRight);
    for (;;) {
        switch (gSubScreenState) {
        case JOURNEY_MENU: gSubScreenState = Menu(); break;
        case JOURNEY_SAVE:
            // The result is not used here; SaveJourney has already shown any failure.
            if (Ask("データをセーブしますか？", "セーブする")) SaveJourney();
            gSubScreenState = JOURNEY_MENU;
            break;
        case JOURNEY_LOAD:
            if (Ask("データをロードしますか？", "ロードする")) {
                LoadJourney();
                // Set whenever the load was confirmed, whatever LoadJourney returned.
                gCurrentScene = SCENE_SUBSCREEN;
            }
            gSubScreenState = JOURNEY_MENU;
            break;
        case JOURNEY_RENAME: Rename(); break;
        case JOURNEY_QUIT:
            // Leaving needs a yes to the question and a true from SaveBeforeLeaving; otherwise the
            // menu comes back.
            if (Ask("ゲームを終了してタイトル画面へ戻りますか？", "終了") && SaveBeforeLeaving()) {
                HideCampBackdrop();
                // The caller sees quitRequest set, and the task ends here.
                if (request) request->quitRequest = 1;
                return;
            }
            gSubScreenState = JOURNEY_MENU;
            break;
        case JOURNEY_AUTO_SAVE:
            // Flips between 1 and 0; any other stored value becomes 1. Menu shows ＯＮ only for 1.
            gGame.autoSave = gGame.autoSave == 1 ? 0 : 1;
            gSubScreenState = JOURNEY_MENU;
            break;
        // State 9 (戻る), or any state without a case, ends the task.
        default: return;
        }
    }
}

}  // namespace

int SaveJourney() {
    BlinkLabel("セーブする");
    const int saved = SaveSlotAll(gGame.player, gGame.saveSlot, 0);
    // The slot list is written only after the slot itself was saved; otherwise listed stays 0 and
    // the failure is shown.
    const int listed = saved ? WriteSlotDirectory() : 0;
    if (saved && listed) return 1;
    ShowPromptNotice("セーブできませんでした。");
    return 0;
}

int LoadJourney() {
    BlinkLabel("ロードする");
    // The player and slot are kept in locals and written back after ReloadGameState, so the commit
    // targets the slot that was read.
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    // Everything is read and checked before the running game is let go.
    std::unique_ptr<SlotStaging> staged;
    // A non-empty string describes what is wrong with the slot file. It is logged once and nothing
    // is read.
    const std::string trouble = SlotFileTrouble(player, slot);
    if (!trouble.empty())
        ReportOnce("cannot load the game's slot: " + trouble + "; the game goes on as it was");
    else
        staged = ReadSlotAside(player, slot);
    // staged is null both when the file was in trouble and when ReadSlotAside gave nothing; either
    // way gGame is left as it was.
    if (!staged) {
        ShowPromptNotice("セーブデータを読み込めませんでした。");
        return 0;
    }
    // From here the running game is replaced. Markers are hidden and the state reloaded, the ids
    // are restored and the staged read committed. Then the volumes, view origin, enemy groups and
    // party bar follow the loaded data.
    HideAllEventMarkers();
    ReloadGameState();
    gGame.player = static_cast<uint8_t>(player);
    gGame.saveSlot = slot;
    CommitSlotRead(player, slot, staged.get());
    ApplyOptionVolumes();
    UpdateFieldViewOrigin();
    ClearFieldEnemyGroups();
    RequestPartyBarRedraw();
    return 1;
}

// Starts the screen's task with request as its argument.
void StartJourneyRecord(ScreenRequest* request) { StartSubScreenTask(JourneyRecordTask, request, request); }
