/*
 * Runs three town facilities (the temple, the castle and a private house) and works out the
 * temple's directions to the next place. Each Start function stores the request's mode in
 * gFacilityMode, then either shows a shut door or spawns a task; the task's end callback
 * autosaves, closes the screen and clears the request's running flag. The temple task loops on
 * gSubScreenState: 0 shows the menu, 1 talks (TempleNeedCheck picks the greeting, then
 * TemplePurify acts), 2 gives directions, and any other value ends the task. Directions come from
 * FindNextTown or, failing that, FindNextDungeon, which pick the first place of the current region
 * whose campWord is 0. The compass word and FarAndCover then turn that place into a text, and the
 * choice is stored as a goal in gGame.
 */
#include "town/temple.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/town_common.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/speech_marks.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"

namespace {

constexpr int kTempleMusic = 10;
constexpr int kCastleMusic = 9;
constexpr int kPurifySound = 88;
constexpr int kTemplePortrait = 3128;
// An item in this state makes the temple offer unsealing, and TemplePurify then moves it to
// kCarriedState.
constexpr int kSealedState = 17;
constexpr int kCarriedState = 16;
// The hiddenTerrain[0] value that FarAndCover turns into cover 2 (the mist phrase); any other
// terrain of a hidden place gives cover 3.
constexpr int kMistCover = 34;
// A dungeon of this kind gets an extra sentence about the door on its lowest floor in
// DungeonDirections.
constexpr int kDoorDungeonKind = 16;
constexpr int kRoyalRoster = 2;

// Indexed by CompassDirectionFrom: 0 east, 4 south, 8 west, 12 north; 1-3 lie from east to south,
// 5-7 from south to west, 9-11 from east toward north and 13-15 from north toward west, which is
// why the words after 8 do not run round the ring.
const char* const kDirectionWords[16] = {"東",   "東南東", "南東", "南南東", "南",   "南南西", "南西", "西南西",
                                         "西",   "東北東", "北東", "北北東", "北",   "北北西", "北西", "西北西"};

// Picked by the TempleNeedCheck result: 0 when nothing is needed, 1 for stone and sealed items, 2
// for stone only, 3 for sealed items only.
const char* const kGreetings[4] = {
    "ダーナの神殿へ、ようこそ。私は、ダーナ女神にお仕えする者。そなた達にしてあげられる事は、ただ祈ることのみ……………。古き良き血の戦士に、ダーナ女神の御加護のあらんことを……………。",
    "ダーナの神殿へ、ようこそ。私は、ダーナ女神にお仕えする者。ダーナ女神の御名において、古き良き血の戦士たるその身を清め、巻物の封印を解いてしんぜよう。さあ、行かれよ！！神々をけがす悪しき者どもに、正義の刃を……。",
    "ダーナの神殿へ、ようこそ。私は、ダーナ女神にお仕えする者。ダーナ女神の御名において、古き良き血の戦士たるその身を清め、呪いを解いてしんぜよう。さあ、行かれよ！！神々をけがす悪しき者どもに、正義の刃を……。",
    "ダーナの神殿へ、ようこそ。私は、ダーナ女神にお仕えする者。ダーナ女神の御名において、巻物の封印を解いてしんぜよう。さあ、行かれよ！！神々をけがす悪しき者どもに、正義の刃を……。",
};

// The near prefix has no marks; the far one has △ for the compass word and □ for the land name,
// which TownDirections and DungeonDirections fill in.
constexpr const char* kNearText = "この地のすぐ近くに、";
constexpr const char* kFarText = "この地より△の□に、";
// Shown by TempleInfo when neither a town nor a dungeon can be directed to.
constexpr const char* kNothingToTell =
    "これから、私には想像もできないような苦難が、あなたを待ち受けるでしょう。\r\nされど、ダーナ女神はいつでもあなたを見守っています。";

// --- Screens ----------------------------------------------------------------------

const char* const kTempleLabels[kMenuSlotCount] = {"", "話す", "情報", "", "", "", "", "", "", "外に出る"};
// Only slots 1 (talk), 2 (info) and 9 (leave) have positions; -1 marks the unused slots. The
// castle and house menus share this layout with their own labels.
constexpr MenuLayout kTempleLayout = {
    {{-1, -1}, {326, 289}, {546, 289}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};

// Created on demand by ShowPortrait and destroyed by HidePortrait, so each talk or info screen
// builds a fresh sprite.
Sprite* gPortrait = nullptr;
// Registers the handle with KeepSpriteHandles during static initialisation; the returned value is
// not read anywhere else.
[[maybe_unused]] const int kPortraitKept = KeepSpriteHandles(&gPortrait, 1);

TownRecord* CurrentTown() { return GetTownRecord(gFieldState.townIndex); }
std::string PlaceName(const char* field);
// Turns a null land name into an empty string, so it can be passed as a phrase to keep whole.
std::string NameOrEmpty(const char* name) { return name ? name : ""; }

// The towns of kinds 3-6 are told of in a fixed text, without their place.
bool IsFixedTownDirection(int town) {
    const TownRecord* r = town >= 0 ? GetTownRecord(town) : nullptr;
    // A negative index or a missing record counts as not fixed, so TempleInfo then lays out the
    // text with names.
    return r && r->type >= 3 && r->type <= 6;
}

bool InRuinedTown() {
    const TownRecord* t = CurrentTown();
    // A town whose changed field is nonzero uses the ruined backgrounds for the temple and the
    // house.
    return t && t->changed != 0;
}

int TempleBackground() {
    // The fairy-town check comes first, so a fairy town gets its own background even when it has
    // changed.
    if (InFairyTown()) return 3119;
    return InRuinedTown() ? 48302 : 3108;
}
int CastleBackground() {
    // Reads gFacilityMode, which StartCastleVisit and CastleTask set before any drawing.
    return gFacilityMode == FAC_CASTLE_EMPTY ? 3110 : gFacilityMode == FAC_CASTLE_FAIRY ? 3112 : 3109;
}

void ShowPortrait() {
    if (!gPortrait) CreateSprite(&gPortrait);
    // Placed only if creation succeeded.
    if (gPortrait) gPortrait->Place(kTemplePortrait, 288, 132, 3999);
}
void HidePortrait() { DestroySprite(&gPortrait); }

// --- The temple --------------------------------------------------------------------

void TempleMenu() {
    // One pass of the temple menu, which turns the chosen slot into the next gSubScreenState.
    ShowCommandButtonsOnBoards("129", &kTempleLayout, kTempleLabels, kMenuButtonDepth);
    WaitFrames(1);
    // An entry event that fires ends the visit (state 3) before the music starts or the menu is
    // polled.
    if (RunEntryEvent(9, ENTRY_MENU_DOWN)) {
        gSubScreenState = 3;
        return;
    }
    StartSound(kTempleMusic, nullptr, 0);
    const MenuSlotCode choice = RunMenuPoll("129", &kTempleLayout, kTempleLabels);
    // Slot 9 (leave) becomes 3, which TempleTask treats as exit; slots 1 and 2 select talk and
    // info directly.
    gSubScreenState = choice == MENU_SLOT_9 ? 3 : choice;
    LeaveMenu();
}

void TempleTalk() {
    // Computed before anything is shown, so the greeting matches what TemplePurify does
    // afterwards.
    const int need = TempleNeedCheck();
    ShowPortrait();
    ShowAltCommandButtonsOnBoards("129", &kTempleLayout, kTempleLabels, 1);
    ShowFacilityMessage(kGreetings[need], MESSAGE_SIZE_WIDE, false);
    if (need != 0) {
        int sound = -1;
        // The handle stays -1 if no sound started, and then the wait is skipped; otherwise
        // purification waits until the sound has finished.
        StartSound(kPurifySound, &sound, -1);
        while (sound >= 0 && !IsSoundFinished(sound)) WaitFrames(1);
        TemplePurify(need);
    }
    WaitFrames(1);
    CloseFacilityMessage();
    DestroyAltCommandButtons();
    HidePortrait();
    // Returns to the menu on TempleTask's next loop.
    gSubScreenState = 0;
}

void TempleInfo() {
    std::string text;
    // Returns the town index or -1, and the result is stored as the next goal town even when it is
    // -1.
    const int town = TownDirections(&text);
    gGame.nextGoalTown = town;
    if (text.empty()) {
        // The dungeon is only asked for when no town text was made, so a town always wins over a
        // dungeon.
        gGame.nextGoalDungeon = DungeonDirections(&text);
    }
    // Directions that name the place, its direction and its land are broken
    // at their phrases where a name would make the window cut a word, the
    // names kept whole; the texts that name nothing are shown as the window
    // wraps them.
    if (text.empty()) {
        // Here both goals are -1, since DungeonDirections also found nothing.
        text = kNothingToTell;
    } else if (!IsFixedTownDirection(town)) {
        std::string place, land;
        // A town found first supplies the names; otherwise the dungeon just stored as the goal
        // does.
        if (const TownRecord* t = town >= 0 ? GetTownRecord(town) : nullptr) {
            place = PlaceName(t->name);
            land = NameOrEmpty(GetTownEntranceLandName(town));
        } else if (const DungeonRecord* d = GetDungeonRecord(gGame.nextGoalDungeon)) {
            place = PlaceName(d->name);
            land = NameOrEmpty(GetDungeonEntranceLandName(gGame.nextGoalDungeon));
        }
        text = LaidOutForMessage(text, MESSAGE_SIZE_WIDE, {place, land});
    }
    ShowAltCommandButtonsOnBoards("129", &kTempleLayout, kTempleLabels, 2);
    ShowPortrait();
    WaitFrames(1);
    ShowFacilityMessage(text.c_str(), MESSAGE_SIZE_WIDE, false);
    WaitFrames(1);
    CloseFacilityMessage();
    DestroyAltCommandButtons();
    HidePortrait();
    gSubScreenState = 0;
}

void DrawTemple() {
    DrawFacilityBackground(TempleBackground(), "神殿");
    ShowPartyFigures(1);
}

void TempleTask(void*) {
    // Drawn once per visit; talk and info draw their portrait and message over it, while the menu
    // redraws its buttons on each pass.
    DrawTemple();
    gSubScreenState = 0;
    gSubScreenStep = 0;
    // Loops until a state other than 0, 1 or 2 is set or the ending scene starts; the task then
    // returns and EndTempleVisit runs.
    for (;;) {
        switch (gSubScreenState) {
        case 0: TempleMenu(); break;
        case 1: TempleTalk(); break;
        case 2: TempleInfo(); break;
        default: return;
        }
        if (gCurrentScene == SCENE_ENDING) return;
    }
}

void EndTempleVisit(void* argument) {
    // Serves both temple and castle visits, so it closes both screens; CloseCastleScreen repeats
    // CloseTempleScreen's work and also leaves the menu. Clearing running comes last and tells the
    // caller the visit is over.
    AutoSaveFacility();
    CloseTempleScreen();
    CloseCastleScreen();
    static_cast<FacilityRequest*>(argument)->running = 0;
}

// --- The castle --------------------------------------------------------------------

const char* const kLeaveLabels[kMenuSlotCount] = {"", "話す", "", "", "", "", "", "", "", "外に出る"};

// held and waitSide come from CastleTask's triggers. Exactly one of the three paths runs, and all
// of them end by setting state 2.
void CastleMenu(bool held, bool waitSide) {
    ShowCommandButtonsOnBoards("9", &kTempleLayout, kLeaveLabels, kMenuButtonDepth);
    WaitFrames(1);
    StartSound(kCastleMusic, nullptr, 0);
    if (held) {
        LeaveMenu();
        // Waits frame by frame until RunHeldEvents reports completion, or stops early if the
        // ending scene starts.
        while (!RunHeldEvents()) {
            if (gCurrentScene == SCENE_ENDING) break;
            WaitFrames(1);
        }
    } else if (waitSide) {
        LeaveMenu();
        while (!RunHeldSideEvents()) WaitFrames(1);
    } else {
        // With no event waiting, the player picks talk or leave; the choice is not used, and
        // either one ends the visit.
        RunMenuPoll("9", &kTempleLayout, kLeaveLabels);
    }
    gSubScreenState = 2;
    LeaveMenu();
}

void CastleTask(void*) {
    // A fairy castle keeps its mode; any other castle is occupied only when roster 2 is active
    // with cause 4, and otherwise it is empty, which picks the background.
    if (gFacilityMode != FAC_CASTLE_FAIRY)
        gFacilityMode = RosterStateIs(kRoyalRoster, ROSTER_ACTIVE) && RosterCauseIs(kRoyalRoster, 4) ? FAC_CASTLE
                                                                                                      : FAC_CASTLE_EMPTY;
    DrawFacilityBackground(CastleBackground(), "謁見の間");
    ShowPartyFigures(1);
    gSubScreenState = 0;
    gSubScreenStep = 0;
    const bool fairy = gFacilityMode == FAC_CASTLE_FAIRY;
    // The trigger code is 10 in a fairy castle and 38 elsewhere; a nonzero result means an event
    // is held for CastleMenu to run.
    const bool held = RaiseEventTrigger(104, fairy ? 10 : 38) != 0;
    bool waitSide = false;
    // Every castle waits for the side event it took: an event that nobody
    // waited for would be held until it fired somewhere else.
    if (!held) waitSide = RaiseSideEventTrigger(104, 10) != 0;
    // CastleMenu always sets state 2, so this loop body runs once.
    while (gSubScreenState == 0) {
        CastleMenu(held, waitSide);
        if (gCurrentScene == SCENE_ENDING) break;
    }
}

// --- The private house ---------------------------------------------------------------

void HouseTask(void*) {
    gSubScreenState = 0;
    gSubScreenStep = 0;
    ShowHouseScreen();
    WaitFrames(1);
    // An entry event replaces the whole visit; only without one does a member speak and the leave
    // menu appear.
    if (!RunEntryEvent(19, ENTRY_MENU_DOWN)) {
        const int count = CountPartyMembers();
        if (count > 0) {
            // Picks one of the first count slots at random; count is at least 1 here, so the
            // modulo never divides by zero.
            const int slot = Rand() % count;
            const char* line = SpeechTextForMember(slot, "誰もいないみたい④。");
            if (line) {
                // The speaker's self word is kept whole when the line is broken.
                const std::string said = LaidOutForMessage(line, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(slot))});
                SayAndWait(0, slot, said.c_str());
            }
        }
        // The choice is ignored, and any selection ends the visit.
        RunMenuPoll("9", &kTempleLayout, kLeaveLabels);
    }
    CloseHouseScreen();
}

