/*
 * Runs the general store and the magic house. Each visit spawns a task that loops on
 * gSubScreenState, showing the facility menu and then a buy list, the sell list or a cure. Buying
 * is a step machine in RunTradeList over gSubScreenStep: ChooseStockItem picks a stock row,
 * ChooseReceiver picks who gets it, ChooseTargetSlot picks the equipment place for a member, and
 * TakeItem moves the item, updates stock and charges gold. The picked row passes between these
 * steps in gTrade. The trade screen and the price list own their sprites, which HideTradeScreen
 * and CloseList take down.
 */
#include "town/trade.h"

#include <cstring>
#include <string>

#include "camp/equipment_moves.h"
#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/story_quest.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "platform/word_wrap.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/town_common.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/list_pager.h"
#include "ui/list_pages.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_keys.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "worldgen/place_records.h"

namespace {

constexpr int kShopMusic = 11;
constexpr int kBundleSize = 10;
constexpr int kMaxArmsType = 20;  // weapon types below this are hand weapons
constexpr int kBackdropCell = 2948;
constexpr int kWindowCell = 2;
// The keeper's caption: a break every 20 bytes of a line.
constexpr int kCaptionWrap = 20;

Sprite* gTradeWindow = nullptr;
[[maybe_unused]] const int kTradeWindowKept = KeepSpriteHandles(&gTradeWindow, 1);
Sprite* gTradePortrait = nullptr;
[[maybe_unused]] const int kTradePortraitKept = KeepSpriteHandles(&gTradePortrait, 1);

// --- Values -------------------------------------------------------------------------

bool IsWeaponTable(int32_t item) { return IsWeaponKind(GetItemKind(item)) != 0; }

// Reads the sale field of the instance's weapon or item record. TakeItem restocks a bought item
// when this is 0, and SellItem puts a sold item into the town's stock when it is nonzero.
int ReturnByte(int32_t item) {
    if (IsWeaponTable(item)) {
        WeaponRecord r{};
        GetInstanceWeaponRecord(item, &r);
        return r.sale;
    }
    ItemRecord r{};
    GetInstanceItemRecord(item, &r);
    return r.sale;
}

// 1 for weapon-table items and 0 otherwise; SellItem passes this to ShownListPrice as the row
// kind.
int TableKindOf(int32_t item) { return IsWeaponTable(item) ? 1 : 0; }

int WeaponTypeOf(int32_t item) {
    WeaponRecord r{};
    GetInstanceWeaponRecord(item, &r);
    return r.type;
}

// BeginBagList's result serves as the bag's item count, which TakeItem checks against kBagLimit.
int BagCount() { return BeginBagList(); }

// --- The trade state ----------------------------------------------------------------------

struct TradeState {
    int32_t item = -1;
    int rowKind = 0;
    int number = -1;
    int receiver = -1;  // party slot
};
TradeState gTrade;

// Indexed by trade mode in ChooseStockItem; entry 1 is empty.
const char* const kStockCaptions[5] = {"どれにするんだい？", "", "何か必要なものがあるかな？", "何をお求めですか？",
                                       "何をお引取りになられますか？"};

// Title cell for the trade backdrop: rare and storage have their own, and every other mode shares
// one.
int TitleCellOf(int mode) {
    switch (mode) {
    case TRADE_RARE: return 48042;
    case TRADE_STORAGE: return 48044;
    default: return 48040;
    }
}
int PortraitOf(int mode) {
    switch (mode) {
    case TRADE_RARE: return 3125;
    case TRADE_MAGIC: return 3127;
    case TRADE_STORAGE: return 3121;
    default: return 3124;
    }
}

constexpr MenuLayout kRowLayout = MenuColumn("123456789", {.x = 330}).With(0, {210, 378});
const char* const kRowLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};

struct PriceList {
    ListRow* rows = nullptr;
    ListPager pager{};
    MenuHitRects rects{};
    int priceMode = PRICE_FULL;
};

// Adds a key only once. A key already present, or a set with no room for the key and its
// terminator, leaves keys unchanged.
void AppendKey(char* keys, char key) {
    const size_t n = std::strlen(keys);
    if (n + 1 < static_cast<size_t>(kMenuKeySetSize) && !std::strchr(keys, key)) {
        keys[n] = key;
        keys[n + 1] = '\0';
    }
}

// Source 5: the bag's sellable items.
constexpr int kSourceBag = 5;

