/*
 * Runs the story quest. A gift scene in town 0, open while the hero is level 4 or lower, offers
 * six choices; it gives the chosen item and activates the quest with that type, or closes the
 * quest. Equip notifications and weapon hooks then track, in gStoryQuest's per-type member fields,
 * which roster entry holds the current type's item, and type 2 also grants or removes a spell.
 * ReclaimQuestItem and TakeQuestItems move items from a character to the bag or back to a town,
 * and the queries test character types.
 */
#include "events/story_quest.h"

#include <cstring>
#include <string>

#include "battle/battle_figures.h"
#include "battle/battle_state.h"
#include "camp/sub_screen.h"
#include "events/event_records.h"
#include "events/script_runner.h"
#include "events/story_stage.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/system_data.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/facility_rules.h"
#include "ui/menu_checks.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/menu_widgets.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"

namespace {

// ReclaimQuestItem refuses when BeginBagList returns more than 98.
constexpr int kBagFull = 99;
// The highest number GiveStoryItem accepts for kind 0; the next constant is the limit for kind 1.
constexpr int kMaxWeaponNumber = 499;
constexpr int kMaxItemNumber = 399;
// Roster indices that never become the type 3 holder.
constexpr int kExcluded[5] = {4, 5, 7, 8, 9};

bool IsExcludedMember(int rosterIndex) {
    for (int e : kExcluded)
        if (e == rosterIndex) return true;
    return false;
}

// A missing hero reads as level 0.
int HeroLevel() {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    return hero ? hero->templ.level : 0;
}

// The roster entry holding this record; -1 for a record outside the roster.
int RosterIndexOf(const CharaRecord* rec) {
    // Compares pointers, so a copy of a roster record is never found.
    if (!rec) return -1;
    for (int i = 0; i < kRosterCount; ++i)
        if (GetRosterChara(i) == rec) return i;
    return -1;
}

// A negative id means no item and gives -1, which matches no quest number.
int ItemNumberOf(int32_t id) { return id < 0 ? -1 : GetItemNumber(id); }
bool IsWeaponInstanceOf(int32_t id, int number) {
    return id >= 0 && IsWeaponKind(GetItemKind(id)) && GetItemNumber(id) == number;
}

// Open means accepted and not finished; IsStoryQuestRunning additionally needs the game record not
// closed.
bool QuestOpen() { return gStoryQuest.active != 0 && gStoryQuest.finished == 0; }

// Called whenever the type 2 item or its holder changes.
void ResetSpiritCounters() {
    for (auto& counter : gStoryQuest.q2Elements) counter = 0;
    for (auto& spirit : gStoryQuest.q2Spirits) spirit = -1;
}

// The gift's menu row under the message: keys 1-6 and 9.
int AskGiftChoice() {
    // Labels are indexed by menu key; only keys 1-6 and 9 have buttons.
    static const char* const kLabels[kMenuSlotCount] = {"", "力", "魔", "闇", "翼", "雅", "猛", "", "", "なし"};
    static const char kKeys[] = "1234569";
    MenuLayout layout;
    for (MenuPos& pos : layout.pos) pos = {-1, -1};
    // Two rows under the window: 1-4, then 5, 6 and none.
    for (int k = 1; k <= 6; ++k) layout.pos[k] = {120 + 200 * ((k - 1) % 4), 463 + 40 * ((k - 1) / 4)};
    layout.pos[9] = {720, 503};
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, kKeys, &layout, kLabels, 1000, 46, 6);
    int choice = 0;
    // Polls once per frame until key 1-6 or 9 is decoded; there is no cancel, so no other value is
    // returned.
    for (;;) {
        WaitFrames(1);
        const int hovered = PollMenuHover(kKeys, &layout, kLabels, nullptr, 0);
        choice = DecodeMenuChoice(kKeys, hovered, 0, 0);
        if ((choice >= 1 && choice <= 6) || choice == 9) break;
    }
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    return choice;
}

