// The rules of the generated Chara.dat that the game's code relies on.
#include "gendata/chara_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gendata/item_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "support/test_support.h"

namespace {

const std::vector<CharaTemplate>& Templates() {
    static const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    return templates;
}

const CharaTemplate& T(int type) { return Templates().at(type); }

// The number of two-byte characters of a name; -1 when it holds anything
// else (a one-byte character, a torn pair, no NUL inside the field).
int FullWidthLength(const char* field, size_t width) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(field);
    size_t i = 0;
    int count = 0;
    while (i < width && bytes[i]) {
        if (!IsCp932LeadByte(bytes[i]) || i + 1 >= width || bytes[i + 1] < 0x40) return -1;
        i += 2;
        ++count;
    }
    return i < width ? count : -1;
}

std::string Name(const CharaTemplate& t) { return Cp932ToUtf8(Cp932FieldText(t.name, sizeof t.name)); }

bool IsMonster(const CharaTemplate& t) { return t.traits & TRAIT_MONSTER; }

// The generated Chara.dat written into a game root of its own and loaded as
// the game's table, for as long as the object lives.
class LoadedCharaTable {
public:
    LoadedCharaTable() : written_(Write(dir_)), root_(dir_.Path()), loaded_(written_ && LoadCharaTemplates() == 1) {}
    ~LoadedCharaTable() { FreeCharaTemplates(); }
    LoadedCharaTable(const LoadedCharaTable&) = delete;
    LoadedCharaTable& operator=(const LoadedCharaTable&) = delete;
    bool Ready() const { return loaded_; }

private:
    static bool Write(const TempDir& dir) {
        std::filesystem::create_directories(dir / "Data");
        std::string error;
        const bool written = WriteCharaData(dir.Path(), &error);
        EXPECT_TRUE(written) << error;
        return written;
    }

    TempDir dir_;
    bool written_;
    ScopedGameRoot root_;
    bool loaded_;
};

const int kDanaTypes[] = {213, 237, 238, 239, 240, 241, 242, 247, 248, 268, 352, 353, 383, 384, 385, 386};
const int kTownAdventurerTypes[] = {7,   25,  27,  32,  35,  54,  83,  88,  109, 119, 123,
                                    124, 125, 129, 132, 149, 164, 197, 206, 255, 256, 257,
                                    258, 261, 265, 266, 275, 276, 278, 281, 283, 213};

TEST(CharaDataGenerator, FourHundredNamedKindsInTypeOrderAndAStableImage) {
    const auto& templates = Templates();
    ASSERT_EQ(templates.size(), size_t(kCharaTemplateCount));
    for (int type = 0; type < kCharaTemplateCount; ++type) {
        const CharaTemplate& t = templates[type];
        EXPECT_EQ(t.type, type);
        const int length = FullWidthLength(t.name, sizeof t.name);
        EXPECT_GE(length, 1) << "type " << type << " needs a full-width name";
        EXPECT_LE(length, 9) << "type " << type;
    }
    const std::vector<uint8_t> image = EncodeCharaDat(templates);
    ASSERT_EQ(image.size(), kCharaDatSize);
    EXPECT_EQ(std::memcmp(image.data() + 237 * kCharaTemplateSize, &templates[237], kCharaTemplateSize), 0);
    EXPECT_EQ(EncodeCharaDat(BuildCharaTemplates()), image) << "the data must come out the same every time";
}