// Rebuilds the rows from scratch on each call. A fill failure is treated like an empty source:
// rows are freed, the pager is reset and 0 is returned, so a count of 0 always means no rows.
int OpenList(PriceList* list, int source) {
    FreeRows(&list->rows);
    list->pager = ListPager{};
    int count = 0;
    if (source == kSourceBag) {
        count = CountBagRows(&list->rows, &list->pager, 1, 1);
        if (count > 0 && !FillBagRows(list->rows, count, &list->pager, 1, 1)) count = 0;
    } else {
        count = CountTownListRows(&list->rows, &list->pager, source);
        if (count > 0 && !FillTownListRows(list->rows, count, &list->pager, source)) count = 0;
    }
    if (count == 0) {
        FreeRows(&list->rows);
        list->pager = ListPager{};
    }
    return count;
}

void ShowPage(PriceList* list, int page, char* keys) {
    ListPager& p = list->pager;
    // When there are pages, page is clamped to 1..pages, otherwise it is only raised to 1; asking
    // for page 4 of 3 shows page 3.
    if (p.pages > 0) page = page < 1 ? 1 : page > p.pages ? p.pages : page;
    p.page = page < 1 ? 1 : page;
    // Index of the page's first row in the whole list; page 2 starts at kListPageRows.
    const int first = (p.page - 1) * kListPageRows;
    PageItemRows(p.rows, list->rows, first, p.count);
    ShowPriceListPage(p.rows, list->priceMode, first, p.count, 1);
    // Key 9 (leave) is always on. A digit is added for each row present on the page, and "+" and
    // "-" only where a next or previous page exists.
    std::strcpy(keys, "9");
    for (int r = 1; r <= kListPageRows && first + r - 1 < p.count; ++r) AppendKey(keys, static_cast<char>('0' + r));
    if (p.page < p.pages) AppendKey(keys, '+');
    if (p.page > 1) AppendKey(keys, '-');
    BuildItemRowLayout(&kRowLayout, &list->rects, 3, p.rows, -1);
}

// Releases the rows, the list's sprites, the detail panel, the cursor and the compare item; it
// runs after every RunPriceList, including before Selling reopens the list.
void CloseList(PriceList* list) {
    FreeRows(&list->rows);
    list->pager = ListPager{};
    DestroyPriceListSprites();
    DestroyItemDetailPanel();
    HideListCursor();
    ClearCompareItem();
}

// Runs the list until a row is picked (its list index) or it is left (-1).
// pick answers whether the row is taken (else the list stays).
template <typename Pick>
int RunPriceList(PriceList* list, Pick pick) {
    char keys[kMenuKeySetSize];
    ShowPage(list, 1, keys);
    ShowCommandButtons(keys, &kRowLayout, kRowLabels);
    int picked = -1;
    int lastHover = -1;
    for (;;) {
        // Polls once a frame; hovering over slots 1-8 updates the compare item only when the
        // hovered slot changes.
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHover(keys, &kRowLayout, kRowLabels, &list->rects, 0);
        if (hovered >= MENU_SLOT_1 && hovered <= MENU_SLOT_8 && hovered != lastHover) {
            const ListRow& row = list->pager.rows[hovered];
            // Only equipment rows of equip class 4 or less are compared; any other row clears the
            // comparison.
            if (row.kind == ROW_KIND_EQUIPMENT && GetItemEquipClass(static_cast<int32_t>(row.reference)) <= 4)
                SetCompareItem(static_cast<int32_t>(row.reference));
            else
                ClearCompareItem();
            lastHover = hovered;
        }
        int choice = DecodeMenuChoice(keys, hovered, 1, 0);
        if (choice == MENU_NONE) continue;
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            ShowPage(list, list->pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1), keys);
            RefreshCommandButtons(keys, &kRowLayout, kRowLabels);
            continue;
        }
        // A double click arrives offset by MENU_DOUBLE_CLICK and is handled as a plain pick of
        // that slot.
        if (choice >= MENU_DOUBLE_CLICK) choice -= MENU_DOUBLE_CLICK;
        if (choice < MENU_SLOT_1 || choice > MENU_SLOT_8) continue;
        // Slot n on page p maps to list index (p - 1) * kListPageRows + n - 1; a slot past the end
        // of the list is ignored.
        const int index = (list->pager.page - 1) * kListPageRows + choice - 1;
        if (index >= list->pager.count) continue;
        // A rejected row keeps the list open for another pick.
        if (pick(list->rows[index])) {
            picked = index;
            break;
        }
    }
    LeaveMenu();
    ClearCompareItem();
    return picked;
}

