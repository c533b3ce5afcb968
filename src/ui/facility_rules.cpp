/*
 * Prices the current town's facilities, reads names, kinds and prices from the weapon and item
 * tables, fills item-use menu labels, and scales and shares out experience awards. The inn,
 * delivery and cure fees multiply a factor taken from the town's level; these fees, the fortune
 * fee and item prices double while IsTownPriceRaised reports the town's prices raised.
 * ShareExperience scales an award once through ScaleExperienceAward and shows it. It then hands
 * each filled party slot its MemberExpShare of the scaled sum and runs the level-up scene again
 * each time the member's experience still reaches the next level.
 */
#include "ui/facility_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "events/event_queries.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/slot_directory.h"
#include "platform/task.h"
#include "ui/clamped_math.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/place_records.h"

namespace {

// The bit of the save slot's option bits that doubles each experience award in
// ScaleExperienceAward.
constexpr int kDoubleAwardBit = 0x4;
// Passed as the last argument of OpenPromptWindow when the award message is shown.
constexpr int kAwardPromptTextX = 64;

// (L + 1) as a byte, L the level of the current town (0 without one).
uint32_t TownLevelFactor() {
    const TownRecord* town = GetTownRecord(gFieldState.townIndex);
    const int level = town ? static_cast<int>(town->level) : 0;
    // The sum is cut to a byte: a town of level 2 gives 3, a level of 255 gives 0.
    return static_cast<uint8_t>(level + 1);
}

bool PricesRaised() { return IsTownPriceRaised(gFieldState.townIndex) != 0; }

// Null when the current player or save slot lies outside the directory; otherwise the entry at
// player * kSlotsPerPlayer + slot.
const SlotDirEntry* CurrentSlotEntry() {
    const int player = gGame.player;
    const int slot = gGame.saveSlot;
    if (player < 0 || player >= kPlayerCount || slot < 0 || slot >= kSlotsPerPlayer) return nullptr;
    return &gSlotDirectory[player * kSlotsPerPlayer + slot];
}

// Indexed by an item's useVerb minus one, for useVerb 1 to 9.
const char* const kUseVerbs[9] = {"唱える", "鳴らす", "使う", "飲む", "歌う", "泣く", "踊る", "まく", "広げる"};
const char* const kToolLabels[8] = {"道具１", "道具２", "道具３", "道具４", "道具５", "道具６", "道具７", "道具８"};
const char* const kSpellLabels[8] = {"呪文１", "呪文２", "呪文３", "巻物１", "巻物２", "巻物３", "巻物４", "巻物５"};

// True only for a filled party slot whose equipment counts at least one effect 18.
bool HoldsShareItem(int slot) {
    CharaRecord* rec = nullptr;
    return TryGetPartyChara(slot, &rec) != kPartySlotEmpty && rec && CountEquipEffect18(rec) > 0;
}

// Runs the level-up scene for the member and waits until it is over.
void RunLevelUp(int slot) {
    // The request lives on this stack and the task writes done into it, so the function returns
    // only after done is set; if StartLevelUpTask fails the member gets no scene and the caller's
    // loop ends on its unchanged level.
    LevelUpRequest request{};
    request.partySlot = slot;
    if (!StartLevelUpTask(&request)) return;
    while (!request.done) WaitFrames(1);
}

}  // namespace

// One percent of the party's gold, less 0.002 percent per point of the leader's charm: 10000 gold
// and charm 50 give 10000 * 0.009 = 90. Charm 500 or more gives 0; without a leader in slot 0 the
// charm counts as 0.
uint32_t GetFortuneFee() {
    CharaRecord* leader = nullptr;
    const int charm = TryGetPartyChara(0, &leader) != kPartySlotEmpty && leader ? leader->effStats[STAT_CHARM] : 0;
    const double fee = static_cast<double>(static_cast<uint32_t>(gParty.gold)) * (0.01 - 0.00002 * charm);
    const uint32_t base = fee > 0 ? static_cast<uint32_t>(fee) : 0;
    return PricesRaised() ? base * 2 : base;
}