// The stranger's words stand where he does not: in the middle of the stage
// while he stands above it, else at its top, under the strip that shows
// him (his choice's buttons stand below the middle). He stands where the
// scene's deployment put him, anywhere on its far half.
constexpr int kMiddleLayout = 3;
constexpr int kTopLayout = 7;
constexpr int kLargestSize = 3;

int GiverWindowLayout() {
    Sprite* body = nullptr;
    Sprite* overlay = nullptr;
    GetUnitSprites(kFirstOpponentUnit, &body, &overlay);
    MessagePos middle{}, tail{};
    // Without the opponent's body sprite or the middle layout, the middle layout is used.
    if (!body || !GetMessageLayout(kMiddleLayout, kLargestSize, 0, &middle, &tail)) return kMiddleLayout;
    int x = 0, y = 0, width = 0, height = 0;
    body->GetPosition(&x, &y);
    body->GetPictureSize(&width, &height);
    // The middle layout is chosen when the sprite's bottom edge does not pass the window's top:
    // for example y 100 and height 150 give 250, which is at most middle.y 300, so the middle is
    // chosen.
    return y + height <= middle.y ? kMiddleLayout : kTopLayout;
}

// The giver's answers are fixed: the window wraps them.
void Say(const char* text) {
    // A null text shows nothing; the layout is worked out again for each line.
    if (text) SayAndWait(GiverWindowLayout(), 0, text);
}

}  // namespace

// --- The gift ------------------------------------------------------------------

int IsStoryQuestRunning() { return QuestOpen() && gGame.storyQuestClosed == 0 ? 1 : 0; }

int IsGiftSceneOpen() {
    return gStoryQuest.active == 0 && gStoryQuest.finished == 0 && HeroLevel() <= 4 &&
                   gFieldState.fieldKind == FIELD_TOWN && gFieldState.townIndex == 0
               ? 1
               : 0;
}

// The gift is due when the scene is open and the party stands exactly on the giver's town square.
int IsGiftDue() {
    return IsGiftSceneOpen() && gFieldState.townX == gStoryQuest.giverX && gFieldState.townY == gStoryQuest.giverY ? 1
                                                                                                                   : 0;
}

void GetGiftGiverMarker(int* x, int* y, CharaRecord** chara) {
    *x = gStoryQuest.giverX;
    *y = gStoryQuest.giverY;
    *chara = &gStoryQuest.giver;
}

void ApplyGiftChoice(int choice, int given) {
    // Only a choice of 1-6 with the item actually given starts the quest. Any other outcome,
    // including a failed gift, sets finished, so IsGiftSceneOpen stays false from then on.
    if (choice >= 1 && choice <= 6 && given) {
        gStoryQuest.type = static_cast<uint8_t>(choice);
        gStoryQuest.active = 1;
        gGame.storyQuestType = static_cast<uint8_t>(choice);
        gGame.storyQuestAccepted = 1;
        return;
    }
    gStoryQuest.finished = 1;
    gStoryQuest.type = 0;
    gGame.storyQuestClosed = 1;
}

int GiveStoryItem(int context, int subcontext, int kind, int value) {
    // Kind 2 is gold: the message always shows, with a negative amount shown as 0. Gold is added
    // only when positive, clamped at the 32-bit maximum, and the call returns 1 in every case.
    if (kind == 2) {
        const std::string line = std::to_string(value < 0 ? 0 : value) + "Ｇを手にいれた。";
        OpenPromptWindow(line.c_str(), 0, 0);
        WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
        ClosePromptWindow();
        if (value > 0) AddClampU32(&gParty.gold, static_cast<uint32_t>(value), 0xFFFFFFFFu);
        return 1;
    }
    // Kinds 0 and 1 read item tables 1 and 0 respectively; any other kind gives nothing.
    if (kind != 0 && kind != 1) return 0;
    const int table = kind == 0 ? 1 : 0;
    if (value < 0 || value > (kind == 0 ? kMaxWeaponNumber : kMaxItemNumber)) return 0;
    (void)subcontext;
    // Room is made before the message; when none is made, the item is neither announced nor given.
    if (!MakeRoomForRewardItems(context, 0)) return 0;
    const std::string line = std::string(GetStockItemName(value, table)) + "を手にいれた。";
    OpenPromptWindow(line.c_str(), 0, 0);
    WaitForConfirm(0, PROMPT_WINDOW, 0, nullptr);
    ClosePromptWindow();
    // Returns 1 only once an instance is created and added to the bag.
    const int32_t id = CreateStockItemInstance(GetItemRowKind(value, table), value);
    if (id < 0) return 0;
    AddBagItem(id);
    return 1;
}