// --- Trade steps ----------------------------------------------------------------------------

int ChooseStockItem(int mode) {
    // Returns 1 to go on to the receiver step with gTrade filled, or 9 when the list is left,
    // which makes RunTradeList stop.
    ShowTradeScreen(TitleCellOf(mode), PortraitOf(mode));
    ShowTradeCaption(kStockCaptions[mode]);
    PriceList list;
    // Storage lists show hundredth prices and read the stored items; every other mode uses the
    // mode itself as the town list source.
    list.priceMode = mode == TRADE_STORAGE ? PRICE_HUNDREDTH : PRICE_FULL;
    const int source = mode == TRADE_STORAGE ? TOWN_LIST_STORED : mode;
    OpenList(&list, source);
    const int picked = RunPriceList(&list, [&](const ListRow& row) {
        const uint32_t price = TradePrice(mode, row.kind, row.id);
        // A row the party cannot afford is refused with a message; TakeItem checks the price
        // again.
        if (price > static_cast<uint32_t>(gParty.gold)) {
            SayNotEnoughMoney();
            return false;
        }
        return true;
    });
    if (picked >= 0) {
        gTrade.item = static_cast<int32_t>(list.rows[picked].reference);
        gTrade.rowKind = list.rows[picked].kind;
        gTrade.number = list.rows[picked].id;
    }
    CloseList(&list);
    return picked >= 0 ? 1 : 9;
}

const char* ReceiverCaption(int mode) {
    return mode == TRADE_STORAGE ? "どなたがお持ちになられますか？" : mode == TRADE_MAGIC ? "誰が持つのかな？" : "誰が持つかい？";
}

// "パーティー所持" (0) heads the column, above the members.
constexpr MenuLayout kReceiverLayout = MenuColumn("0123459", {.firstY = 90});

// The result drives RunTradeList: 0 goes back to the stock list (after a cancel or a direct take),
// 2 to the weapon places, 3 to the scroll places and 4 to the tool places.
int ChooseReceiver(int mode) {
    ShowTradeCaption(ReceiverCaption(mode));
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    char keys[kMenuKeySetSize] = "0123459";
    // GetMemberNameLabels fills the member rows and trims the keys. FilterMemberKeysByEquip then
    // drops members who cannot take this item, passing 1 for equipment, 2 for scrolls and 0 for
    // anything else.
    GetMemberNameLabels(rows, keys);
    std::strncpy(rows[0], "パーティー所持", kMenuLabelRowSize - 1);
    std::strncpy(rows[9], "取消", kMenuLabelRowSize - 1);
    const char* labels[kMenuSlotCount];
    for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    const int tableKind = gTrade.rowKind == ROW_KIND_EQUIPMENT ? 1 : gTrade.rowKind == ROW_KIND_SCROLL ? 2 : 3;
    FilterMemberKeysByEquip(keys, gTrade.number, tableKind == 1 ? 1 : tableKind == 2 ? 2 : 0);
    // Row 0 (the bag) is put back if filtering removed it, so the party can always take the item
    // into the bag.
    if (std::strchr(keys, '0') == nullptr) AppendKey(keys, '0');
    const MenuSlotCode choice = RunMenuPoll(keys, &kReceiverLayout, labels);
    LeaveMenu();
    if (choice == MENU_SLOT_9) return 0;
    if (choice == MENU_SLOT_0) {
        // A take into the bag needs no place, so whatever TakeItem returns, the next step is the
        // stock list.
        TakeItem(mode, TRADE_GROUP_BAG, gTrade.item, gTrade.rowKind, kTradeToBag, 0);
        return 0;
    }
    // Menu slots 1-5 are the members, so slot n is party slot n - 1.
    gTrade.receiver = choice - 1;
    if (IsWeaponTable(gTrade.item)) {
        const int type = WeaponTypeOf(gTrade.item);
        // Hand weapons (type below 20) go on to choose weapon place 1 or 2. Other weapon-table
        // items go straight to place 2 + (type - 20), so type 21 goes to place 3.
        if (type < kMaxArmsType) return 2;
        TakeItem(mode, TRADE_GROUP_WEAPON, gTrade.item, gTrade.rowKind, gTrade.receiver, 2 + (type - kMaxArmsType));
        return 0;
    }
    return GetItemKind(gTrade.item) == ITEM_KIND_SCROLL ? 3 : 4;
}