TEST(CharaDataGenerator, EveryFieldStaysInsideWhatTheRulesRead) {
    for (const CharaTemplate& t : Templates()) {
        SCOPED_TRACE("type " + std::to_string(t.type) + " " + Name(t));
        EXPECT_LE(t.gender, GENDER_FEMALE);
        EXPECT_LT(t.family, FAMILY_UNSET);
        EXPECT_LE(t.immunity, IMMUNITY_DRUNK);
        EXPECT_TRUE(t.speechKind == SPEECH_SPEAKS || t.speechKind == SPEECH_BABBLES);
        EXPECT_LE(t.moveKind, 1);
        EXPECT_LE(t.level, 30);
        EXPECT_LT(t.appearance, kCharaTemplateCount);
        // Creation draws modulo the level and stats stay below the cap at 30.
        EXPECT_GE(t.growth[STAT_KIND_MAX_HP], 1);
        for (uint8_t g : t.growth) EXPECT_LE(g, 30);
        // Rewards draw modulo the factors: whatever can be fought has them.
        EXPECT_GE(t.goldFactor, 1);
        EXPECT_GE(t.expFactor, 1);
        EXPECT_LE(t.chestChance, 100);
        EXPECT_LE(t.actionChance, 100);
        for (int k = 0; k < kStatKindCount; ++k) {
            EXPECT_LE(t.fixedStat[k], 1);
            if (t.fixedStat[k]) {
                EXPECT_GE(t.statValue[k], 1);
            }
        }
        EXPECT_LE(t.resistKind, 12);
        EXPECT_LE(t.weakKind, 12);
        if (t.resistKind == 12) {
            EXPECT_LT(t.resistType, kCharaTemplateCount);
        }
        if (t.weakKind == 12) {
            EXPECT_LT(t.weakType, kCharaTemplateCount);
        }
        EXPECT_TRUE(t.dislikedType == kNoCharaType || t.dislikedType < kCharaTemplateCount);
        for (int k = 0; k < kSpellSlotCount; ++k) {
            EXPECT_TRUE(t.spells[k] == kNoSpell || t.spells[k] < 400) << "spell " << k;
            if (t.evolvedSpell[k] != kNoSpell) {
                EXPECT_NE(t.spells[k], kNoSpell) << "only a spell the kind has evolves";
                EXPECT_LT(t.evolvedSpell[k], 400);
            }
        }
        if (t.actionChance) {
            EXPECT_NE(t.spells[0], kNoSpell) << "casts without a spell";
        }
        // A generated name is the kind name, a space and syllables up to nine
        // characters: at least two of them.
        if (t.randomName) {
            EXPECT_LE(FullWidthLength(t.name, sizeof t.name), 6) << "a name of one letter";
        }
        // Groups never bring a copy of a one-of-a-kind character.
        for (uint16_t follower : t.followerTypes) {
            if (follower == kNoCharaType) continue;
            ASSERT_LT(follower, kCharaTemplateCount);
            EXPECT_FALSE(IsUniqueCharaType(follower)) << "follower " << follower;
            EXPECT_TRUE(IsMonster(T(follower))) << "follower " << follower;
        }
        if (t.secondFlags & CHARA_FLAG2_CALLS_CREATURE) {
            ASSERT_LT(t.type + 1, kCharaTemplateCount);
            EXPECT_TRUE(IsMonster(T(t.type + 1)) && !IsUniqueCharaType(t.type + 1)) << "called creature";
        }
    }
}

TEST(CharaDataGenerator, SpellsAreSpellsOfTheGeneratedItemTable) {
    // Spell slots hold spell numbers: never a scroll or an item, and a spell
    // evolves into a stronger one of the same effect.
    const std::vector<ItemRecord> items = BuildItemTable();
    for (const CharaTemplate& t : Templates()) {
        for (int k = 0; k < kSpellSlotCount; ++k) {
            if (t.spells[k] == kNoSpell) continue;
            SCOPED_TRACE("type " + std::to_string(t.type) + " spell " + std::to_string(t.spells[k]));
            const ItemRecord& spell = items.at(t.spells[k]);
            EXPECT_NE(spell.effect, 0);
            EXPECT_EQ(spell.scroll, 0);
            EXPECT_EQ(spell.useVerb, 1);
            if (t.evolvedSpell[k] == kNoSpell) continue;
            const ItemRecord& evolved = items.at(t.evolvedSpell[k]);
            EXPECT_EQ(evolved.effect, spell.effect);
            EXPECT_EQ(evolved.scroll, 0);
            EXPECT_GT(evolved.level, spell.level);
        }
    }
}