void RunGiftScene() {
    const CharaRecord* giver[1] = {&gStoryQuest.giver};
    // The giver is staged as the only record, and EndStoryStage closes the stage at the end.
    const int stage = StageStoryRecords(giver, 1);
    StartSound(12, nullptr, 0);
    MarkZukanSeen(kGiverTemplate, gStoryQuest.giver.templ.appearance);
    // The stage stands from the director's first frame: the stranger is on
    // it before his words find their place.
    WaitFrames(1);
    {
        MessageRequest request{};
        int done = 0;
        static const char kOffer[] =
            "光の世界の力を秘めし勇者よ。\r\n汝の旅の手助けとなるものを授けよう。\r\n汝の求めしは何れか？";
        // The offer uses the keep-open wait, so it stays up while the menu asks; clearing keepOpen
        // afterwards lets it close.
        InitMessageRequest(&request, GiverWindowLayout(), 0, MESSAGE_SIZE_AUTO, kOffer, MESSAGE_WAIT_KEEP_OPEN, 0, 1,
                           &done);
        ShowMessage(&request);
        const int choice = AskGiftChoice();
        request.keepOpen = 0;
        WaitFrames(1);
        static const char* const kAnswers[7] = {
            "己の力のみを信じる、それもまた汝の道なり。",   "力を求めし者、汝にこの剣を授けよう。",
            "魔を求めし者、汝にこの杖を授けよう。",         "闇を求めし者、汝にこの刃を授けよう。",
            "翼を求めし者、汝にこの装具を授けよう。",       "雅を求めし者、汝にこの衣を授けよう。",
            "猛を求めし者、汝にこの鎖を授けよう。",
        };
        // Key 9 maps to answer 0 and to no quest.
        const int quest = choice >= 1 && choice <= 6 ? choice : 0;
        Say(kAnswers[quest]);
        int given = 0;
        if (quest != 0) {
            given = GiveStoryItem(3, 1, 0, kQuestItems[quest]);
            // When the gift fails, the answer-0 line follows, and ApplyGiftChoice then closes the
            // quest.
            if (!given) Say(kAnswers[0]);
        }
        ApplyGiftChoice(quest, given);
    }
    EndStoryStage(stage);
}

// --- The quest items --------------------------------------------------------------

void NotifyQuestItemEquip(int partySlot, int32_t item) {
    if (!IsStoryQuestRunning()) return;
    const uint32_t member = GetPartyMember(partySlot);
    // Empty party slots are ignored; the member value is used as the roster index.
    if (member == kPartySlotEmpty) return;
    const int index = static_cast<int>(member);
    const int number = ItemNumberOf(item);
    StoryQuest& q = gStoryQuest;
    // Each type watches its own item number; type 1 has no case and is not tracked here. Type 2
    // also grants the spell and resets the counters, and type 3 skips the excluded roster indices.
    switch (q.type) {
    case 2:
        if (number != 461) return;
        SetRosterSpellSlot1(index, kSpiritSpell);
        ResetSpiritCounters();
        q.q2Member = index;
        break;
    case 3:
        if (number == 460 && !IsExcludedMember(index)) q.q3Member = index;
        break;
    case 4:
        if (number == 464) q.q4Member = index;
        break;
    case 5:
        if (number == 478) q.q5Member = index;
        break;
    case 6:
        if (number == 479) q.q6Member = index;
        break;
    default: break;
    }
}