// Weapons offer keys 1-2, scrolls 4-8 (with 1-3 shown greyed) and tools 1-8; key 9 cancels. The
// place is the slot number minus 1, so 巻物１ at slot 4 is place 3.
void ChooseTargetSlot(int mode, int group) {
    OpenPromptWindow(group == TRADE_GROUP_WEAPON ? "どちらに装備しますか？" : "どこに装備しますか？", 0, 0);
    static const char* const kWeapon[kMenuSlotCount] = {"", "武器１", "武器２", "", "", "", "", "", "", "取消"};
    static const char* const kScroll[kMenuSlotCount] = {"", "呪文１", "呪文２", "呪文３", "巻物１", "巻物２",
                                                        "巻物３", "巻物４", "巻物５", "取消"};
    static const char* const kTool[kMenuSlotCount] = {"", "道具１", "道具２", "道具３", "道具４", "道具５",
                                                      "道具６", "道具７", "道具８", "戻る"};
    const char* keys = group == TRADE_GROUP_WEAPON ? "129" : group == TRADE_GROUP_SCROLL ? "456789" : "123456789";
    const char* const* labels = group == TRADE_GROUP_WEAPON ? kWeapon : group == TRADE_GROUP_SCROLL ? kScroll : kTool;
    constexpr MenuLayout kPlaceLayout = MenuColumn("123456789", {.x = 330});
    if (group == TRADE_GROUP_SCROLL)
        ShowCommandButtonsGrey("123456789", "123", &kPlaceLayout, labels);
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, &kPlaceLayout, labels);
        if (choice == MENU_SLOT_9) break;
        // A member who refuses to change weapons says so, and the place menu stays open.
        if (group == TRADE_GROUP_WEAPON && RefuseWeaponChange(gTrade.receiver)) {
            if (const char* said = SpeechTextForMember(gTrade.receiver, "①はこのままでいい②。"))
                SayAndWait(0, gTrade.receiver,
                           LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(gTrade.receiver))}).c_str());
            continue;
        }
        // TakeItem may refuse (not enough gold, a full bag, a weapon that stays); the menu closes
        // either way and RunTradeList goes back to the stock list.
        TakeItem(mode, group, gTrade.item, gTrade.rowKind, gTrade.receiver, choice - 1);
        break;
    }
    LeaveMenu();
    ClosePromptWindow();
}

// --- The store -----------------------------------------------------------------------------