// Above the weapon types the class flags let a character keep spells (bit
// 23) and carry scrolls and tools (bit 24): every kind with a spell of its
// own that carries gear may cast it, the hero among them carries scrolls,
// and a handless monster carries nothing.
TEST(CharaDataGenerator, KindsWithSpellsMayCastThemAndHandsCarryScrolls) {
    constexpr uint32_t kSpells = 1u << 23, kScrolls = 1u << 24;
    int casters = 0;
    for (const CharaTemplate& t : Templates()) {
        SCOPED_TRACE("type " + std::to_string(t.type));
        if (t.equipMask == 0) continue;
        if (t.spells[0] != kNoSpell) {
            EXPECT_TRUE(t.equipMask & kSpells);
            ++casters;
        }
    }
    EXPECT_GT(casters, 0);
    EXPECT_TRUE(T(kHeroCharaType).equipMask & kScrolls) << "the hero";
    EXPECT_TRUE(T(244).equipMask & kSpells) << "the spirits' summoner";
}

TEST(CharaDataGenerator, TheHeroesAndTheDanaFolk) {
    EXPECT_EQ(T(kHeroCharaType).gender, GENDER_MALE);
    EXPECT_EQ(T(kHeroineCharaType).gender, GENDER_FEMALE);
    for (int type : {kHeroCharaType, kHeroineCharaType}) {
        const CharaTemplate& hero = T(type);
        EXPECT_EQ(hero.family, FAMILY_HERO_FAIRY);
        EXPECT_EQ(hero.speechKind, SPEECH_SPEAKS);
        EXPECT_EQ(hero.randomName, 0) << "the player names the hero";
        EXPECT_FALSE(IsMonster(hero));
        EXPECT_NE(hero.equipMask, 0u);
    }
    // Town adventurers of type 213 come as both sexes, with names of their own.
    EXPECT_EQ(T(213).gender, GENDER_RANDOM);
    for (int type : {213, 268, 352, 353}) EXPECT_EQ(T(type).randomName, 1) << type;
    for (int type : kDanaTypes) {
        const uint8_t family = T(type).family;
        EXPECT_TRUE(family == FAMILY_FAIRY || family == FAMILY_HERO_FAIRY || family == FAMILY_ROYAL) << type;
        EXPECT_EQ(T(type).speechKind, SPEECH_SPEAKS) << type;
    }
}

TEST(CharaDataGenerator, TheStorysFoesHaveALevelOfTheirOwnAndNoWayOffTheField) {
    // The scenario's roster character 1 is one of these types. It speaks, so
    // it never catches up with the hero: it keeps the level its kind gives
    // it, and a character's level is 1 or more. The battle keeps it on the
    // field until it falls, unless its kind takes it off by itself.
    for (int type = 214; type <= 227; ++type) {
        EXPECT_GE(T(type).level, 1) << type;
        EXPECT_EQ(T(type).speechKind, SPEECH_SPEAKS) << type;
        EXPECT_FALSE(IsUniqueCharaType(type)) << type;
        EXPECT_EQ(T(type).flags & (CHARA_FLAG_HIT_AND_RUN | CHARA_FLAG_LEAVES), 0) << type;
    }
}

TEST(CharaDataGenerator, OneOfAKindTypesAreAdventurersTheGameCanMeet) {
    for (uint16_t type : kUniqueCharaTypes) {
        const CharaTemplate& t = T(type);
        EXPECT_FALSE(IsMonster(t)) << type << " must be able to talk with the party";
        EXPECT_EQ(t.level, 0) << type << " takes a level near the hero's";
        EXPECT_NE(t.gender, GENDER_UNSET) << type;
    }
    for (int type : kTownAdventurerTypes) EXPECT_TRUE(IsUniqueCharaType(type)) << type;
    // The wanderers: generic kinds that live like town adventurers.
    for (int type = 324; type <= 329; ++type) {
        const CharaTemplate& t = T(type);
        EXPECT_FALSE(IsMonster(t)) << type;
        EXPECT_EQ(t.level, 0) << type;
        EXPECT_EQ(t.speechKind, SPEECH_SPEAKS) << type;
        EXPECT_TRUE(t.gender == GENDER_MALE || t.gender == GENDER_FEMALE) << type;
        EXPECT_TRUE(t.family == FAMILY_HUMANOID || t.family == FAMILY_FAIRY || t.family == FAMILY_SMALL_FAIRY)
            << type;
    }
}

