/*
 * Runs one inn visit as a task. StartInnVisit picks the inn mode and spawns InnTask, or shows a
 * shut door when an event closes the inn. InnTask loops on gSubScreenState: the main menu stores
 * the chosen service as the next state, and each service (stay, storage, letter desk, fortune
 * teller) sets it back to INN_MENU until the leave state or the ending scene ends the task.
 * gInnVisit carries the haggled price and count across stays within one visit. It also carries
 * one-shot flags that make the next main menu run the after-stay and after-fortune event triggers.
 * EndInnVisit then autosaves and clears the request's running flag.
 */
#include "town/inn.h"

#include <cstring>
#include <string>
#include <vector>

#include "camp/camp_lists.h"
#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/training_letters.h"
#include "field/field_state.h"
#include "gamedata/conditions.h"
#include "gamedata/game_record.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/fortune.h"
#include "town/town_common.h"
#include "town/town_letters.h"
#include "town/trade.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/hud_bars.h"
#include "ui/list_pager.h"
#include "ui/list_pages.h"
#include "ui/menu_checks.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/row_sort.h"
#include "ui/speech_marks.h"
#include "worldgen/letters.h"
#include "worldgen/place_records.h"

// Reset at the start of every InnTask, so haggles and the flags last only for one visit.
InnVisitState gInnVisit;