constexpr MenuLayout kStoreLayout = {
    {{-1, -1}, {372, 138}, {753, 197}, {839, 251}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};
const char* const kStoreLabels[kMenuSlotCount] = {"", "買う", "稀少品", "売る", "", "", "", "", "", "外に出る"};

int StoreBackground() {
    // Mode FAC_SHOP + 1 is the fuller shop, with buy, rare and sell; any other mode offers only
    // buy and leave.
    const bool second = gFacilityMode == FAC_SHOP + 1;
    if (InFairyTown()) return second ? 3116 : 3115;
    return second ? 3105 : 3104;
}
const char* StoreKeys() { return gFacilityMode == FAC_SHOP + 1 ? "1239" : "19"; }

void DrawStore() {
    DrawFacilityBackground(StoreBackground(), "よろず屋");
    ShowPartyFigures(1);
}

void StoreMenu() {
    DrawStore();
    ShowCommandButtonsOnBoards(StoreKeys(), &kStoreLayout, kStoreLabels, kMenuButtonDepth);
    WaitFrames(1);
    // The buttons stay while the entry event runs.
    if (RunEntryEvent(5, ENTRY_MENU_STAYS)) {
        LeaveMenu();
        gSubScreenState = 4;
        return;
    }
    StartSound(kShopMusic, nullptr, 0);
    const MenuSlotCode choice = RunMenuPoll(StoreKeys(), &kStoreLayout, kStoreLabels);
    LeaveMenu();
    CloseShopScreen();
    // Menu slot numbers double as task states: 1 buy, 2 rare, 3 sell; slot 9 maps to 4, which
    // leaves.
    gSubScreenState = choice == MENU_SLOT_9 ? 4 : choice;
}

void Selling() {
    ShowTradeScreen(48041, 3125);
    ShowTradeCaption("何を売っていただけますか？");
    PriceList list;
    list.priceMode = PRICE_HALF;
    // The list is reopened after each sale because the bag has changed; leaving it ends selling
    // and returns to the menu.
    for (;;) {
        OpenList(&list, kSourceBag);
        const int picked = RunPriceList(&list, [](const ListRow&) { return true; });
        if (picked < 0) break;
        SellItem(static_cast<int32_t>(list.rows[picked].reference));
        CloseList(&list);
    }
    CloseList(&list);
    HideTradeScreen();
    gSubScreenState = 0;
}

void StoreTask(void*) {
    // States: 0 menu, 1 store list, 2 rare list, 3 selling; any other state closes the screen and
    // ends the task. When the ending scene becomes current, the task returns without closing.
    gSubScreenState = 0;
    gSubScreenStep = 0;
    for (;;) {
        switch (gSubScreenState) {
        case 0: StoreMenu(); break;
        case 1: RunTradeList(TRADE_STORE); break;
        case 2: RunTradeList(TRADE_RARE); break;
        case 3: Selling(); break;
        default: CloseShopScreen(); return;
        }
        if (gCurrentScene == SCENE_ENDING) return;
    }
}

// Runs the closed-door scene when the shop is not open.
void StoreClosedTask(void*) { RunClosedDoor(0); }

// End callback of both visit tasks: it auto-saves, then clears the request's running flag.
void EndShopVisit(void* argument) {
    AutoSaveFacility();
    static_cast<FacilityRequest*>(argument)->running = 0;
}

// --- The magic house ----------------------------------------------------------------------

constexpr MenuLayout kMagicLayout = {
    {{-1, -1}, {774, 237}, {314, 134}, {217, 199}, {180, 291}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};
const char* const kMagicLabels[kMenuSlotCount] = {"", "買う", "解毒", "覚醒", "回復", "", "", "", "", "外に出る"};
constexpr int kMagicPortrait = 3127;

void DrawMagicHouse() {
    DrawFacilityBackground(InFairyTown() ? 3118 : 3107, "魔術の館");
    ShowPartyFigures(1);
}

void MagicMenu() {
    DrawMagicHouse();
    ShowCommandButtonsOnBoards("12349", &kMagicLayout, kMagicLabels, kMenuButtonDepth);
    WaitFrames(1);
    // As in StoreMenu, an entry event that ran ends the visit, here through state 5.
    if (RunEntryEvent(8, ENTRY_MENU_STAYS)) {
        LeaveMenu();
        gSubScreenState = 5;
        return;
    }
    StartSound(kShopMusic, nullptr, 0);
    const MenuSlotCode choice = RunMenuPoll("12349", &kMagicLayout, kMagicLabels);
    // Slots 1-4 are buy and the three cures, and slot 9 becomes 5, which leaves.
    // CloseMagicHouseScreen takes the background down only for 1 and 5, so the cure screens keep
    // it.
    gSubScreenState = choice == MENU_SLOT_9 ? 5 : choice;
    CloseMagicHouseScreen(gSubScreenState);
}

// Indexed by cure kind 1-3; index 0 is unused.
const char* const kCureWords[4] = {"", "解毒", "覚醒", "回復"};
// The members to cure stand below the keeper's window, right of where the
// leader's figure stands (up to x 606 for the largest figures) and below
// "買う".
constexpr MenuLayout kPatientLayout = MenuColumn("123459", {.x = 610, .firstY = 268, .back = {610, 428}});

// Kind 1 treats poison and paralysis, kind 2 sleep, panic and drunkenness, and kind 3 restores MP.
// The chosen menu button is shown lit (kind + 1) while the member list sits over the scene.
void MagicHouseCure(int kind) {
    const uint32_t price = GetCurePrice(kind);
    std::string offer = std::to_string(price);
    offer += kind == 1   ? "Ｇで病毒と麻痺を治療してあげよう。\r\n誰を治療するかい？"
             : kind == 2 ? "Ｇで睡眠と恐慌と泥酔を治療してあげよう。\r\n誰を治療するかい？"
                         : "ＧでＭＰを回復してあげよう。\r\n誰を治療するかい？";
    ShowFacilityPopup(kMagicPortrait, KeeperLineLaidOut(offer).c_str(), 0);
    ShowAltCommandButtonsOnBoards("12349", &kMagicLayout, kMagicLabels, kind + 1);
    char keys[kMenuKeySetSize];
    char rows[kMenuSlotCount][kMenuLabelRowSize] = {};
    std::strcpy(keys, "123459");
    GetMemberNameLabels(rows, keys);
    std::strncpy(rows[9], "戻る", kMenuLabelRowSize - 1);
    // Slot 0 carries no label in this menu.
    std::memset(rows[0], 0, kMenuLabelRowSize);
    const char* labels[kMenuSlotCount];
    for (int i = 0; i < kMenuSlotCount; ++i) labels[i] = rows[i];
    // Above the scene while the keys are in use.
    ShowCommandButtonsOnBoards(keys, &kPatientLayout, labels, AreMenuKeysEnabled() ? kMenuModalDepth : kMenuButtonDepth);
    const MenuSlotCode choice = RunMenuPoll(keys, &kPatientLayout, labels);
    LeaveMenu();
    if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
        const int slot = choice - 1;
        // CureCheck answers 1 treat, 2 not enough gold, 3 this cure does not apply, 4 no need, and
        // 5 petrified, which gets the curse reply.
        const int answer = CureCheck(kind, slot);
        std::string reply;
        switch (answer) {
        case 1: reply = "治療中だよ。"; break;
        case 2: reply = "治療代が足りないみたいだな。"; break;
        case 3: reply = std::string(kCureWords[kind]) + "では治療出来ないよ。"; break;
        case 4: reply = std::string(kCureWords[kind]) + "の必要はないようだな。"; break;
        default: reply = "呪いがかかっているようだな。\r\nダーナの神殿に行くといい。"; break;
        }
        if (answer == 1) {
            ApplyCure(kind, slot);
            // CureCheck has already checked that the gold covers the price, so this plain
            // subtraction stays at or above 0.
            gParty.gold = static_cast<uint32_t>(gParty.gold) - price;
        }
        ShowFacilityPopup(kMagicPortrait, reply.c_str(), 1);
        // The treatment takes at least the message's time before a key moves on.
        if (answer == 1) WaitFrames(static_cast<unsigned>(GetMessageWaitFrames()));
        WaitForConfirm(0, PROMPT_MESSAGE, 4, FacilityPopupWindow());
    }
    DestroyAltCommandButtons();
    CloseFacilityPopup();
    // Goes back to the menu whatever was chosen.
    gSubScreenState = 0;
}

void MagicHouseTask(void*) {
    gSubScreenState = 0;
    gSubScreenStep = 0;
    for (;;) {
        switch (gSubScreenState) {
        case 0: MagicMenu(); break;
        case 1: RunTradeList(TRADE_MAGIC); break;
        case 2:
        case 3:
        // States 2-4 map to cure kinds 1-3.
        case 4: MagicHouseCure(gSubScreenState - 1); break;
        default: CloseMagicHouseScreen(5); return;
        }
        if (gCurrentScene == SCENE_ENDING) return;
    }
}

}  // namespace