void NotifyQuestEquipChange(CharaRecord* rec, int32_t item) {
    if (!IsStoryQuestRunning()) return;
    const int index = RosterIndexOf(rec);
    const int number = ItemNumberOf(item);
    StoryQuest& q = gStoryQuest;
    switch (q.type) {
    case 2:
        // Type 2 reacts only to the quest's own instance, found through GetQuestItemId. The spell
        // is removed only for a roster record, but the counters and holder are reset either way.
        if (number != 461 || item != GetQuestItemId(461)) return;
        if (index >= 0) TakeRosterSpellSlot1(index);
        ResetSpiritCounters();
        q.q2Member = kNoQuestMember;
        break;
    case 3:
        if (number == 460) q.q3Member = kNoQuestMember;
        break;
    case 4:
        if (number == 464) q.q4Member = kNoQuestMember;
        break;
    case 5:
        // Type 5 clears to kNoFairyMember instead of kNoQuestMember.
        if (number == 478) q.q5Member = kNoFairyMember;
        break;
    case 6:
        if (number == 479) {
            q.q6Member = kNoQuestMember;
            q.q6Wildness = 0;
        }
        break;
    default: break;
    }
}

namespace {

void FollowSpiritStaff(CharaRecord* rec, bool swapped) {
    // Acts only for a running type 2 quest and a record whose type is not 244.
    if (!IsStoryQuestRunning() || gStoryQuest.type != 2 || !rec || rec->templ.type == 244) return;
    const int index = RosterIndexOf(rec);
    if (index < 0) return;
    // The spell follows the item between equip slots 0 and 1: in 0 only it is granted, in 1 only
    // it is removed, and in both or neither nothing changes. Moving into slot 0 resets the
    // counters only on a swap.
    const bool inHand = ItemNumberOf(rec->equip[0]) == 461;
    const bool spare = ItemNumberOf(rec->equip[1]) == 461;
    if (inHand && !spare) {
        SetRosterSpellSlot1(index, kSpiritSpell);
        if (swapped) ResetSpiritCounters();
    } else if (!inHand && spare) {
        TakeRosterSpellSlot1(index);
        ResetSpiritCounters();
    }
}

}  // namespace

void StoryWeaponSwapHook(CharaRecord* rec) { FollowSpiritStaff(rec, true); }
void StoryWeaponRestoreHook(CharaRecord* rec) { FollowSpiritStaff(rec, false); }

int32_t ReclaimQuestItem(CharaRecord* rec) {
    // Refused when the quest is not open or the bag holds more than 98.
    if (!QuestOpen() || BeginBagList() > kBagFull - 1) return -1;
    const int index = RosterIndexOf(rec);
    if (index < 0) return -1;
    StoryQuest& q = gStoryQuest;
    const int number = q.type >= 1 && q.type <= 6 ? kQuestItems[q.type] : -1;
    int slot = -1;
    // Types 1-3 look in equip slot 0, then 1; types 4 and 6 look in slot 4, and type 5 in slot 2.
    // The slot must hold the type's quest item.
    switch (q.type) {
    case 1:
    case 2:
    case 3:
        if (IsWeaponInstanceOf(rec->equip[0], number)) slot = 0;
        else if (IsWeaponInstanceOf(rec->equip[1], number)) slot = 1;
        break;
    case 4:
    case 6: slot = 4; break;
    case 5: slot = 2; break;
    default: return -1;
    }
    if (slot < 0 || !IsWeaponInstanceOf(rec->equip[slot], number)) return -1;
    const int32_t id = TakeRosterSlot(index, SLOT_WEAPON1 + slot);
    if (id < 0) return -1;
    AddBagItem(id);
    // The type's holder is cleared, and type 2 also loses the spell.
    switch (q.type) {
    case 1: q.q1Member = kNoQuestMember; break;
    case 2:
        q.q2Member = kNoQuestMember;
        TakeRosterSpellSlot1(index);
        break;
    case 3: q.q3Member = kNoQuestMember; break;
    case 4: q.q4Member = kNoQuestMember; break;
    case 5: q.q5Member = kNoFairyMember; break;
    case 6: q.q6Member = kNoQuestMember; break;
    default: break;
    }
    return id;
}