namespace {

constexpr int kInnMusic = 11;
constexpr int kSleepSound = 89;
constexpr int kInnPortrait = 3120;
// Used by InnRest: morale added per night, and the level at which members are skipped and the
// adjustment is capped.
constexpr int kRestMorale = 15;
constexpr int kRestMoraleCap = 100;
constexpr int kRoyalFamily = 14;

// States 1-4 equal the main menu's slot codes and are stored straight from the choice; slot 9 maps
// to INN_LEAVE.
enum InnState : int { INN_MENU = 0, INN_STAY = 1, INN_STORAGE = 2, INN_LETTERS = 3, INN_FORTUNE = 4, INN_LEAVE = 5 };

constexpr MenuLayout kInnLayout = {
    {{-1, -1}, {372, 138}, {22, 336}, {707, 101}, {801, 277}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};
const char* const kInnLabels[kMenuSlotCount] = {"", "泊まる", "預かり所", "伝書", "占い", "", "", "", "", "外に出る"};

// The second inn is the mode just past FAC_INN; only it gets key 4, so the fortune teller's slot
// is offered only there.
bool SecondInn() { return gFacilityMode == FAC_INN + 1; }
const char* InnKeys() { return SecondInn() ? "12349" : "1239"; }

// The fairy town uses its own pair of pictures. A changed town record forces one picture for both
// inns; StartInnVisit also forces the first inn there.
int InnBackground() {
    if (InFairyTown()) return SecondInn() ? 3114 : 3113;
    if (GetTownRecord(gFieldState.townIndex) && GetTownRecord(gFieldState.townIndex)->changed) return 48305;
    return SecondInn() ? 3103 : 3102;
}

// An event slot (scenario first) that takes the trigger; its run is waited
// for. 1 when one ran.
int RunServiceEvent(int placeCode) {
    // The scenario event is tried first; the side event is checked only when no scenario event
    // waits at that place code. Each run is polled once a frame until it reports done.
    if (HasEventAt105(placeCode)) {
        while (!RunHeldEvents()) WaitFrames(1);
        return 1;
    }
    if (HasSideEventAt105(placeCode)) {
        while (!RunHeldSideEvents()) WaitFrames(1);
        return 1;
    }
    return 0;
}

void InnMainMenu() {
    ShowInnScreen();
    WaitFrames(1);
    // When an entry event ran, the menu is never polled and choice stays slot 9, so the visit goes
    // straight to leaving.
    const bool entryEvent = RunEntryEvent(6, ENTRY_MENU_DOWN) != 0;
    // InnStay raises stay flags, and these trigger place code 12 on the first menu after a stay.
    // Place code 16 below does the same after a fortune.
    if (gInnVisit.stayEvent && HasEventAt105(12)) {
        while (!RunHeldEvents()) WaitFrames(1);
    } else if (gInnVisit.staySide && HasSideEventAt105(12)) {
        while (!RunHeldSideEvents()) WaitFrames(1);
    }
    if (gInnVisit.fortuneEvent && HasEventAt105(16)) {
        while (!RunHeldEvents()) WaitFrames(1);
    } else if (gInnVisit.fortuneSide && HasSideEventAt105(16)) {
        while (!RunHeldSideEvents()) WaitFrames(1);
    }
    int choice = MENU_SLOT_9;
    if (!entryEvent) {
        StartSound(kInnMusic, nullptr, 0);
        for (;;) {
            choice = RunMenuPoll(InnKeys(), &kInnLayout, kInnLabels);
            // The letter desk (17) and the fortune teller (15) first offer their place code to
            // events. If one ran, the screen and music are restored and the menu is polled again
            // instead of opening the service.
            if ((choice == MENU_SLOT_3 && RunServiceEvent(17)) || (choice == MENU_SLOT_4 && RunServiceEvent(15))) {
                ClearMenuHover();
                StartSound(kInnMusic, nullptr, 0);
                ShowInnScreen();
                continue;
            }
            break;
        }
    }
    // The flags are cleared after their one chance, so the after-service triggers fire only on the
    // first menu after the service.
    gInnVisit.staySide = gInnVisit.fortuneSide = gInnVisit.stayEvent = gInnVisit.fortuneEvent = 0;
    gSubScreenState = choice == MENU_SLOT_9 ? INN_LEAVE : choice;
    CloseInnScreen(gSubScreenState);
}

// --- Haggling -------------------------------------------------------------------------

int Haggler() {
    // Picks who asks for the discount. One time in five it is a random used slot; otherwise it is
    // the most charming member. An empty party or a negative search result gives slot 0.
    const int count = CountUsedPartySlots();
    if (count <= 0) return 0;
    if (Rand() % 100 < 20) return Rand() % count;
    const int best = FindMostCharmingMember();
    return best < 0 ? 0 : best;
}

bool HagglerIsFemale(int slot) {
    const CharaRecord* rec = GetPartyChara(slot);
    return rec && rec->templ.gender == GENDER_FEMALE;
}

enum HaggleResult { HAGGLE_NONE, HAGGLE_ACCEPTED, HAGGLE_REFUSED };

HaggleResult HaggleRoomPrice(uint32_t* price) {
    HaggleResult result = HAGGLE_NONE;
    // Runs attempts 1 and 2 in turn, starting at 2 once a haggle has already succeeded this visit.
    // Attempts CanHaggle rejects are skipped, and a refusal moves on to the next attempt. Example:
    // price 40 cut twice gives 40/4*3 = 30, then 30/4*3 = 21.
    for (int attempt = gInnVisit.haggles > 0 ? 2 : 1; attempt <= 2; ++attempt) {
        if (!CanHaggle(*price, attempt)) continue;
        const int slot = Haggler();
        const char* line = Rand() % 2 == 0 ? "⑤、まけて③。" : "お願い④⑤、まけて③。";
        const char* said = SpeechTextForMember(slot, line);
        if (said) {
            const std::string text = LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(slot))});
            SayAndWait(0, slot, text.c_str());
        }
        const bool royal = RoyalInParty() != 0;
        const CharaRecord* rec = GetPartyChara(slot);
        const int charm = rec ? rec->effStats[STAT_CHARM] : 0;
        // A royal member makes every haggle succeed. Otherwise the chance is charm in 50, so charm
        // 10 gives 20% and charm 50 or more always succeeds.
        const bool success = royal || Rand() % 50 < charm;
        if (!success) {
            FacilityPopupAndWait(kInnPortrait, "それは出来ません。\r\nこちらも商売でして。");
            result = HAGGLE_REFUSED;
            continue;
        }
        gInnVisit.haggles += 1;
        *price = HaggledPrice(*price);
        // The cut price is kept even if the offer is then declined, so the next stay offer this
        // visit quotes it.
        gInnVisit.haggledPrice = *price;
        std::string offer;
        // The first cut may address the asker (royal, female or plain customer); the second cut is
        // announced as the last.
        if (gInnVisit.haggles == 1) {
            if (Rand() % 2 == 0) {
                const char* address = royal                  ? "高貴な御方に免じて、\r\n一泊"
                                      : HagglerIsFemale(slot) ? (Rand() % 2 == 0 ? "お嬢さんに免じて、\r\n一泊"
                                                                                 : "娘さんに免じて、\r\n一泊")
                                                              : "お客さんに免じて、\r\n一泊";
                offer = std::string(address) + std::to_string(*price) + "Ｇ！\r\nこれで、いかがです？";
            } else {
                offer = "一泊" + std::to_string(*price) + "Ｇです。\r\nこれで、いかがです？";
            }
        } else {
            offer = "これなら、どうです？\r\n一泊" + std::to_string(*price) + "Ｇ！これ以上は、無理ですよ。";
        }
        ShowFacilityPopup(kInnPortrait, KeeperLineLaidOut(offer).c_str(), 1);
        // Declining an offer ends haggling as refused at once, even after an earlier accepted cut.
        if (AskYesNo(0, 1) != 1) return HAGGLE_REFUSED;
        result = HAGGLE_ACCEPTED;
    }
    return result;
}