// --- Public ---------------------------------------------------------------------------------

// What the list shows is what is charged: raised town prices double both.
uint32_t TradePrice(int mode, int rowKind, int number) {
    // Storage uses the hundredth price, and every other mode the full price.
    return ShownListPrice(rowKind, number, mode == TRADE_STORAGE ? PRICE_HUNDREDTH : PRICE_FULL);
}

// Makes a new instance with the same kind, number, state and uses left; used for bundle copies and
// restocked items.
int32_t CloneItem(int32_t item) {
    return CreateItemInstance(GetItemKind(item), GetItemNumber(item), GetItemState(item), GetItemUsesLeft(item));
}

// Returns 1 when the item was moved and paid for, and 0 when nothing changed. Gold, bag room and
// the target slot are all checked before anything moves.
int TakeItem(int mode, int group, int32_t item, int rowKind, int receiver, int place) {
    const uint32_t price = TradePrice(mode, rowKind, GetItemNumber(item));
    if (price > static_cast<uint32_t>(gParty.gold)) {
        SayNotEnoughMoney();
        return 0;
    }
    const bool bundle = rowKind == ROW_KIND_BUNDLE;
    if (receiver == kTradeToBag) {
        // A bundle puts 10 items in the bag, the instance itself and 9 clones; a bag 5 short of
        // kBagLimit refuses a bundle but takes a single item.
        const int need = bundle ? kBundleSize : 1;
        if (BagCount() + need > kBagLimit) {
            ShowPromptAndWait("持物がいっぱいです！！");
            return 0;
        }
        AddBagItem(item);
        if (bundle)
            for (int i = 1; i < kBundleSize; ++i) AddBagItem(CloneItem(item));
    } else {
        // The receiver must be a used party slot, and the place must lie within the size of its
        // equipment group.
        if (receiver < 0 || receiver >= kPartySlotCount || !IsPartySlotUsed(receiver)) return 0;
        const int equipGroup = group == TRADE_GROUP_WEAPON ? EQUIP_GROUP_ARMS
                               : group == TRADE_GROUP_SCROLL ? EQUIP_GROUP_MAGIC
                                                             : EQUIP_GROUP_TOOLS;
        if (place < 0 || place >= EquipGroupSize(equipGroup)) return 0;
        const bool occupied = GetGroupSlot(equipGroup, receiver, place) != -1;
        // The member holds one of a bundle; the other nine go to the bag,
        // which must take them and what the place held, or nothing changes.
        if (bundle && BagCount() + (kBundleSize - 1) + (occupied ? 1 : 0) > kBagLimit) {
            ShowPromptAndWait("持物がいっぱいです！！");
            return 0;
        }
        if (occupied) {
            // Whatever the place holds is moved to the bag first. If it is still there afterwards,
            // the purchase is dropped before any gold or stock changes.
            if (!UnequipToBag(equipGroup, receiver, place, 0, 1)) return 0;
            if (GetGroupSlot(equipGroup, receiver, place) != -1) return 0;  // a fixed weapon stays
        }
        // Arms places 0, 2 and 4 report the item to the quest check before it is set.
        if (equipGroup == EQUIP_GROUP_ARMS && (place == 0 || place == 2 || place == 4))
            NotifyQuestItemEquip(receiver, item);
        SetGroupSlot(equipGroup, receiver, place, item);
        if (bundle)
            for (int i = 1; i < kBundleSize; ++i) AddBagItem(CloneItem(item));
    }
    // A stored item is simply removed. A town item is removed from the first stock list, or from
    // the second for the magic house, and a copy goes back when its sale field is 0, so such items
    // never run out.
    if (mode == TRADE_STORAGE) {
        RemoveStoredItem(item);
    } else {
        const int town = gFieldState.townIndex;
        const bool second = mode == TRADE_MAGIC;
        if (second)
            RemoveTownStockItem2(town, item);
        else
            RemoveTownStockItem(town, item);
        if (ReturnByte(item) == 0) {
            const int32_t copy = CloneItem(item);
            if (second)
                AddTownStockItem2(town, copy);
            else
                AddTownStockItem(town, copy);
        }
    }
    uint32_t gold = gParty.gold;
    // The subtraction is clamped at 0; the price was already checked against the gold.
    SubClampU32(&gold, price, 0);
    gParty.gold = gold;
    return 1;
}