void EndHouseVisit(void* argument) {
    // Unlike EndTempleVisit, this leaves closing the screen to HouseTask, which calls
    // CloseHouseScreen itself.
    AutoSaveFacility();
    static_cast<FacilityRequest*>(argument)->running = 0;
}

// --- Directions ---------------------------------------------------------------------

int CurrentRegion() {
    const TownRecord* t = CurrentTown();
    // -1 when there is no current town.
    return t ? static_cast<int>(t->placeNumber) : -1;
}

// The one town that FindNextTown passes over once gGame.goalTownReached is set.
bool IsSpecialTown(int index) { return index == SumWorldGroupCounts() - 2; }

// Towns and dungeons of the current world.
std::vector<int> WorldTowns() {
    std::vector<int> out;
    // Keeps index order and skips indices with no record, so callers can dereference each entry.
    for (int i = FirstTownOfWorld(); i <= LastTownOfWorld(); ++i)
        if (GetTownRecord(i)) out.push_back(i);
    return out;
}

bool IsRegularDungeon(int d) {
    // The joining dungeon and the last regular one are never directed to.
    return d != JoiningDungeonIndex() && d != LastRegularDungeonIndex() && GetDungeonRecord(d) != nullptr;
}

std::vector<int> DungeonsByLevel() {
    std::vector<int> out;
    for (int d = FirstDungeonOfWorld(); d <= LastDungeonOfWorld(); ++d)
        if (IsRegularDungeon(d)) out.push_back(d);
    // stable_sort keeps world order among dungeons of equal level, so the lowest index wins a tie.
    std::stable_sort(out.begin(), out.end(),
                     [](int a, int b) { return GetDungeonRecord(a)->level < GetDungeonRecord(b)->level; });
    return out;
}