// --- Stay -------------------------------------------------------------------------------

void InnStay() {
    // A price haggled earlier this visit replaces the room price until a stay is paid.
    uint32_t price = gInnVisit.haggles > 0 ? gInnVisit.haggledPrice : GetRoomPrice();
    const std::string offer = "一泊 " + std::to_string(price) + "Ｇです。\r\nお泊りになりますか？";
    ShowFacilityPopup(kInnPortrait, KeeperLineLaidOut(offer).c_str(), 0);
    ShowAltCommandButtonsOnBoards(InnKeys(), &kInnLayout, kInnLabels, 1);
    ShowYesNoButtons(0);
    int answer = AskYesNo(0, 0);
    // Haggling starts only when the player accepts but the gold is short, and never after two
    // successful cuts. A haggle that ends with no attempt allowed still leads to the
    // not-enough-money line when the gold falls short.
    if (answer == 1 && static_cast<uint32_t>(gParty.gold) < price) {
        if (gInnVisit.haggles >= 2) {
            answer = 2;
        } else {
            const HaggleResult haggle = HaggleRoomPrice(&price);
            if (haggle == HAGGLE_REFUSED) {
                answer = 2;
            } else if (static_cast<uint32_t>(gParty.gold) < price) {
                SayNotEnoughMoney();
                answer = 2;
            }
        }
    }
    HideYesNoButtons();
    CloseFacilityPopup();
    DestroyAltCommandButtons();
    if (answer == 1) {
        HideFacilityBackground();
        DestroyPartyFigures();
        Sprite* notice = nullptr;
        if (CreateSprite(&notice)) notice->Place(1, 336, 216, 4000);
        PrintNotice(notice, "ただいま睡眠中です。", CenterTextX("ただいま睡眠中です。"), 241);
        // Paying resets haggling, so a later stay in the same visit starts from the full room
        // price.
        gInnVisit.haggledPrice = 0;
        gInnVisit.haggles = 0;
        // Makes the next main menu offer the after-stay triggers (place code 12).
        gInnVisit.staySide = gInnVisit.stayEvent = 1;
        uint32_t gold = gParty.gold;
        // The gold is reduced with a floor of 0; enough gold was already checked above.
        SubClampU32(&gold, price, 0);
        gParty.gold = gold;
        int sound = -1;
        StartSound(kSleepSound, &sound, -1);
        while (sound >= 0 && !IsSoundFinished(sound)) WaitFrames(1);
        WaitFrames(20);
        InnRest();
        DestroySprite(&notice);
    }
    gSubScreenState = INN_MENU;
}

// --- Storage --------------------------------------------------------------------------------

constexpr MenuLayout kCounterLayout = MenuColumn("129");

constexpr MenuLayout kDepositLayout = MenuColumn("123456789", {.x = 402}).With(0, {210, 378});
const char* const kDepositLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};

// The deposit list: one pick, taken or refused (1: the list shows again),
// or back (0).
int Deposit() {
    ShowTradeCaption("何をお預かりいたしましょう？");
    // Everything the bag holds, equipment as well.
    CampItemList list;
    const int count = CountBagRows(&list.rows, &list.pager, 0, 0);
    // When the rows cannot be filled, the list is emptied and the page shows no items.
    if (count > 0 && !FillBagRows(list.rows, count, &list.pager, 0, 0)) {
        FreeRows(&list.rows);
        list.pager = ListPager{};
    }
    char keys[kMenuKeySetSize];
    ShowCampItemPage(&list, 1, "9", keys, &kDepositLayout);
    ShowCommandButtons(keys, &kDepositLayout, kDepositLabels);
    int result = 0;
    for (;;) {
        WaitFrames(1);
        int choice = PollCampList(&list, keys, &kDepositLayout, kDepositLabels, 1);
        if (choice == MENU_NONE) continue;
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            ShowCampItemPage(&list, list.pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1), "9", keys, &kDepositLayout);
            RefreshCommandButtons(keys, &kDepositLayout, kDepositLabels);
            continue;
        }
        // A double click arrives as the slot code plus MENU_DOUBLE_CLICK and is treated like a
        // single pick.
        if (choice >= MENU_DOUBLE_CLICK) choice -= MENU_DOUBLE_CLICK;
        if (choice < MENU_SLOT_1 || choice > MENU_SLOT_8) continue;
        // Rows are numbered across pages: (page - 1) × kListPageRows plus the slot's row. A
        // negative item means an empty row and is ignored.
        const int32_t item = CampListItem(&list, (list.pager.page - 1) * kListPageRows + choice - 1);
        if (item < 0) continue;
        // A full store of kStorageLimit items refuses the pick but still returns 1, so the list
        // redraws.
        if (BeginStoredList() >= kStorageLimit) {
            ShowTradeCaption("これ以上は、お預かりできません。");
            WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
        } else {
            RemoveBagItem(item);
            AddStoredItem(item);
        }
        result = 1;
        break;
    }
    LeaveMenu();
    CloseCampItemList(&list);
    return result;
}