// A kind that may join the party and speaks gives its characters names of
// their own: the end card shows the name over the kind, and a tavern's
// スプリガン would read "スプリガン / スプリガン".
TEST(CharaDataGenerator, AdventurersWhoSpeakHaveNamesOfTheirOwn) {
    for (const CharaTemplate& t : BuildCharaTemplates()) {
        if (t.joinGold == 0 || IsMonster(t) || t.speechKind != SPEECH_SPEAKS) continue;
        EXPECT_EQ(t.randomName, 1) << t.type << " " << Name(t);
    }
}

// The parts of a personal name: the kind name and the character's own
// name behind the full-width space, or the name alone.
std::vector<std::string> NameParts(std::string_view name) {
    const std::string_view space = "　";
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, space.size(), space) == 0) {
            parts.emplace_back(name.substr(from, i - from));
            i += space.size();
            from = i;
            continue;
        }
        i += IsCp932LeadByte(static_cast<uint8_t>(name[i])) ? 2 : 1;
    }
    parts.emplace_back(name.substr(from));
    return parts;
}

// Whoever the game names after its kind is called by the kind name, a space
// and a name of its own of two letters or more, never "剣の舞手　ウ": drawn
// for every kind that takes a generated name, over many draws, as a
// creature met in the world and as an adventurer.
TEST(CharaDataGenerator, NoCharacterIsNamedWithASingleLetter) {
    const LoadedCharaTable table;
    ASSERT_TRUE(table.Ready());
    int named = 0;
    for (const CharaTemplate& t : Templates()) {
        if (!t.randomName) continue;
        for (int origin : {1, 2})
            for (uint32_t seed = 0; seed < 60; ++seed) {
                SRand(seed * 7919u + t.type);
                CharaRecord rec{};
                CreateChara(t.type, origin, &rec, 5, 0);
                const std::string_view name = Cp932FieldText(rec.personalName, sizeof rec.personalName);
                const std::vector<std::string> parts = NameParts(name);
                SCOPED_TRACE("type " + std::to_string(t.type) + " " + Cp932ToUtf8(name));
                ASSERT_LE(parts.size(), 2u);
                EXPECT_GE(FullWidthLength(parts.back().c_str(), parts.back().size() + 1), 2);
                if (parts.size() == 2) {
                    EXPECT_EQ(parts.front(), Cp932FieldText(t.name, sizeof t.name));
                    ++named;
                }
            }
    }
    EXPECT_GT(named, 0) << "kinds named after their kind";
}

// A kind whose name tells an age gives its characters only ages the name
// allows: the end card shows the age below the kind, and an 老騎士 of 43
// reads wrong. Old is sixty and more, a boy or a girl nineteen at most.
// Drawn for every kind that may join the party (whom the cards show), many
// times each, as an adventurer of the roster.
TEST(CharaDataGenerator, NoCharacterIsYoungerOrOlderThanItsKindsName) {
    struct AgeWord {
        const char* word;
        int least, most;
    };
    static const AgeWord kWords[] = {{"老", 60, 255}, {"少年", 1, 19}, {"少女", 1, 19}};
    const LoadedCharaTable table;
    ASSERT_TRUE(table.Ready());
    for (const CharaTemplate& t : Templates()) {
        if (t.joinGold == 0 || IsMonster(t)) continue;
        const std::string_view name = Cp932FieldText(t.name, sizeof t.name);
        for (const AgeWord& w : kWords) {
            if (name.find(w.word) == std::string_view::npos) continue;
            int outside = 0, youngest = 255, oldest = 0;
            for (uint32_t seed = 0; seed < 100; ++seed) {
                SRand(seed * 104729u + t.type);
                CharaRecord rec{};
                CreateChara(t.type, 1, &rec, 5, 0);
                outside += rec.age < w.least || rec.age > w.most;
                youngest = std::min<int>(youngest, rec.age);
                oldest = std::max<int>(oldest, rec.age);
            }
            EXPECT_EQ(outside, 0) << Name(t) << ": ages " << youngest << "-" << oldest << " for "
                                  << Cp932ToUtf8(w.word);
        }
    }
}