bool CanDirectToTown(int candidate) {
    // Refuses directions to a town while an earlier town or an easier dungeon of the same region
    // still has campWord 0.
    const int region = CurrentRegion();
    for (int t : WorldTowns()) {
        // Checks only the towns before the candidate in world order. For example, if FindNextTown
        // skipped the special town and that town lies earlier in the same region with campWord 0,
        // it blocks the candidate.
        if (t >= candidate) break;
        const TownRecord* r = GetTownRecord(t);
        if (r->placeNumber == region && r->campWord == 0) return false;
    }
    const TownRecord* target = GetTownRecord(candidate);
    for (int d = FirstDungeonOfWorld(); d <= LastDungeonOfWorld(); ++d) {
        if (!IsRegularDungeon(d)) continue;
        const DungeonRecord* r = GetDungeonRecord(d);
        // Only a dungeon of strictly lower level blocks the town, while FindNextDungeon lets towns
        // of equal level block a dungeon, so a tie in level goes to the town.
        if (r->placeNumber == region && r->level < target->level && r->campWord == 0) return false;
    }
    return true;
}

void FarAndCover(int x, int y, int hidden, int cover, int* far, int* coverOut) {
    const TownRecord* here = CurrentTown();
    *coverOut = hidden == 0 ? 0 : cover == kMistCover ? 2 : 3;
    *far = 1;
    // A place is near only when both axes differ by less than 10 from the current town: at (+9,
    // -9) it is near, at (+10, 0) far; without a current town it is always far.
    if (here && std::abs(x - here->x) < 10 && std::abs(y - here->y) < 10) *far = 0;
}


