/*
 * Shows what the party finds in chests and after battles, hands it over, decides what a treasure
 * cell holds and how much gold it pays. Chest and drop scenes run as spawned tasks. Each gathers
 * its finds, then calls RunFind for each one; RunFind spawns the find dialog task and waits on its
 * done flag. After each accepted find the item is kept and removed from its source, and a refusal
 * stops the rest. The dialog sprites live in gDialog. When another find follows, the frame and the
 * open box stay up, so the next dialog skips the opening animation. Gold is rolled from the
 * dungeon level, scaled by difficulty and slot option, and added to the purse.
 */
#include "field/treasure.h"

#include "events/story_triggers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "camp/party_dismissal.h"
#include "events/story_triggers.h"
#include "field/dungeon_moves.h"
#include "field/field_lines.h"
#include "field/field_state.h"
#include "field/field_view.h"
#include "gamedata/dungeon_keys.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/slot_directory.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "ui/clamped_math.h"
#include "ui/hud_bars.h"
#include "ui/menu_choice.h"
#include "ui/mouse_pointer.h"
#include "ui/prompt_window.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kFrameCell = 46214;
// Indexed by box style: 1 for a chest on a cell that IsDungeonCellTreasure96 reports, 0 for every
// other find.
constexpr int kClosedBox[2] = {3186, 46225};
constexpr int kOpenBox[2] = {3191, 46230};
constexpr int kIconBase = 2963;
constexpr int kDialogDepth = 2000;
constexpr int kBoxOpenSound = 84;
constexpr int kIconFlySound = 85;
// The save-slot option bit that doubles gold awards.
constexpr int kDoubleAwardBit = 0x4;

struct Dialog {
    Sprite* frame = nullptr;
    Sprite* box = nullptr;
    Sprite* icon = nullptr;
    // 1 when the previous find left the frame and the open box on screen for the next one.
    int continuingBox = 0;
};
Dialog gDialog;

void DestroyDialogSprites() {
    DestroySprite(&gDialog.icon);
    DestroySprite(&gDialog.box);
    DestroySprite(&gDialog.frame);
}

int CurrentDungeonLevel() {
    const DungeonRecord* dungeon = GetDungeonRecord(gFieldState.dungeonIndex);
    return dungeon ? static_cast<int>(dungeon->level) : 1;
}

bool FloorTreasureEmpty() {
    return BeginFloorTreasureList(gFieldState.dungeonIndex, gFieldState.floor) <= 0;
}

bool TownTreasureEmpty() { return BeginTownTreasureList(gFieldState.townIndex) <= 0; }

// Reads a fixed-size name field that may lack a terminating NUL, stopping at the first NUL or
// after size bytes.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The name and icon cell a find shows.
void DescribeFind(int32_t id, std::string* name, int* icon) {
    const int kind = GetItemKind(id);
    const int number = GetItemNumber(id);
    int i = 23;
    if (kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR) {
        WeaponRecord r{};
        GetWeaponRecord(&r, number);
        i = r.type;
        *name = Field(r.name, sizeof r.name);
    } else if (kind == ITEM_KIND_SCROLL || kind == ITEM_KIND_ITEM) {
        ItemRecord r{};
        GetItemRecord(&r, number);
        // Item icons 0-5 go through this table. Larger values fall back to 23, as do kinds not
        // handled here. For example, icon 2 gives 29, so the shown cell is 2963 + 29 = 2992.
        constexpr int kByIcon[6] = {23, 28, 29, 30, 24, 31};
        i = r.icon < 6 ? kByIcon[r.icon] : 23;
        *name = Field(r.name, sizeof r.name);
        // A sealed item shows icon 32 and a fixed name instead of its own.
        if (GetItemState(id) == ITEM_STATE_SEALED) {
            i = 32;
            *name = "封印された巻物";
        }
    } else if (kind == ITEM_KIND_KEY) {
        i = 27;
        char key[kKeyNameFieldSize] = {};
        GetKeyName(number, key);
        *name = Field(key, sizeof key) + "の鍵";
    }
    *icon = kIconBase + i;
}

// A key joins the held keys; everything else goes to the bag.
void KeepFind(int32_t id) {
    if (GetItemKind(id) == ITEM_KIND_KEY)
        TakeKey(GetItemNumber(id));
    else
        AddBagItem(id);
}