// Factor times member count times 5, or 10 while raised: a level 2 town and four members give 3 *
// 4 * 5 = 60.
uint32_t GetInnStayPrice() {
    return TownLevelFactor() * static_cast<uint32_t>(CountPartyMembers()) * (PricesRaised() ? 10u : 5u);
}

uint32_t GetDeliveryFee() { return TownLevelFactor() * (PricesRaised() ? 60u : 30u); }

// Example: kind 3 in a town of level 0 costs 1 * 5 = 5, and 10 while prices are raised.
uint32_t GetCurePrice(int kind) {
    const uint32_t factor = kind == 1 ? 2u : kind == 2 ? 3u : kind == 3 ? 5u : static_cast<uint32_t>(kind);
    const uint32_t price = TownLevelFactor() * factor;
    return PricesRaised() ? price * 2 : price;
}

const char* GetStockItemName(int number, int kind) {
    // One buffer serves every call: the next call overwrites the name, so callers copy it before
    // asking again.
    static char name[20];
    if (kind == 1) {
        WeaponRecord r{};
        GetWeaponRecord(&r, number);
        std::memcpy(name, r.name, sizeof r.name);
    } else {
        ItemRecord r{};
        GetItemRecord(&r, number);
        std::memcpy(name, r.name, sizeof r.name);
    }
    // Forces a terminator even when the record's name fills its whole field.
    name[sizeof name - 1] = '\0';
    return name;
}

// Weapon types 20, 21 and 22 become armour, shield and gear, 23 and above 255, anything lower a
// weapon; item entries are scrolls only when their scroll field is 1.
int GetItemRowKind(int number, int kind) {
    if (kind == 1) {
        WeaponRecord r{};
        GetWeaponRecord(&r, number);
        if (r.type == 20) return ITEM_KIND_ARMOUR;
        if (r.type == 21) return ITEM_KIND_SHIELD;
        if (r.type == 22) return ITEM_KIND_GEAR;
        if (r.type >= 23) return 255;
        return ITEM_KIND_WEAPON;
    }
    ItemRecord r{};
    GetItemRecord(&r, number);
    return r.scroll == 1 ? ITEM_KIND_SCROLL : ITEM_KIND_ITEM;
}

int32_t GetItemValue(int kind, int number) {
    // Worked in 64 bits so the tenfold bundle and the doubling cannot wrap before the clamp; a
    // negative price returns 0. Example: a bundle priced 300000000 in a raised town reaches
    // 6000000000 and returns 2147483647.
    int64_t value = 0;
    if (kind == 1) {
        WeaponRecord r{};
        GetWeaponRecord(&r, number);
        value = static_cast<int32_t>(r.price);
    } else {
        ItemRecord r{};
        GetItemRecord(&r, number);
        value = static_cast<int64_t>(static_cast<int32_t>(r.price)) * (kind == 4 ? 10 : 1);
    }
    if (PricesRaised()) value *= 2;
    // The price column holds a signed number: a value beyond it stays there.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, 0x7FFFFFFF));
}

void GetItemKindLabel(int slotKind, int number, int mode, const char* labels[kUseMenuLabelCount]) {
    const char* verb = "使う";
    if (number == -1) {
        verb = mode == 0 ? "使う" : "唱える";
    } else {
        ItemRecord r{};
        GetItemRecord(&r, number);
        // A useVerb outside 1 to 9 leaves the verb empty.
        verb = r.useVerb >= 1 && r.useVerb <= 9 ? kUseVerbs[r.useVerb - 1] : "";
    }
    labels[0] = verb;
    const char* const* slots = mode == 0 ? nullptr : slotKind == 2 ? kSpellLabels : kToolLabels;
    for (int i = 0; i < 8; ++i) labels[1 + i] = slots ? slots[i] : "";
    labels[9] = "戻る";
}

// A script may hand out any amount: a scaled award too large for the
// counter stays at its largest value instead of wrapping round.
static uint32_t SaturatedAward(double v) {
    // The negated test also sends NaN to 0.
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<uint32_t>(v);
}

