// The rules the game and the new-game distribution rely on in the generated
// Weapon.dat and item.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/item_tables.h"
#include "gamedata/unique_weapons.h"
#include "gendata/item_data.h"
#include "platform/cp932.h"
#include "platform/path_resolver.h"
#include "support/test_support.h"

namespace {

const std::vector<WeaponRecord>& Weapons() {
    static const std::vector<WeaponRecord> table = BuildWeaponTable();
    return table;
}

const std::vector<ItemRecord>& Items() {
    static const std::vector<ItemRecord> table = BuildItemTable();
    return table;
}

// Equipment group of a weapon type, as the distribution counts them.
int GroupOf(int type) { return type < 20 ? 1 : type - 18; }

bool IsFullWidthText(std::string_view text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); i += 2)
        if (!IsCp932LeadByte(static_cast<uint8_t>(text[i])) || i + 1 >= text.size()) return false;
    return true;
}

// Lines of full-width text parted by CR LF (the description laid out for
// the detail panel).
bool IsFullWidthLines(std::string_view text) {
    for (;;) {
        const size_t at = text.find("\r\n");
        if (!IsFullWidthText(text.substr(0, at))) return false;
        if (at == std::string_view::npos) return true;
        text.remove_prefix(at + 2);
    }
}

template <typename Record>
void ExpectNamedAndDescribed(const std::vector<Record>& table, const char* what) {
    std::set<std::string_view> names;
    for (size_t n = 0; n < table.size(); ++n) {
        const Record& r = table[n];
        SCOPED_TRACE(std::string(what) + " " + std::to_string(n));
        EXPECT_EQ(r.number, n);
        std::string_view name = Cp932FieldText(r.name, sizeof r.name);
        std::string_view text = Cp932FieldText(r.description, sizeof r.description);
        EXPECT_LT(name.size(), sizeof r.name);  // NUL-ended within the field
        EXPECT_TRUE(IsFullWidthText(name)) << Cp932ToUtf8(name);
        EXPECT_TRUE(IsFullWidthLines(text)) << Cp932ToUtf8(text);
        EXPECT_TRUE(text.ends_with("。")) << Cp932ToUtf8(text);
        EXPECT_TRUE(names.insert(name).second) << "name used twice: " << Cp932ToUtf8(name);
    }
}

TEST(GeneratedItemTables, RecordsAreNumberedAndNamedInFullWidthJapanese) {
    ASSERT_EQ(Weapons().size(), size_t{kWeaponCount});
    ASSERT_EQ(Items().size(), size_t{kItemCount});
    ExpectNamedAndDescribed(Weapons(), "weapon");
    ExpectNamedAndDescribed(Items(), "item");
}

TEST(GeneratedItemTables, WrittenFilesAreTheExactImagesAndLoad) {
    std::vector<uint8_t> weaponDat = EncodeWeaponDat(BuildWeaponTable());
    std::vector<uint8_t> itemDat = EncodeItemDat(BuildItemTable());
    ASSERT_EQ(weaponDat.size(), 88000u);
    ASSERT_EQ(itemDat.size(), 70400u);
    EXPECT_EQ(weaponDat, EncodeWeaponDat(Weapons()));  // the same every time
    EXPECT_EQ(itemDat, EncodeItemDat(Items()));

    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    std::string error;
    ASSERT_TRUE(WriteItemTables(dir.Path(), &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir / "Data/Weapon.dat"), weaponDat);
    EXPECT_EQ(ReadFileBytes(dir / "Data/item.dat"), itemDat);

    ScopedGameRoot root(dir.Path());
    LoadItemTables();
    WeaponRecord sword;
    ItemRecord relic;
    EXPECT_EQ(GetWeaponRecord(&sword, 462), 1);
    EXPECT_EQ(Cp932FieldText(sword.name, sizeof sword.name), "セントクレイモアー");
    EXPECT_EQ(GetItemRecord(&relic, 284), 1);
    EXPECT_EQ(Cp932FieldText(relic.name, sizeof relic.name), Cp932FieldText(Items()[284].name, 19));
    FreeItemTables();
}