// The place a find is told of in the chronicle: the land under the party,
// the dungeon or the town.
std::string FindPlaceName() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const char* land = WorldLandNameAt(gFieldState.overlandX, gFieldState.overlandY);
        return land ? Field(land, kLandNameSize) : std::string();
    }
    case FIELD_DUNGEON: return std::string(DungeonName(gFieldState.dungeonIndex));
    case FIELD_TOWN: return std::string(TownName(gFieldState.townIndex));
    default: return std::string();
    }
}

// The legendary arms among the finds go into the chronicle.
bool IsLegendFind(int32_t id) {
    const int kind = GetItemKind(id);
    const int number = GetItemNumber(id);
    return kind >= ITEM_KIND_WEAPON && kind <= ITEM_KIND_GEAR && number >= 455 && number <= 459;
}

void PrintFindTexts(const std::string& name) {
    const CharaRecord* hero = GetRosterChara(0);
    const std::string heroName = hero ? Field(hero->personalName, kCharaNameSize) : std::string();
    char text[160];
    std::snprintf(text, sizeof text, "%sは、\r\n\r\n%sを手に入れた。", heroName.c_str(), name.c_str());
    if (gDialog.box) gDialog.box->PrintText(0, text, static_cast<int>(std::strlen(text)), 512, 272);
    LogShownText("find", text);
    if (gDialog.icon) gDialog.icon->PrintText(1, name.c_str(), static_cast<int>(name.size()), 512, 302);
}

void PlaceDialog(int style, bool openAtOnce) {
    if (!gDialog.frame && CreateSprite(&gDialog.frame)) gDialog.frame->Place(kFrameCell, 200, 176, kDialogDepth);
    if (!gDialog.box) CreateSprite(&gDialog.box);
    if (gDialog.box) gDialog.box->Place(openAtOnce ? kOpenBox[style] : kClosedBox[style], 280, 232, kDialogDepth);
}

// While the bag is full the sort screen runs; false when the player gave
// it up (the find stays where it was).
bool MakeRoomInBag(const FindDialogRequest* request, int icon, const std::string& name) {
    const int scene = gCurrentScene;
    // Loops while BeginBagList reports at least kBagFullCount, so the sort screen reopens until
    // there is room or the player gives up.
    while (BeginBagList() > kBagFullCount - 1) {
        SortItemsRequest sort{};
        sort.giveUp = 0;
        sort.one = 1;
        sort.state = 1;
        StartSortItemsScreen(&sort);
        while (sort.state == 1) WaitFrames(1);
        // Giving up restores the scene and returns false, so the caller leaves the find unkept.
        if (sort.giveUp == 1) {
            gCurrentScene = scene;
            return false;
        }
        // Otherwise the sort screen takes over. The dialog sprites are torn down and the field is
        // hidden until state 2 ends. The dialog is then rebuilt already open, with the icon at its
        // resting spot and the texts printed again.
        gCurrentScene = SCENE_SUBSCREEN;
        DestroyDialogSprites();
        SetPartyBarStats();
        HideFieldView();
        while (sort.state == 2) WaitFrames(1);
        SetPartyBarNormal();
        ShowFieldView();
        PlaceDialog(request->boxStyle ? 1 : 0, true);
        if (CreateSprite(&gDialog.icon)) gDialog.icon->Place(icon, 456, 264, kDialogDepth);
        PrintFindTexts(name);
        if (IsLegendFind(request->itemId)) ChronicleLegendItem(FindPlaceName().c_str(), name.c_str());
        WaitFrames(1);
    }
    // When there is room in the bag, the player still confirms before the find is kept.
    WaitForConfirm(0, PROMPT_MESSAGE, 5, gDialog.frame);
    gCurrentScene = scene;
    return true;
}