TEST(CharaDataGenerator, FormPairsKeepTheirCharacterAcrossTheChange) {
    struct Pair {
        int normal, changed, changedPicture;
    };
    for (const Pair& p : {Pair{286, 342, 387}, Pair{284, 343, 388}, Pair{345, 344, 389}}) {
        SCOPED_TRACE(std::to_string(p.normal) + "/" + std::to_string(p.changed));
        for (int type : {p.normal, p.changed}) {
            // The change rebuilds at the character's own level, so neither
            // form may fix one; both stay party members.
            EXPECT_EQ(T(type).level, 0);
            EXPECT_FALSE(IsMonster(T(type)));
            EXPECT_NE(T(type).equipMask, 0u) << "the items stay with the character";
        }
        EXPECT_TRUE(IsUniqueCharaType(p.normal));
        EXPECT_FALSE(IsUniqueCharaType(p.changed));
        EXPECT_EQ(T(p.changed).appearance, p.changedPicture);
    }
    EXPECT_EQ(T(286).gender, GENDER_FEMALE);
    EXPECT_EQ(T(342).gender, GENDER_FEMALE);
    // The quests' forms are rebuilt at the member's level too.
    for (int type : {243, 244, 245, 246, 249, 380, 381, 382}) EXPECT_EQ(T(type).level, 0) << type;
    EXPECT_EQ(T(245).family, FAMILY_UNDEAD);
    EXPECT_EQ(T(380).family, FAMILY_UNDEAD);
    EXPECT_EQ(T(380).gender, GENDER_FEMALE);
    EXPECT_EQ(T(249).family, FAMILY_SMALL_FAIRY);
    EXPECT_EQ(T(246).family, FAMILY_DRAGON);
    EXPECT_EQ(T(381).family, FAMILY_DRAGON);
    EXPECT_EQ(T(382).appearance, 374);
}