std::string PlaceName(const char* field) { return std::string(Cp932FieldText(field, kPlaceNameSize)); }

}  // namespace

// --- Starters and screens --------------------------------------------------------------

void StartTempleVisit(FacilityRequest* request) {
    // The mode is set before the closed check and the spawn, because the screens and tasks read
    // it.
    gFacilityMode = request->mode;
    if (IsTempleClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    // If the task cannot be spawned, the request is marked finished at once so the caller does not
    // wait on it.
    if (!SpawnTask(TempleTask, nullptr, EndTempleVisit, request)) request->running = 0;
}

void StartCastleVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    // The castle has no closed check and reuses EndTempleVisit as its end callback.
    if (!SpawnTask(CastleTask, nullptr, EndTempleVisit, request)) request->running = 0;
}

void StartHouseVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    if (IsHouseClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    if (!SpawnTask(HouseTask, nullptr, EndHouseVisit, request)) request->running = 0;
}

void ShowTempleScreen() {
    DrawTemple();
    ShowCommandButtonsOnBoards("19", &kTempleLayout, kTempleLabels, kMenuButtonDepth);
}

void CloseTempleScreen() {
    HideFacilityBackground();
    DestroyPartyFigures();
}

void ShowCastleScreen() {
    DrawFacilityBackground(CastleBackground(), "謁見の間");
    ShowPartyFigures(1);
    ShowCommandButtonsOnBoards("19", &kTempleLayout, kLeaveLabels, kMenuButtonDepth);
}