void TakeQuestItems(int rosterIndex, int questType) {
    CharaRecord* rec = GetRosterChara(rosterIndex);
    if (!rec) return;
    bool declined = false;
    // release takes the slot's item. For type 3, or after room has been refused once, it goes to a
    // town; otherwise the bag is tried, with context 7 for type 1 and 1 for the rest.
    auto release = [&](int kind) {
        const int32_t id = TakeRosterSlot(rosterIndex, kind);
        if (id < 0) return;
        if (questType == 3 || declined) {
            ReturnItemToTown(id);
            return;
        }
        // Once room is refused, declined stays true, so later items go to a town without asking
        // again.
        if (!MakeRoomForRewardItems(questType == 1 ? 7 : 1, 0)) {
            declined = true;
            ReturnItemToTown(id);
            return;
        }
        AddBagItem(id);
    };
    // Equipment the record may no longer equip is released.
    for (int k = 0; k < kEquipSlotCount; ++k) {
        const int32_t id = rec->equip[k];
        if (id < 0) continue;
        if (!CanEquipItem(rec, id)) release(SLOT_WEAPON1 + k);
    }
    // Spells need the form's spell class, scrolls and tools its scroll class.
    // The spell slots hold spell numbers, not item instances: a spell the
    // form may not cast is forgotten, never handed to the bag or a town.
    const bool spells = CharaHasClassFlag(rec, CLASS_FLAG_SPELLS, 0) != 0;
    const bool scrolls = CharaHasClassFlag(rec, CLASS_FLAG_SCROLLS, 0) != 0;
    if (!spells)
        for (int kind = SLOT_SPELL1; kind <= SLOT_SPELL3; ++kind) TakeRosterSlot(rosterIndex, kind);
    for (int kind = SLOT_SCROLL1; kind <= SLOT_SCROLL5; ++kind)
        if (GetRosterSlot(rosterIndex, kind) >= 0 && !scrolls) release(kind);
    for (int kind = SLOT_TOOL1; kind <= SLOT_TOOL8; ++kind)
        if (GetRosterSlot(rosterIndex, kind) >= 0 && !scrolls) release(kind);
}

int HasFixedWeapon(int partySlot) {
    CharaRecord* rec = nullptr;
    // An empty party slot or a missing record has no fixed weapon.
    if (TryGetPartyChara(partySlot, &rec) == kPartySlotEmpty || !rec) return 0;
    return IsCharaType243(rec) || IsCharaType244(rec) || IsCharaType245(rec) ? 1 : 0;
}

int RefuseWeaponChange(int partySlot) {
    // The notice is shown, and 1 returned, only for types 243-245.
    if (!HasFixedWeapon(partySlot)) return 0;
    ShowPromptNotice("武器１の変更はできません！");
    return 1;
}

// --- Queries --------------------------------------------------------------------

int IsUndeadForm(int rosterIndex) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    // A missing record counts as neither form.
    return rec && (rec->templ.type == 245 || rec->templ.type == 380) ? 1 : 0;
}

int IsBeastForm(int rosterIndex) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    return rec && rec->templ.type == 382 ? 1 : 0;
}

// Looks up the instance of this number through its row kind in table 1.
int32_t GetQuestItemId(int number) { return FindItemInstance(GetItemRowKind(number, 1), number); }