TEST(CharaDataGenerator, KindsTheRulesKnowByNumberFitTheirPart) {
    // The two that drain the player character are party members.
    for (int type : {190, 332}) {
        EXPECT_FALSE(IsMonster(T(type))) << type;
        EXPECT_EQ(T(type).family, FAMILY_FAIRY) << type;
        EXPECT_EQ(T(type).gender, GENDER_FEMALE) << type;
        EXPECT_EQ(T(type).level, 0) << type;
    }
    // The special treasure: a monster whose defeat always offers a chest.
    const CharaTemplate& treasure = T(44);
    EXPECT_TRUE(IsMonster(treasure));
    EXPECT_FALSE(IsUniqueCharaType(44));
    EXPECT_EQ(treasure.chestFlag, 1);
    EXPECT_EQ(treasure.chestChance, 100);
    EXPECT_GT(CharaMonsterTier(44), 0) << "encounter tables may roll it";
    // The story character: an old sage who speaks, at a level of his own.
    const CharaTemplate& sage = T(287);
    EXPECT_EQ(sage.family, FAMILY_HUMANOID);
    EXPECT_EQ(sage.speechKind, SPEECH_SPEAKS);
    EXPECT_TRUE(sage.traits & TRAIT_ELDER);
    EXPECT_FALSE(IsMonster(sage));
    EXPECT_GE(sage.level, 1);
    // The four spirits fight for the party, each of its element.
    const uint8_t kin[] = {4, 5, 6};
    const uint8_t element[] = {ELEMENT_FIRE, ELEMENT_COLD, ELEMENT_LIGHTNING};
    for (int type = 230; type <= 233; ++type) {
        EXPECT_EQ(T(type).family, FAMILY_SPIRIT) << type;
        EXPECT_FALSE(IsMonster(T(type))) << type;
        EXPECT_EQ(T(type).level, 0) << type;
        EXPECT_EQ(T(type).speechKind, SPEECH_SPEAKS) << type;
        if (type < 233) {
            EXPECT_EQ(T(type).kinGroup, kin[type - 230]) << type;
            EXPECT_EQ(T(type).resistKind, element[type - 230]) << type;
        }
    }
    EXPECT_EQ(T(232).moveKind, 1) << "the wind spirit flies";
    // The encyclopedia's specials take another's look.
    for (int type : {120, 202}) {
        EXPECT_TRUE(T(type).flags & CHARA_FLAG_COPIES_LOOK) << type;
        EXPECT_TRUE(IsMonster(T(type))) << type;
    }
    EXPECT_EQ(CharaMonsterTier(120), 0) << "the party's shadow is made from the party only";
    // The chest monster and the messenger.
    EXPECT_TRUE(IsMonster(T(298)));
    EXPECT_EQ(CharaMonsterTier(298), 0);
    EXPECT_EQ(T(151).moveKind, 1);
    // The young dragon babbles until it learns to speak.
    EXPECT_EQ(T(228).family, FAMILY_DRAGON);
    EXPECT_EQ(T(228).speechKind, SPEECH_BABBLES);
    // The dragons whose defeat yields the dragon stones.
    for (int type : {62, 82, 86, 89, 140, 157, 159, 205}) EXPECT_EQ(T(type).family, FAMILY_DRAGON) << type;
}

TEST(CharaDataGenerator, OrdinaryMonstersCoverEveryLevelAndGrowWithTheirTier) {
    std::map<int, int> perTier;
    std::map<int, std::vector<int>> byFamily;
    for (int type = 0; type < kCharaTemplateCount; ++type) {
        const int tier = CharaMonsterTier(type);
        if (!tier) continue;
        const CharaTemplate& t = T(type);
        EXPECT_TRUE(IsMonster(t)) << type;
        EXPECT_FALSE(IsUniqueCharaType(type)) << type;
        // The weakest kinds, what a new hero meets, never grow past level
        // 1; every other takes the level of the group it is drawn for.
        EXPECT_EQ(t.level, tier == 1 ? 1 : 0) << type;
        EXPECT_EQ(t.speechKind, SPEECH_BABBLES) << type;
        EXPECT_LE(tier, 23);
        ++perTier[tier];
        byFamily[t.family].push_back(type);
    }
    for (int tier = 1; tier <= 23; ++tier) EXPECT_GE(perTier[tier], 1) << "no monster of tier " << tier;
    // Within a family a stronger tier never has less HP growth.
    for (const auto& [family, types] : byFamily)
        for (int a : types)
            for (int b : types)
                if (CharaMonsterTier(a) < CharaMonsterTier(b)) {
                    EXPECT_LE(T(a).growth[STAT_KIND_MAX_HP], T(b).growth[STAT_KIND_MAX_HP]) << a << " vs " << b;
                }
    // Type 0 is what a zeroed encounter row names: the weakest kind.
    EXPECT_EQ(CharaMonsterTier(0), 1);
}

TEST(CharaDataGenerator, TheWrittenFileLoadsAsTheGamesTable) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Data");
    std::string error;
    ASSERT_TRUE(WriteCharaData(dir.Path(), &error)) << error;
    ScopedGameRoot root(dir.Path());
    ASSERT_EQ(LoadCharaTemplates(), 1);
    EXPECT_EQ(std::memcmp(gCharaTemplates, Templates().data(), kCharaDatSize), 0);
    FreeCharaTemplates();

    EXPECT_FALSE(WriteCharaData(dir / "missing", &error));
    EXPECT_NE(error.find("Chara.dat"), std::string::npos) << error;
}

}  // namespace