void CloseCastleScreen() {
    // The castle draws the same kind of background and figures, so it reuses the temple's cleanup
    // and then leaves its menu.
    CloseTempleScreen();
    LeaveMenu();
}

void ShowHouseScreen() {
    // Ruined towns use their own house background.
    DrawFacilityBackground(InRuinedTown() ? 48304 : 48303, "民家");
    ShowPartyFigures(1);
    ShowCommandButtonsOnBoards("9", &kTempleLayout, kLeaveLabels, kMenuButtonDepth);
}

void CloseHouseScreen() {
    LeaveMenu();
    HideFacilityBackground();
    DestroyPartyFigures();
}

// --- Rules --------------------------------------------------------------------------

int CompassDirection16(int town, int x, int y) {
    const TownRecord* t = GetTownRecord(town);
    // A missing town is measured from (0, 0).
    return CompassDirectionFrom(t ? static_cast<int>(t->x) : 0, t ? static_cast<int>(t->y) : 0, x, y);
}

int CompassDirectionFrom(int fromX, int fromY, int x, int y) {
    const int dx = x - fromX;
    const int dy = y - fromY;
    const int ax = std::abs(dx), ay = std::abs(dy);
    // The words put south at dy >= 0, so y grows downward; the search starts from south (4) or
    // north (12).
    int result = dy >= 0 ? 4 : 12;
    // Counts the slope thresholds passed: ay/ax below 4, below 1.5 and below 2/3 each add one,
    // moving the index away from the north or south word toward east or west.
    const int steps = (ay < 4 * ax) + (2 * ay < 3 * ax) + (3 * ay < 2 * ax);
    if (dx >= 0) {
        result -= steps;
        // A slope below 1/4 snaps to pure east. Example: dx 10, dy 3 gives steps 3, and 12 < 10 is
        // false, so 4 - 3 = 1 東南東; dx 10, dy -2 gives 8 < 10, so the result is 0 東.
        if (4 * ay < ax) result = 0;
    } else {
        // The west side counts upward: dx -3, dy 3 gives steps 2 (3<12, 6<9, but 9<6 fails), so 4
        // + 2 = 6 南西. A zero offset gives 4.
        result += steps;
        if (4 * ay < ax) result = 8;
    }
    return result;
}