void SellItem(int32_t item) {
    // Pays half the shown price, added with a cap at 0xFFFFFFFF so a full purse does not wrap.
    const uint32_t paid = ShownListPrice(TableKindOf(item), GetItemNumber(item), PRICE_HALF);
    uint32_t gold = gParty.gold;
    AddClampU32(&gold, paid, 0xFFFFFFFFu);
    gParty.gold = gold;
    RemoveBagItem(item);
    // An item whose sale field is nonzero goes into this town's stock and can be bought back; any
    // other item is only removed from the bag.
    if (ReturnByte(item) != 0) AddTownStockItem(gFieldState.townIndex, item);
}

int CureCheck(int kind, int partySlot) {
    CharaRecord* rec = nullptr;
    // The checks run in order and the first match wins: an empty slot gives 4, stone 5, a normal
    // member with full MP 4, then the cure-specific 3, then the gold check.
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty || !rec) return 4;
    const uint16_t c = rec->conditions;
    if (HasCondition(c, COND_STONE)) return 5;
    const bool mpFull = rec->curStats[STAT_MP] >= rec->curStats[STAT_MAX_MP];
    if (HasCondition(c, COND_NORMAL) && mpFull) return 4;
    if (kind == 1 && !HasCondition(c, COND_POISON | COND_PARALYSIS)) return 3;
    if (kind == 2 && !HasCondition(c, COND_SLEEP | COND_PANIC | COND_DRUNK)) return 3;
    if (kind == 3 && mpFull) return 3;
    return static_cast<uint32_t>(gParty.gold) < GetCurePrice(kind) ? 2 : 1;
}

void ApplyCure(int kind, int partySlot) {
    CharaRecord* rec = nullptr;
    const uint32_t member = TryGetPartyChara(partySlot, &rec);
    if (member == kPartySlotEmpty || !rec) return;
    if (kind == 3) {
        const int max = rec->curStats[STAT_MAX_MP];
        // The MP gain is max MP * (town level + 26) / 50, capped at max MP. A member with max 100
        // in a level 4 town gains 60, and any town of level 24 or more restores all of it.
        const int gain = max * (CurrentTownLevel() + 26) / 50;
        const int mp = rec->curStats[STAT_MP] + gain;
        rec->curStats[STAT_MP] = static_cast<uint16_t>(mp > max ? max : mp);
        return;
    }
    // Ailments held by an event are left as they are; the MP restoration above is not affected by
    // this.
    if (IsAilmentHeldByEvent(static_cast<int>(member))) return;
    if (kind == 1) {
        ClearCondition(rec, COND_POISON);
        ClearCondition(rec, COND_PARALYSIS);
    } else if (kind == 2) {
        ClearCondition(rec, COND_SLEEP);
        ClearCondition(rec, COND_PANIC);
        ClearCondition(rec, COND_DRUNK);
    }
}