void InnStorage() {
    ShowTradeScreen(48044, 3121);
    static const char* const kLabels[kMenuSlotCount] = {"", "預ける", "引き出す", "", "", "", "", "", "", "戻る"};
    gSubScreenStep = 0;
    for (;;) {
        if (gSubScreenStep == 0) {
            ShowTradeScreen(48044, 3121);
            ShowTradeCaption("どういったご用件でしょう？");
            const MenuSlotCode choice = RunMenuPoll("129", &kCounterLayout, kLabels);
            LeaveMenu();
            // Steps 1 and 2 follow the slot codes for deposit and withdraw; step 3 leaves. A
            // deposit that returns 0 (back) drops to the counter menu, while a withdrawal always
            // returns there.
            gSubScreenStep = choice == MENU_SLOT_9 ? 3 : choice;
        } else if (gSubScreenStep == 1) {
            if (!Deposit()) gSubScreenStep = 0;
        } else if (gSubScreenStep == 2) {
            RunTradeList(TRADE_STORAGE);
            gSubScreenStep = 0;
        } else {
            break;
        }
    }
    HideTradeScreen();
    gSubScreenStep = 0;
    gSubScreenState = INN_MENU;
}

// --- The letter desk ----------------------------------------------------------------------------

void ReceiveLetters() {
    const int n = BeginArrivedLetters();
    ShowTradeCaption(n > 0 ? "お預かりしていた手紙はこちらになります。" : "現在貴方宛ての手紙は預かっておりません。");
    WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
    if (n <= 0) return;
    ShowPromptAndWait((std::to_string(n) + "通の手紙を受け取った。").c_str());
    std::vector<int> ids;
    // All ids are gathered before the loop removes any, so the removals cannot disturb the indices
    // being read.
    for (int i = 0; i < n; ++i) ids.push_back(GetArrivedLetterId(i));
    for (int id : ids) {
        // One kept letter is dropped for each letter kept.
        DropOldestKeptLetter();
        KeepLetter(id);
        RemoveArrivedLetter(id);
    }
}

constexpr MenuLayout kNameLayout = MenuColumn("123456789");