// An index out of range gives an empty word.
const char* DirectionWord(int index) { return index >= 0 && index < 16 ? kDirectionWords[index] : ""; }

int TempleNeedCheck() {
    bool sealed = false;
    // BeginBagList comes before BagListAt, and its count bounds the index.
    const int count = BeginBagList();
    for (int n = 0; n < count; ++n)
        if (GetItemState(BagListAt(n)) == kSealedState) sealed = true;
    bool stone = false;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        // Empty slots and missing records are skipped.
        if (TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec && HasCondition(rec->conditions, COND_STONE))
            stone = true;
    }
    // The result indexes kGreetings, and TemplePurify acts on the same value.
    if (stone && sealed) return 1;
    if (stone) return 2;
    return sealed ? 3 : 0;
}

void TemplePurify(int need) {
    if (need == 1 || need == 2) {
        for (int slot = 0; slot < kPartySlotCount; ++slot) {
            CharaRecord* rec = nullptr;
            const uint32_t member = TryGetPartyChara(slot, &rec);
            if (member == kPartySlotEmpty || !rec || !HasCondition(rec->conditions, COND_STONE)) continue;
            // A member whose ailment an event holds keeps the stone condition.
            if (IsAilmentHeldByEvent(static_cast<int>(member))) continue;
            ClearCondition(rec, COND_STONE);
        }
    }
    if (need == 1 || need == 3) {
        const int count = BeginBagList();
        for (int n = 0; n < count; ++n) {
            const int32_t id = BagListAt(n);
            // Only items in the sealed state change; all others are left as they are.
            if (GetItemState(id) == kSealedState) SetItemState(id, kCarriedState);
        }
    }
}

int FindNextTown(int* index, int* far, int* cover) {
    const int region = CurrentRegion();
    int candidate = -1;
    for (int t : WorldTowns()) {
        const TownRecord* r = GetTownRecord(t);
        // Takes the first town in world order that lies in the current region and has campWord 0.
        if (r->campWord != 0 || r->placeNumber != region) continue;
        if (IsSpecialTown(t) && gGame.goalTownReached != 0) continue;
        candidate = t;
        break;
    }
    // Returns 0 without touching the outputs when nothing is found or CanDirectToTown refuses.
    if (candidate < 0 || !CanDirectToTown(candidate)) return 0;
    const TownRecord* r = GetTownRecord(candidate);
    *index = candidate;
    FarAndCover(r->x, r->y, r->hidden, r->hiddenTerrain[0], far, cover);
    return 1;
}