void FindDialogTask(void* argument) {
    auto* request = static_cast<FindDialogRequest*>(argument);
    const int style = request->boxStyle ? 1 : 0;
    // A fresh dialog starts with the closed box and plays its opening; a continuing one is placed
    // open at once.
    const bool closed = gDialog.continuingBox == 0;
    PlaceDialog(style, !closed);
    if (closed && gDialog.box) gDialog.box->Animate(6, 4, 1, 0, -1);
    ShowNextCursor(PROMPT_MESSAGE, 5, gDialog.frame);
    SetPointerWaitClick();
    bool cut = false;
    if (closed) {
        StartSound(kBoxOpenSound, nullptr, -1);
        // The box opening lasts up to 24 frames. A confirm cuts it short, jumps to the open
        // picture and also skips the icon flight below.
        for (int n = 0; n < 24; ++n) {
            WaitFrames(1);
            if (IsConfirmInput(0)) {
                cut = true;
                break;
            }
        }
        if (cut && gDialog.box) gDialog.box->Place(kOpenBox[style], 280, 232, kDialogDepth);
    }
    std::string name;
    int icon = 0;
    DescribeFind(request->itemId, &name, &icon);
    if (!gDialog.icon) CreateSprite(&gDialog.icon);
    if (gDialog.icon) gDialog.icon->Place(icon, 328, 264, kDialogDepth);
    if (!cut) {
        StartSound(kIconFlySound, nullptr, -1);
        // The icon flies along a half circle of radius 64 around (392, 264): from (328, 264), over
        // the top at (392, 200), toward (456, 264). Each frame the angle grows by 2 to the power
        // of the animation speed, with the power capped at 7. Speed 0 takes 180 frames and speed 2
        // takes 45.
        const int step = 1 << std::min<int>(gGame.animationSpeed, 7);
        for (int covered = 0; covered < 180; covered += step) {
            if (IsConfirmInput(0)) {
                cut = true;
                break;
            }
            const double theta = (180 - covered) * 3.14159265358979323846 / 180.0;
            if (gDialog.icon)
                gDialog.icon->SetPosition(392 + static_cast<int>(64 * std::cos(theta)),
                                          264 - static_cast<int>(64 * std::sin(theta)));
            WaitFrames(1);
        }
    }
    // A cut lands the icon at the end of its path.
    if (cut && gDialog.icon) gDialog.icon->SetPosition(456, 264);
    PrintFindTexts(name);
    // A key goes to the held keys rather than the bag, so only a confirm is awaited.
    if (GetItemKind(request->itemId) == ITEM_KIND_KEY)
        WaitForConfirm(0, PROMPT_MESSAGE, 5, gDialog.frame);
    else if (!MakeRoomInBag(request, icon, name))
        request->refused = 1;
    DestroySprite(&gDialog.icon);
    if (gDialog.box) gDialog.box->ClearText();
    // If another find follows, the frame and box stay for it. Otherwise, or after a refusal, every
    // dialog sprite goes and the next dialog starts closed.
    if (request->more && !request->refused) {
        gDialog.continuingBox = 1;
    } else {
        DestroyDialogSprites();
        gDialog.continuingBox = 0;
    }
    SetPointerNormal();
    HideNextCursor();
}

void FindDialogExit(void* argument) { static_cast<FindDialogRequest*>(argument)->done = 1; }

// Runs the dialog for one find and waits; false when it was refused.
bool RunFind(int32_t id, int style, bool more) {
    // The request lives on this stack frame, so the wait below must last until the dialog task has
    // set done.
    FindDialogRequest find{};
    find.itemId = id;
    find.boxStyle = static_cast<uint8_t>(style);
    find.more = more ? 1 : 0;
    StartFindDialog(&find);
    while (!find.done) WaitFrames(1);
    return find.refused == 0;
}

void ChestSceneTask(void* argument) {
    (void)argument;
    const bool dungeon = gFieldState.fieldKind == FIELD_DUNGEON;
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor, t = gFieldState.townIndex;
    std::vector<int32_t> items;
    // The finds are copied first because each accepted one is removed from the very list being
    // read.
    const int count = dungeon ? BeginFloorTreasureList(d, f) : BeginTownTreasureList(t);
    for (int n = 0; n < count; ++n) items.push_back(dungeon ? FloorTreasureListAt(n) : TownTreasureListAt(n));
    const int style =
        dungeon && IsDungeonCellTreasure96(d, f, gFieldState.dungeonX, gFieldState.dungeonY) ? 1 : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Every find except the last keeps the box open: three finds give more, more, not more.
        const bool more = items.size() >= 2 && i < items.size() - 1;
        // A refused find ends the scene, leaving it and every later find in place.
        if (!RunFind(items[i], style, more)) break;
        KeepFind(items[i]);
        if (dungeon)
            RemoveFloorTreasureItem(d, f, items[i]);
        else
            RemoveTownTreasureItem(t, items[i]);
    }
}