// With k share holders among n members: k 0 gives each the rounded-up a / n (100 among 3 gives
// 34). With a 100, n 4, k 1: x is 50, the holder takes 50 and each of the 3 others 50 / 3 + 1 =
// 17. A non-holder gets 0 when every member holds the item. The result grows by one percent per
// point of effect 17.
uint32_t MemberExpShare(int m, uint32_t a) {
    const int n = CountPartyMembers();
    if (n <= 0) return 0;
    int k = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (HoldsShareItem(slot)) ++k;
    uint32_t s = 0;
    if (k == 0) {
        s = a / static_cast<uint32_t>(n) + (a % static_cast<uint32_t>(n) != 0 ? 1 : 0);
    } else {
        const uint32_t x = a / static_cast<uint32_t>(k + 1);
        if (HoldsShareItem(m)) {
            s = x;
        } else if (n > k) {
            const auto others = static_cast<uint32_t>(n - k);
            // The remainder is that of the whole award, not of x.
            s = x / others + (a % others != 0 ? 1 : 0);
        }
    }
    CharaRecord* rec = nullptr;
    const uint16_t bonus = TryGetPartyChara(m, &rec) != kPartySlotEmpty && rec ? SumEquipEffect17(rec) : 0;
    return SaturatedAward((1.0 + 0.01 * bonus) * s);
}

// Difficulty 1 doubles, difficulty 3 halves and drops the fraction (101 becomes 50), then the
// option bit may double again; 3000000000 at difficulty 1 saturates to 4294967295.
uint32_t ScaleExperienceAward(uint32_t a) {
    const int difficulty = CurrentSlotDifficulty();
    double g = a;
    if (difficulty == 1) g = static_cast<double>(a) * 2;
    if (difficulty == 3) g = static_cast<uint32_t>(static_cast<double>(a) * 0.5);
    const SlotDirEntry* entry = CurrentSlotEntry();
    if (entry && (entry->optionBits & kDoubleAwardBit)) g *= 2;
    return SaturatedAward(g);
}

void ShareExperience(uint32_t a, int show) {
    // A zero award shows nothing and changes no one.
    if (a == 0) return;
    // Every share is taken from the scaled g, and g is also the number shown.
    const uint32_t g = ScaleExperienceAward(a);
    if (show) {
        // The name is roster entry 0's; without one the text starts with an empty name, and 達 is
        // added when more than one member is in the party.
        const CharaRecord* hero = GetRosterChara(0);
        char name[kCharaNameSize + 1] = {};
        if (hero) std::memcpy(name, hero->personalName, kCharaNameSize);
        char text[128];
        std::snprintf(text, sizeof text, "%s%sは%uの経験値を得た。", name, CountPartyMembers() > 1 ? "達" : "", g);
        OpenPromptWindow(text, kPromptLow, kAwardPromptTextX);
        WaitForConfirm(GetMessageWaitFrames(), PROMPT_WINDOW, 0, nullptr);
        ClosePromptWindow();
    }
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) continue;
        const uint32_t e = MemberExpShare(slot, g);
        // The stored exp is signed but read as unsigned, so sums past 2147483647 keep counting up
        // to the 0xFFFFFFFF cap.
        uint32_t exp = static_cast<uint32_t>(static_cast<int32_t>(rec->exp));
        AddClampU32(&exp, e, 0xFFFFFFFFu);
        rec->exp = static_cast<int32_t>(exp);
        // The cap is tested on every pass: a member at level 30 never loops,
        // and a level-up that left the next level where it was ends the loop.
        while (static_cast<uint32_t>(static_cast<int32_t>(rec->exp)) >=
                   static_cast<uint32_t>(static_cast<int32_t>(rec->expNext)) &&
               rec->templ.level < kExpLevelCap) {
            const int32_t before = rec->expNext;
            const int levelBefore = rec->templ.level;
            // RunLevelUp waits frame by frame, so each level reached plays its own scene before
            // the test runs again.
            RunLevelUp(slot);
            if (rec->expNext == before && rec->templ.level == levelBefore) break;
        }
    }
}