int FindNextDungeon(int* index, int* far, int* cover) {
    const int region = CurrentRegion();
    // Dungeons are searched in level order, lowest first.
    const std::vector<int> sorted = DungeonsByLevel();
    int candidate = -1;
    size_t at = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const DungeonRecord* r = GetDungeonRecord(sorted[i]);
        if (r->campWord != 0 || r->placeNumber != region) continue;
        candidate = sorted[i];
        at = i;
        break;
    }
    if (candidate < 0) return 0;
    for (size_t i = 0; i < at; ++i) {
        const DungeonRecord* r = GetDungeonRecord(sorted[i]);
        if (r->placeNumber == region && r->campWord == 0) return 0;
    }
    const DungeonRecord* target = GetDungeonRecord(candidate);
    for (int t : WorldTowns()) {
        const TownRecord* r = GetTownRecord(t);
        // Any town of the same region with a level no higher than the dungeon's and campWord 0
        // wins, so no dungeon direction is given.
        if (r->placeNumber == region && r->level <= target->level && r->campWord == 0) return 0;
    }
    *index = candidate;
    FarAndCover(target->x, target->y, target->hidden, target->hiddenTerrain[0], far, cover);
    return 1;
}

int TownDirections(std::string* text) {
    text->clear();
    int index = -1, far = 0, cover = 0;
    if (!FindNextTown(&index, &far, &cover)) return -1;
    const TownRecord* r = GetTownRecord(index);
    const int kind = r->type;
    // Kinds 3-6 get fixed texts that name no place, so no compass word or names are filled in;
    // IsFixedTownDirection has TempleInfo show them unbroken.
    if (kind == 3 || kind == 4) {
        *text = "この国のどこかに、蜃気楼のように現れては消える不思議な町がある。そこへ向かいなさい。\r\n"
                "そなたが充分に旅慣れているならば、荒野に浮かび上がる町を見つけることができるであろう。";
        return index;
    }
    if (kind == TOWN_FAIRY) {
        *text = "この国のどこかに小妖精が治める国がある。そこへ向かいなさい。\r\n"
                "そなたが充分に旅慣れているならば、森の中で小妖精の国を見つけることができるであろう。";
        return index;
    }
    if (kind == 6) {
        *text = "この国のどこかに、霧の中を漂う不思議な町がある。そこへ向かいなさい。\r\n"
                "そなたが充分に旅慣れているならば、深い霧の奥にその町を見つけることができるであろう。";
        return index;
    }
    *text = far ? kFarText : kNearText;
    *text += cover == 2   ? "深い霧にまぎれて、■がある。そこへ向かいなさい。"
             : cover == 3 ? "森の中に隠れるように、■がある。そこへ向かいなさい。"
                          : "■がある。そこへ向かいなさい。";
    // The direction is measured from the current town to the target.
    ReplaceMark(text, "△", DirectionWord(CompassDirection16(gFieldState.townIndex, r->x, r->y)));
    const char* land = GetTownEntranceLandName(index);
    // The land mark is filled only when the town has an entrance land name.
    if (land) ReplaceMark(text, "□", land);
    ReplaceMark(text, "■", PlaceName(r->name));
    return index;
}

int DungeonDirections(std::string* text) {
    text->clear();
    int index = -1, far = 0, cover = 0;
    if (!FindNextDungeon(&index, &far, &cover)) return -1;
    const DungeonRecord* r = GetDungeonRecord(index);
    *text = far ? kFarText : kNearText;
    *text += cover == 2   ? "深い霧に覆われた、■がある。そこへ向かいなさい。"
             : cover == 3 ? "うっそうとした森の中に、■がある。そこへ向かいなさい。"
                          : "邪悪が潜む■がある。そこへ向かいなさい。";
    // The door sentence is added after the cover phrase and carries no marks to replace.
    if (r->kind == kDoorDungeonKind) *text += "そして、最下層にある、新たな土地へと通じる扉を抜けられよ。";
    // Filled in the same way as for towns: the compass word from the current town, then the land
    // and the name.
    ReplaceMark(text, "△", DirectionWord(CompassDirection16(gFieldState.townIndex, r->x, r->y)));
    const char* land = GetDungeonEntranceLandName(index);
    if (land) ReplaceMark(text, "□", land);
    ReplaceMark(text, "■", PlaceName(r->name));
    return index;
}