void ChestSceneExit(void* argument) { static_cast<ChestSceneRequest*>(argument)->done = 1; }

// The drop list of the place: the overland list of the region's level, the
// floor's list in a dungeon, none in a town.
ItemIdList* PlaceDropList() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_OVERLAND: {
        const RegionCell* region = RegionUnderParty();
        return region ? &gPlaceDrops[PlaceDropIndex(region->level)] : nullptr;
    }
    case FIELD_DUNGEON: {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        // A dungeon or floor index outside gFloorDrops yields no list.
        if (d < 0 || static_cast<size_t>(d) >= gFloorDrops.size()) return nullptr;
        if (f < 0 || static_cast<size_t>(f) >= gFloorDrops[static_cast<size_t>(d)].size()) return nullptr;
        return &gFloorDrops[static_cast<size_t>(d)][static_cast<size_t>(f)];
    }
    default: return nullptr;
    }
}

// Returns the first id whose key-ness matches `key`: a key when true, any other kind when false.
// Returns -1 for a null list or no match.
int32_t FirstInList(const ItemIdList* list, bool key) {
    if (!list) return -1;
    for (int n = 0; n < list->Count(); ++n) {
        const int32_t id = ItemListAt(list, n);
        if ((GetItemKind(id) == ITEM_KIND_KEY) == key) return id;
    }
    return -1;
}

// Holds at most two finds per battle, an item first and then a key. fromList marks the finds to
// take out of the place's drop list once kept.
struct DropScene {
    DropSceneRequest* request;
    int32_t finds[2];
    bool fromList[2];
    int count;
};
DropScene gDropScene;

void DropSceneTask(void*) {
    DropScene& s = gDropScene;
    for (int i = 0; i < s.count; ++i) {
        // Only the first of two finds keeps the box open for the next.
        if (!RunFind(s.finds[i], 0, s.count == 2 && i == 0)) break;
        KeepFind(s.finds[i]);
        if (s.fromList[i]) RemoveFromItemList(PlaceDropList(), s.finds[i]);
    }
}

void DropSceneExit(void* argument) { static_cast<DropSceneRequest*>(argument)->done = 1; }

}  // namespace

// Each region covers 10 by 10 map cells. For example, the party at (37, 52) reads region (3, 5),
// at index 5 x regionWidth + 3. Off the map, without regions, or past the region table, there is
// none.
const RegionCell* RegionUnderParty() {
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    if (!gWorldMap.OnMap(x, y) || gWorldMap.rec.regionWidth <= 0) return nullptr;
    const int rx = x / 10, ry = y / 10;
    if (rx >= gWorldMap.rec.regionWidth || ry >= gWorldMap.rec.regionHeight) return nullptr;
    const size_t at = static_cast<size_t>(ry) * gWorldMap.rec.regionWidth + rx;
    return at < gWorldMap.regions.size() ? &gWorldMap.regions[at] : nullptr;
}

int ClassifyTreasureHere() {
    if (gFieldState.fieldKind == FIELD_DUNGEON) {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
        // A 64 cell gives a monster when Rand() modulo 5 x (floor + 1) is below 5, otherwise gold.
        // On floor 0 that is every roll.
        if (IsDungeonCellTreasure64(d, f, x, y))
            return Rand() % (5 * (f + 1)) < 5 ? TREASURE_MONSTER : TREASURE_GOLD;
        // 80 and 96 cells give items while the floor's list has any, and gold once it is empty. A
        // town's found-item cell follows the same rule with the town's list.
        if (IsDungeonCellTreasure80(d, f, x, y) || IsDungeonCellTreasure96(d, f, x, y))
            return FloorTreasureEmpty() ? TREASURE_GOLD : TREASURE_ITEMS;
        return TREASURE_NONE;
    }
    if (gFieldState.fieldKind == FIELD_TOWN &&
        IsTownCellItemFound(gFieldState.townIndex, gFieldState.townX, gFieldState.townY))
        return TownTreasureEmpty() ? TREASURE_GOLD : TREASURE_ITEMS;
    return TREASURE_NONE;
}