TEST(GeneratedWeaponTable, TypesAndLevelsSpreadOverTheTable) {
    std::map<int, int> perLevel;
    std::set<int> types;
    for (const WeaponRecord& w : Weapons()) {
        ASSERT_LE(w.type, WEAPON_TYPE_GEAR) << w.number;
        ASSERT_GE(w.level, 1) << w.number;  // the level divides the requirement margin
        ASSERT_LE(w.level, 24) << w.number;
        ++perLevel[w.level];
        types.insert(w.type);
    }
    EXPECT_EQ(types.size(), size_t{WEAPON_TYPE_COUNT});
    for (int level = 1; level <= 24; ++level) {
        EXPECT_GE(perLevel[level], 15) << "level " << level;
        EXPECT_LE(perLevel[level], 27) << "level " << level;
    }
    for (int boomerang : {69, 127, 152}) EXPECT_EQ(Weapons()[boomerang].type, WEAPON_TYPE_BOOMERANG);
}

TEST(GeneratedWeaponTable, SpecialPiecesHaveTheirGroupsAndAreNeverCollectedTwice) {
    for (uint16_t n : kSpecialWeapons) EXPECT_LT(Weapons()[n].type, WEAPON_TYPE_ARMOUR) << n;
    EXPECT_EQ(Weapons()[kSpecialArmour].type, WEAPON_TYPE_ARMOUR);
    EXPECT_EQ(Weapons()[kSpecialShield].type, WEAPON_TYPE_SHIELD);
    EXPECT_EQ(Weapons()[kSpecialGear].type, WEAPON_TYPE_GEAR);
    // The quest pieces: a sword, a staff, a blade and three pieces of gear.
    EXPECT_LT(Weapons()[460].type, WEAPON_TYPE_ARMOUR);
    EXPECT_EQ(Weapons()[461].type, WEAPON_TYPE_STAFF);
    EXPECT_EQ(Weapons()[462].type, WEAPON_TYPE_GREAT_SWORD);
    for (int gear : {464, 479, 480, 477}) EXPECT_EQ(Weapons()[gear].type, WEAPON_TYPE_GEAR) << gear;
    EXPECT_EQ(Weapons()[476].type, WEAPON_TYPE_ARMOUR);
    for (int n = 470; n <= 475; ++n) EXPECT_LT(Weapons()[n].type, WEAPON_TYPE_ARMOUR) << n;

    // Everything the new-game build creates by number must stay out of every
    // candidate filter, or a second copy could be handed out: either the
    // group's special table leaves it out, or it is unsellable (only the
    // unsellable filter takes it) above level 20 (which that filter never asks).
    std::vector<int> created = {452, 453, 454, 476, 477, 478, 479, 480, 464};
    for (int n = 455; n <= 475; ++n)
        if (n != 464) created.push_back(n);
    for (int n : created) {
        const WeaponRecord& w = Weapons()[n];
        bool special = IsSpecialEquipment(GroupOf(w.type), n);
        EXPECT_TRUE(special || (w.sale == SALE_NEVER && w.level > 20)) << n;
    }
}

TEST(GeneratedWeaponTable, FewUnsellablePiecesSoTheGroupPlacementEnds) {
    // The unsellable placement takes every candidate of a level pair when
    // there are at most 4 (group 1) or 2 (groups 2, 3); more could leave it
    // drawing for pieces that already exist.
    std::map<std::pair<int, int>, int> perPair;
    int unsellableGear = 0;
    for (const WeaponRecord& w : Weapons()) {
        if (w.sale != SALE_NEVER) continue;
        if (w.type == WEAPON_TYPE_GEAR) ++unsellableGear;
        else if (w.level <= 20) ++perPair[{GroupOf(w.type), (w.level - 1) / 2}];
    }
    for (const auto& [key, count] : perPair)
        EXPECT_LE(count, key.first == 1 ? 4 : 2) << "group " << key.first << " levels " << key.second * 2 + 1;
    EXPECT_LE(unsellableGear, 10);
    EXPECT_GT(unsellableGear, 0);
}

TEST(GeneratedWeaponTable, EnoughSellablePiecesForEveryDeepPlacementPass) {
    // Four passes over levels n..6, n..12, n..20, n..24, each placing up to n
    // sellable pieces that have no instance yet; a pass with more than n
    // candidates draws until n are new, so it needs n beyond what the passes
    // before it may have placed, with room for scenario pieces made earlier.
    const std::pair<int, int> groups[] = {{1, 10}, {2, 6}, {3, 5}, {4, 5}};
    for (auto [group, n] : groups) {
        int pass = 0;
        for (int hi : {6, 12, 20, 24}) {
            int candidates = 0;
            for (const WeaponRecord& w : Weapons())
                if (GroupOf(w.type) == group && w.sale != SALE_NEVER && w.level >= n && w.level <= hi &&
                    !IsSpecialEquipment(group, w.number))
                    ++candidates;
            EXPECT_TRUE(candidates <= n || candidates >= (pass + 1) * n + 5)
                << "group " << group << " levels " << n << ".." << hi << ": " << candidates;
            ++pass;
        }
    }
}