// Step results: 0 stock list, 1 receiver, 2-4 place menus; 9 or -1 leaves. In storage mode
// gSubScreenState is left to the caller.
void RunTradeList(int mode) {
    gSubScreenStep = 0;
    for (;;) {
        int next = -1;
        switch (gSubScreenStep) {
        case 0: next = ChooseStockItem(mode); break;
        case 1: next = ChooseReceiver(mode); break;
        case 2: ChooseTargetSlot(mode, TRADE_GROUP_WEAPON); next = 0; break;
        case 3: ChooseTargetSlot(mode, TRADE_GROUP_SCROLL); next = 0; break;
        case 4: ChooseTargetSlot(mode, TRADE_GROUP_TOOL); next = 0; break;
        default: break;
        }
        if (next < 0 || next == 9) break;
        gSubScreenStep = next;
    }
    HideTradeScreen();
    gSubScreenStep = 0;
    if (mode != TRADE_STORAGE) gSubScreenState = 0;
}

void ShowTradeScreen(int titleCell, int portraitCell) {
    ShowScreenBackdrop(kBackdropCell, titleCell);
    if (!gTradeWindow) CreateSprite(&gTradeWindow);
    // The sprites are created once and placed again on each call, with the window at depth 4000
    // and the portrait at 3999.
    if (gTradeWindow) gTradeWindow->Place(kWindowCell, 88, 256, 4000);
    if (!gTradePortrait) CreateSprite(&gTradePortrait);
    if (gTradePortrait) gTradePortrait->Place(portraitCell, 144, 136, 3999);
}

void ShowTradeCaption(const char* text) {
    if (!gTradeWindow || !text) return;
    // The caption is wrapped every 20 bytes by WrapTextString; the log gets the unwrapped text.
    const std::string wrapped = WrapTextString(text, kCaptionWrap);
    gTradeWindow->ClearText();
    gTradeWindow->PrintText(0, wrapped.c_str(), static_cast<int>(wrapped.size()), 104, 272);
    LogShownText("keeper", text);
}

// Breaks at phrase boundaries with the same 20-byte width, counted in bytes, for text laid out
// ahead of time.
std::string TradeCaptionLaidOut(std::string_view text) { return BreakAtPhrases(text, kCaptionWrap, WindowWrap::kBytes); }

void HideTradeScreen() {
    DestroySprite(&gTradeWindow);
    DestroySprite(&gTradePortrait);
    HideCampBackdrop();
}

void StartShopVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    // A facility that an event keeps shut shows the notice and ends the visit without spawning a
    // task.
    if (IsShopClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    const bool open = GetShopOpenState() == 1;
    // Open state 1 runs the store and any other state the closed-door task. If the task cannot be
    // spawned, the visit ends at once without the auto-save.
    if (!SpawnTask(open ? StoreTask : StoreClosedTask, nullptr, EndShopVisit, request)) request->running = 0;
}

void StartMagicHouseVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    if (IsMagicHouseClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    if (!SpawnTask(MagicHouseTask, nullptr, EndShopVisit, request)) request->running = 0;
}

void ShowShopScreen() {
    DrawStore();
    ShowCommandButtonsOnBoards(StoreKeys(), &kStoreLayout, kStoreLabels, kMenuButtonDepth);
}

// Used both when the menu gives way to a list and on exit; ShowShopScreen redraws what this takes
// down.
void CloseShopScreen() {
    LeaveMenu();
    HideFacilityBackground();
    DestroyPartyFigures();
}

void ShowMagicHouseScreen() {
    DrawMagicHouse();
    ShowCommandButtonsOnBoards("12349", &kMagicLayout, kMagicLabels, kMenuButtonDepth);
}

void CloseMagicHouseScreen(int state) {
    LeaveMenu();
    if (state == 1 || state == 5) {
        HideFacilityBackground();
        DestroyPartyFigures();
    }
}