int RollChestGold() {
    // A town's gold cell reads the dungeon of the field state too; a level
    // of 0 (or no dungeon) counts as 1.
    int level = CurrentDungeonLevel();
    if (level < 1) level = 1;
    // For example, level 5 gives a = 3, so gold is Rand() % 300 + 216 + 10, that is 226 to 525 for
    // a non-negative roll.
    const int a = (level + 1) / 2;
    int gold = Rand() % (100 * a) + 8 * a * a * a + 10;
    // A 96 cell pays five times the rolled amount.
    if (IsDungeonCellTreasure96(gFieldState.dungeonIndex, gFieldState.floor, gFieldState.dungeonX,
                                gFieldState.dungeonY))
        gold *= 5;
    return gold;
}

void StartChestTreasureScene(ChestSceneRequest* request) {
    request->done = 0;
    // A failed spawn sets done at once, which releases a caller that polls it.
    if (!SpawnTask(ChestSceneTask, request, ChestSceneExit, request)) request->done = 1;
}

int StartBattleDropScene(DropSceneRequest* request) {
    request->done = 0;
    DropScene& s = gDropScene;
    s = DropScene{request, {-1, -1}, {false, false}, 0};
    ItemIdList* list = PlaceDropList();
    // The item comes from a pending special treasure first, then from a pending story chest, and
    // only then from the place's drop list. Only an item taken from the list is removed from it
    // once kept.
    if (request->itemsAllowed) {
        int32_t id = -1;
        bool fromList = false;
        if (TakeSpecialTreasureFlag()) TakeSpecialTreasureItem(&id);
        else if (TakePendingStoryChest(nullptr)) TakePendingStoryChest(&id);
        if (id < 0) {
            id = FirstInList(list, false);
            fromList = id >= 0;
        }
        if (id >= 0) {
            s.finds[s.count] = id;
            s.fromList[s.count++] = fromList;
        }
    }
    if (request->keysAllowed) {
        const int32_t key = FirstInList(list, true);
        if (key >= 0) {
            s.finds[s.count] = key;
            s.fromList[s.count++] = true;
        }
    }
    // With nothing to show, or a failed spawn, it returns 0 with done already set. The task reads
    // gDropScene rather than its argument.
    if (s.count == 0 || !SpawnTask(DropSceneTask, nullptr, DropSceneExit, request)) {
        request->done = 1;
        return 0;
    }
    return 1;
}

void StartFindDialog(FindDialogRequest* request) {
    request->done = 0;
    request->refused = 0;
    if (!SpawnTask(FindDialogTask, request, FindDialogExit, request)) request->done = 1;
}

uint32_t ScaleGoldAward(uint32_t amount) {
    const int difficulty = CurrentSlotDifficulty();
    // Difficulty 1 doubles the amount and difficulty 3 halves it, rounding up; then the slot's
    // double-award option doubles it again. For example, 101 at difficulty 3 with the option gives
    // 51, then 102.
    if (difficulty == 1) amount *= 2;
    if (difficulty == 3) amount = (amount + 1) / 2;
    const int player = gGame.player, slot = gGame.saveSlot;
    // The option is read only when the player and slot fall inside the directory's range.
    if (player >= 0 && player < kPlayerCount && slot >= 0 && slot < kSlotsPerPlayer &&
        (gSlotDirectory[player * kSlotsPerPlayer + slot].optionBits & kDoubleAwardBit))
        amount *= 2;
    return amount;
}

void AwardGold(int amount) {
    const uint32_t scaled = ScaleGoldAward(static_cast<uint32_t>(amount));
    const CharaRecord* hero = GetRosterChara(0);
    const std::string name = hero ? Field(hero->personalName, kCharaNameSize) : std::string();
    char text[128];
    // Uses the plural form when the party has more than one member. The message shows the scaled
    // amount that is then added.
    std::snprintf(text, sizeof text, CountPartyMembers() > 1 ? "%s達は、%uＧ獲得した。" : "%sは、%uＧ獲得した。",
                  name.c_str(), scaled);
    WaitMessageBySpeed(text);
    // Kept below the top of the counter rather than wrapping to nothing.
    AddClampU32(&gParty.gold, scaled, 0xFFFFFFFFu);
}