TEST(GeneratedWeaponTable, FieldsStayInTheirCodesAndEveryCodeOccurs) {
    std::set<int> places, qualifications, genders, materials, elements, effectCodes, sales;
    bool bane = false, futile = false, noneAs255 = false;
    for (const WeaponRecord& w : Weapons()) {
        SCOPED_TRACE(w.number);
        EXPECT_LE(w.qualification, 7);
        EXPECT_LE(w.genderRule, 2);
        EXPECT_TRUE(w.statRequirement <= 9 || w.statRequirement == 255);
        for (uint8_t family : {w.baneFamily, w.futileFamily}) EXPECT_TRUE(family <= 16 || family == 255);
        EXPECT_LE(w.element, w.type == WEAPON_TYPE_ARMOUR || w.type == WEAPON_TYPE_SHIELD ? 4 : 3);
        EXPECT_LE(w.sale, 2);
        EXPECT_GT(w.price, 0);
        bool anyEffect = false;
        for (const WeaponEffect& e : w.effects) {
            EXPECT_LE(e.code, 36);
            if (!e.code) continue;
            anyEffect = true;
            effectCodes.insert(e.code);
            if (e.code == 24) {  // a built-in ward spell
                ASSERT_LT(e.value, kItemCount);
                int effect = Items()[e.value].effect;
                EXPECT_TRUE(effect == 39 || (effect >= 41 && effect <= 44)) << "spell " << e.value;
            }
        }
        // Effects that never apply anywhere would be dead data.
        if (anyEffect) {
            EXPECT_TRUE(w.effectPlace >= 1 && w.effectPlace <= 10);
        } else {
            EXPECT_EQ(w.effectPlace, 0);
        }
        // A spell-bearing weapon (material 7) releases a real battle spell;
        // no other weapon carries one.
        EXPECT_EQ(w.material == 7, w.spell != 0xFFFF);
        if (w.spell != 0xFFFF) {
            ASSERT_LT(w.spell, kItemCount);
            const ItemRecord& spell = Items()[w.spell];
            EXPECT_TRUE(spell.environment == 0 || spell.environment == 2) << "spell " << w.spell;
            EXPECT_TRUE(spell.target == 4 || spell.target == 5 || spell.secondTarget == 4) << "spell " << w.spell;
        }
        // Material 8 shoots magic: ranged, and pays MP through effect 27.
        if (w.material == 8) {
            EXPECT_TRUE(w.type >= WEAPON_TYPE_BOOMERANG && w.type <= WEAPON_TYPE_CROSSBOW);
            bool paysMp = false;
            for (const WeaponEffect& e : w.effects) paysMp |= e.code == 27 && e.value > 0;
            EXPECT_TRUE(paysMp);
        }
        places.insert(w.effectPlace);
        qualifications.insert(w.qualification);
        genders.insert(w.genderRule);
        materials.insert(w.material);
        elements.insert(w.element);
        sales.insert(w.sale);
        bane |= w.baneFamily >= 1 && w.baneFamily <= 16;
        futile |= w.futileFamily >= 1 && w.futileFamily <= 16;
        noneAs255 |= w.baneFamily == 255;
    }
    EXPECT_EQ(places.size(), 11u);         // 0 and every place 1-10
    EXPECT_EQ(qualifications.size(), 8u);  // kinds 0-7
    EXPECT_EQ(genders.size(), 3u);
    EXPECT_EQ(elements.size(), 5u);
    EXPECT_EQ(sales.size(), 3u);
    for (int material : {1, 2, 7, 8, 9, 10, 11}) EXPECT_TRUE(materials.count(material)) << material;
    for (int code : {3, 4, 9, 10, 11, 19, 22, 23, 24, 27, 29, 31, 35, 36}) EXPECT_TRUE(effectCodes.count(code)) << code;
    EXPECT_TRUE(bane && futile && noneAs255);
}