void SendLetters() {
    // The fee is read once, shown in the caption, and charged only after a recipient is chosen.
    const uint32_t price = GetDeliveryFee();
    ShowTradeCaption(TradeCaptionLaidOut(std::to_string(price) + "Ｇ" + "になります。どなたに送りますか？").c_str());
    uint16_t* ids = nullptr;
    NamePager pager;
    const int count = AllocIdRows(&ids, &pager);
    if (count > 0) CollectUsableIds(ids, count);
    std::vector<int16_t> names;
    for (int i = 0; i < count; ++i) names.push_back(static_cast<int16_t>(ids[i]));
    static const char* const kLabels[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "取消"};
    char keys[kMenuKeySetSize] = "9";
    auto showPage = [&](int page) {
        pager.page = page;
        const int first = (page - 1) * kListPageRows;
        for (int r = 0; r < kListPageRows; ++r)
            pager.pageIds[r] = first + r < count ? names[static_cast<size_t>(first + r)] : -1;
        ShowNameListPage(pager.pageIds, first, count, 1);
        std::strcpy(keys, "9");
        // Keys are rebuilt per page: always "9", one digit per filled row, and next/prev keys only
        // when another page exists in that direction.
        for (int r = 1; r <= kListPageRows && first + r - 1 < count; ++r) AddMenuKey(keys, r, kMenuKeySetSize);
        if (page < pager.pages) AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        if (page > 1) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
    };
    showPage(1);
    ShowCommandButtons(keys, &kNameLayout, kLabels);
    int recipient = -1;
    for (;;) {
        const MenuSlotCode choice = RunMenuPoll(keys, &kNameLayout, kLabels);
        if (choice == MENU_SLOT_9) break;
        if (choice == MENU_PAGE_NEXT || choice == MENU_PAGE_PREV) {
            showPage(pager.page + (choice == MENU_PAGE_NEXT ? 1 : -1));
            RefreshCommandButtons(keys, &kNameLayout, kLabels);
            continue;
        }
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_8 && pager.pageIds[choice - 1] >= 0) {
            recipient = pager.pageIds[choice - 1];
            break;
        }
    }
    LeaveMenu();
    DestroyPriceListSprites();
    FreeRows(&ids);
    // Cancelling costs nothing. Short gold is found only after the pick, and the pick is then
    // discarded.
    if (recipient < 0) return;
    if (static_cast<uint32_t>(gParty.gold) < price) {
        SayNotEnoughMoney();
        return;
    }
    ShowTradeCaption("承りました。早速、　お送りいたします。");
    WaitForConfirm(0, PROMPT_MESSAGE, 0, nullptr);
    uint32_t gold = gParty.gold;
    SubClampU32(&gold, price, 0);
    gParty.gold = gold;
    // The trainee of the swordsman's quest answers through its training.
    if (IsTrainingQuestChara(recipient))
        AdvanceTrainingStage(recipient);
    else
        SendLetterTo(recipient, 0);
}

void InnLetterDesk() {
    static const char* const kLabels[kMenuSlotCount] = {"", "受け取る", "出す", "", "", "", "", "", "", "戻る"};
    for (;;) {
        ShowTradeScreen(48043, 3122);
        ShowTradeCaption("どういったご用件ですかな？");
        const MenuSlotCode choice = RunMenuPoll("129", &kCounterLayout, kLabels);
        LeaveMenu();
        // Any other choice (only slot 9 remains) leaves the desk.
        if (choice == MENU_SLOT_1)
            ReceiveLetters();
        else if (choice == MENU_SLOT_2)
            SendLetters();
        else
            break;
    }
    HideTradeScreen();
    gSubScreenState = INN_MENU;
}

// --- Leaving --------------------------------------------------------------------------------------

void InnLeave() {
    // The grumble happens only when the roll is 0-3, a 40% chance.
    if (Rand() % 10 > 3) return;
    std::vector<int> unhappy;
    // Slot 0 is never picked; only members with morale 50 or less qualify.
    for (int slot = 1; slot < kPartySlotCount; ++slot) {
        const CharaRecord* rec = GetPartyChara(slot);
        if (rec && rec->morale <= 50) unhappy.push_back(slot);
    }
    if (unhappy.empty()) return;
    const int slot = unhappy[static_cast<size_t>(Rand()) % unhappy.size()];
    const CharaRecord* rec = GetPartyChara(slot);
    static const char* const kTired[4] = {"まだ休み足りない②。", "もっとゆっくりしたい②。", "もうちょっと休んでいたい②。",
                                          "①はまだ休んでいたい②。"};
    static const char* const kRested[4] = {"もう出発しても良い⑭？", "まだ休み足りない⑭？", "もう少し休んでも良さそう⑩。",
                                           "もう出発しても大丈夫な⑭？"};
    // Members whose speech kind is not SPEECH_SPEAKS get this symbol line. Speakers take a tired
    // or rested set depending on trait bit 0x08.
    const char* line = "▲○☆↓？！";
    if (rec->templ.speechKind == SPEECH_SPEAKS) line = (rec->templ.traits & 0x08) ? kTired[Rand() % 4] : kRested[Rand() % 4];
    const char* said = SpeechTextForMember(slot, line);
    if (said) {
        const std::string text = LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(slot))});
        SayAndWait(0, slot, text.c_str());
    }
}

void InnTask(void*) {
    gInnVisit = InnVisitState{};
    gSubScreenState = INN_MENU;
    gSubScreenStep = 0;
    for (;;) {
        switch (gSubScreenState) {
        case INN_MENU: InnMainMenu(); break;
        case INN_STAY: InnStay(); break;
        case INN_STORAGE: InnStorage(); break;
        case INN_LETTERS: InnLetterDesk(); break;
        case INN_FORTUNE: FortuneTeller(); break;
        default:
            InnLeave();
            CloseInnScreen(INN_MENU);
            return;
        }
        // Ends the task without the leave step when a service has moved the game to the ending
        // scene.
        if (gCurrentScene == SCENE_ENDING) return;
    }
}