// The spell effect each action code stands for; 0xF0 covers the items the
// camp and the field handle by number (or nothing at all).
const std::map<int, std::set<int>>& EffectsOfActionCode() {
    static const std::map<int, std::set<int>> kTable = {
        {0x00, {45}}, {0x01, {45}}, {0x10, {46}}, {0x20, {47}}, {0x21, {49}}, {0x22, {48}}, {0x23, {49}},
        {0x24, {50}}, {0x30, {9}},  {0x40, {10}}, {0x50, {24}}, {0x51, {24}}, {0x52, {25}}, {0x53, {26}},
        {0x54, {19}}, {0x55, {28}}, {0x56, {27}}, {0x57, {29}}, {0x58, {30}}, {0x60, {42}}, {0x61, {41}},
        {0x62, {43}}, {0x70, {44}}, {0x71, {44}}, {0x80, {14}}, {0x81, {39}}, {0x82, {31}}, {0x83, {37}},
        {0x84, {35}}, {0x85, {33}}, {0x86, {14}}, {0x87, {39}}, {0x88, {31}}, {0x89, {37}}, {0x8A, {35}},
        {0x8B, {33}}, {0x8C, {15}}, {0x90, {34}}, {0x91, {36}}, {0x92, {38}}, {0x93, {34}}, {0x94, {36}},
        {0x95, {38}}, {0x96, {32}}, {0xA0, {2}},  {0xA1, {4}},  {0xA2, {6}},  {0xA3, {12}}, {0xA4, {8}},
        {0xA5, {13}}, {0xA6, {11}}, {0xB0, {1}},  {0xB1, {3}},  {0xB2, {5}},  {0xB3, {7}},  {0xB4, {73}},
        {0xB5, {11}}, {0xC0, {23}}, {0xC1, {21}}, {0xC2, {22}}, {0xC3, {20}}, {0xC4, {74}}, {0xC5, {72}},
        {0xD2, {71}}, {0xE0, {62}}, {0xF1, {17}}, {0xF2, {18}}, {0xF3, {40}}, {0xF4, {51}}, {0xF5, {52}},
        {0xF6, {54}}, {0xF7, {53}}, {0xF8, {55}}, {0xF9, {56}}, {0xFA, {57}}, {0xFB, {60}}, {0xFC, {58}},
        {0xFD, {59}}, {0xFE, {61}}, {0xF0, {0, 16, 63, 64, 65, 66, 67, 72}},
    };
    return kTable;
}

TEST(GeneratedItemTable, EveryEffectAgreesWithTheActionCodeOfItsNumber) {
    for (const ItemRecord& r : Items()) {
        const int code = ItemActionCodeOfNumber(r.number);
        auto found = EffectsOfActionCode().find(code);
        ASSERT_NE(found, EffectsOfActionCode().end()) << "item " << r.number << " code " << code;
        EXPECT_TRUE(found->second.count(r.effect)) << "item " << r.number << " code " << code << " effect " << +r.effect;
    }
}

TEST(GeneratedItemTable, FieldsStayInTheirCodesAndFormulasNeverDivideByZero) {
    for (const ItemRecord& r : Items()) {
        SCOPED_TRACE(r.number);
        // Duration bases and draws modulo the power need 1 or more.
        EXPECT_GE(r.level, 1);
        EXPECT_GE(r.power, 1);
        EXPECT_LE(r.effect, 74);
        EXPECT_LE(r.environment, 6);
        EXPECT_LE(r.useVerb, 9);
        EXPECT_LE(r.target, 6);
        EXPECT_LE(r.secondTarget, 6);
        EXPECT_LE(r.costKind, 2);
        EXPECT_LE(r.duration, 4);
        EXPECT_LE(r.qualification, 2);
        EXPECT_LE(r.scroll, 1);
        EXPECT_LE(r.icon, 7);
        EXPECT_LE(r.sale, 2);
        EXPECT_GT(r.price, 0);
        if (r.costKind) {
            EXPECT_GT(r.cost, 0);
        }
        if (r.scroll) {
            EXPECT_GT(r.uses, 0);  // a scroll is spent by reading it
        }
        // The damage draw is modulo 4b/5 with b from (intelligence / 2 + power) / 5 + 1.
        int category = ItemActionCodeOfNumber(r.number) & 0xF0;
        if ((category == 0xA0 || category == 0xB0) && r.effect != 11 && r.effect != 12) {
            EXPECT_GE(r.power, 5);
        }
    }
}

TEST(GeneratedItemTable, StoryAndFixedItemsHaveFittingKinds) {
    auto item = [](int n) -> const ItemRecord& { return Items()[n]; };
    // Scrolls: the three the bag may start with and the last dungeon's.
    for (int n : {219, 222, 223, 254}) EXPECT_EQ(item(n).scroll, 1) << n;
    std::vector<int> tools = {220, 228, 233, 248, 262, 289, 324, 325};
    for (int n = 255; n <= 287; ++n) tools.push_back(n);
    for (int n = 290; n <= 323; ++n) tools.push_back(n);
    for (int n : tools) EXPECT_EQ(item(n).scroll, 0) << n;
    for (int n : {228, 233, 248}) EXPECT_EQ(item(n).useVerb, 4) << n;  // drunk from the last dungeon's chests
    EXPECT_EQ(item(293).useVerb, 2);  // the golden bell rings

    // Created at a new game without a place: sellable, or the unsellable
    // pass would place a second copy in a magic house. The relics too: one
    // placed at the start would decide the ending before the journey.
    std::vector<int> unplaced = {279, 293, 277, 275, 276, 273, 271, 272, 274, 262, 290, 291, 292};
    for (int n = 263; n <= 270; ++n) unplaced.push_back(n);
    for (int n = 294; n <= 323; ++n) unplaced.push_back(n);
    for (int n = 280; n <= 284; ++n) unplaced.push_back(n);
    for (int n : unplaced) EXPECT_NE(item(n).sale, SALE_NEVER) << n;
    // Shop goods are sold.
    for (int n = 255; n <= 261; ++n) EXPECT_NE(item(n).sale, SALE_NEVER) << n;
    // The ones the events hand out, and which that pass skips, cannot be sold.
    for (int n : {285, 286, 287, 324, 325}) EXPECT_EQ(item(n).sale, SALE_NEVER) << n;

    // Two spirit spells of 57-60 are drawn until two new ones are placed.
    int sellableSpirits = 0;
    for (int n = 57; n <= 60; ++n) sellableSpirits += item(n).sale != SALE_NEVER;
    EXPECT_GE(sellableSpirits, 2);
    // The random loot draws among the sellable records 0-253.
    int loot = 0;
    for (int n = 0; n <= 253; ++n) loot += item(n).sale == SALE_RETURNS;
    EXPECT_GT(loot, 20);
    // Spells that are cast by number (slots, the random spell, the spirits'
    // spell) are castable spells usable in battle.
    for (int n : {94, 95, 96, 105, 106, 107, 121, 122, 123, 137, 138, 139, 153, 154, 155, 169, 170, 171, 177, 178,
                  179, 289, 57, 58, 59, 60}) {
        EXPECT_EQ(item(n).scroll, 0) << n;
        EXPECT_EQ(item(n).useVerb, 1) << n;
        EXPECT_EQ(item(n).environment % 2, 0) << n;  // 0, 2, 4, 6: usable in a battle
    }
}

// The pieces the first town's stranger gives (and the sword his training
// makes): a hero below a piece's level counts a third of its values, rounded
// up. A new hero of level 1 gets from each about what a good piece the shops
// sell at the first levels gives, not a tenfold attack that makes every
// later fight a walk-over.
TEST(GeneratedWeaponTable, TheStrangersGiftsAreWorthAGoodPieceOfTheFirstLevelsToANewHero) {
    auto third = [](int value) { return (value + 2) / 3; };
    auto isArmour = [](const WeaponRecord& w) { return w.type >= 20 && w.type <= 22; };
    // The best attack and defence of what the shops sell at levels 1-4, of
    // weapons and of armour apart.
    int bestAttack = 0, bestDefence = 0;
    for (const WeaponRecord& w : Weapons())
        if (w.sale != SALE_NEVER && w.level >= 1 && w.level <= 4) {
            if (isArmour(w)) bestDefence = std::max<int>(bestDefence, w.defence);
            else bestAttack = std::max<int>(bestAttack, w.attack);
        }
    ASSERT_GT(bestAttack, 0);
    ASSERT_GT(bestDefence, 0);
    for (int n : {460, 461, 462, 463, 464, 478, 479}) {
        const WeaponRecord& w = Weapons()[static_cast<size_t>(n)];
        ASSERT_EQ(w.number, n);
        EXPECT_GT(w.level, 1) << n;
        if (isArmour(w)) {
            EXPECT_GT(third(w.defence), 0) << n;
            EXPECT_LE(third(w.defence), bestDefence) << n;
        } else {
            EXPECT_GT(third(w.attack), 0) << n;
            EXPECT_LE(third(w.attack), bestAttack) << n;
        }
    }
}

}  // namespace