// Passed to SpawnTask with the request and runs once the task ends.
void EndInnVisit(void* argument) {
    AutoSaveFacility();
    static_cast<FacilityRequest*>(argument)->running = 0;
}

}  // namespace

uint32_t GetRoomPrice() { return GetInnStayPrice(); }

int CanHaggle(uint32_t price, int attempt) {
    const CharaRecord* leader = GetPartyChara(0);
    const int level = leader ? leader->templ.level : 0;
    // The party needs at least half the price in gold; price 40 with 19 gold allows no haggle.
    // Attempt 1 then needs leader level 4. Attempt 2 needs level 9 and a price of at least 6.
    if (static_cast<uint32_t>(gParty.gold) < price / 2) return 0;
    if (attempt == 1) return level >= 4 ? 1 : 0;
    return level >= 9 && price >= 6 ? 1 : 0;
}

int RoyalInParty() {
    // Only roster entries 4 and 5 are checked. A royal counts when not marked by RosterCauseIs(…,
    // 3) and either in a party slot or held by an event.
    for (int index = 4; index <= 5; ++index) {
        const CharaRecord* rec = GetRosterChara(index);
        if (!rec || rec->templ.family != kRoyalFamily || RosterCauseIs(index, 3)) continue;
        if (static_cast<int>(FindPartySlot(index)) < kPartySlotCount || IsCharaHeldByEvent(index)) return 1;
    }
    return 0;
}

void InnRest() {
    // The night lasts (dayLength / 10) × 4 time units, recovered in steps of 8 rounded up. For
    // example, dayLength 800 gives 320 units and 40 steps. Each step adds HP and MP regen, capped
    // at their maxima, and ticks conditions for every filled slot.
    const int units = static_cast<int>(gGame.dayLength / 10) * 4;
    const int steps = (units + 7) / 8;
    for (int i = 0; i < steps; ++i) {
        for (int slot = 0; slot < kPartySlotCount; ++slot) {
            CharaRecord* rec = nullptr;
            if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) continue;
            AddClampU16(&rec->curStats[STAT_HP], static_cast<uint32_t>(HpRegenPerStep(rec)), rec->curStats[STAT_MAX_HP]);
            AddClampU16(&rec->curStats[STAT_MP], static_cast<uint32_t>(MpRegenWhileResting(rec)),
                        rec->curStats[STAT_MAX_MP]);
            TickAllConditions(rec);
        }
    }
    // Time advances once for the whole night, after all recovery steps.
    AdvanceTime(static_cast<uint32_t>(units), 0);
    UpdateCalendar();
    ShowEffectExpired();
    // In the fairy town a further full month (daysPerMonth × dayLength) passes on top of the
    // night.
    if (InFairyTown()) {
        AdvanceTime(static_cast<uint32_t>(gGame.daysPerMonth) * static_cast<uint32_t>(gGame.dayLength), 0);
        UpdateCalendar();
        ShowEffectExpired();
    }
    CheckLettersAfterRest();
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        const uint32_t member = TryGetPartyChara(slot, &rec);
        // Morale goes only to members with COND_NORMAL, and members already at the cap are
        // skipped.
        if (member == kPartySlotEmpty || !rec || !HasCondition(rec->conditions, COND_NORMAL)) continue;
        if (rec->morale < kRestMoraleCap) AdjustRosterMorale(static_cast<int>(member), kRestMorale, kRestMoraleCap);
    }
}

void StartInnVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    // A changed town always gets the first inn, which has no fortune teller.
    if (town && town->changed) gFacilityMode = FAC_INN;
    if (IsInnClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    // A task that fails to spawn marks the request as not running, since EndInnVisit would never
    // run.
    if (!SpawnTask(InnTask, nullptr, EndInnVisit, request)) request->running = 0;
}

void ShowInnScreen() {
    DrawFacilityBackground(InnBackground(), "宿屋");
    ShowPartyFigures(1);
    ShowCommandButtonsOnBoards(InnKeys(), &kInnLayout, kInnLabels, kMenuButtonDepth);
}

void CloseInnScreen(int state) {
    LeaveMenu();
    // The stay and fortune states work over the inn screen, so its background and party figures
    // stay up for them.
    if (state != INN_STAY && state != INN_FORTUNE) {
        HideFacilityBackground();
        DestroyPartyFigures();
    }
}
