#include "ui/speech_marks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"

namespace {

std::string Shown(const char* text) { return text ? Cp932ToUtf8(text) : "(null)"; }

// A roster of silent entries; the tests make the ones they need speak.
class SpeechMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        AllocRoster();
        ResetParty();
        FreeSpeechText();
    }
    void TearDown() override {
        FreeSpeechText();
        ResetParty();
        FreeRoster();
    }

    static CharaRecord* Person(int index, const char* name, uint8_t gender, uint8_t speechKind = SPEECH_SPEAKS) {
        CharaRecord* c = GetRosterChara(index);
        StoreCp932Field(c->personalName, kCharaNameSize, name);
        c->templ.gender = gender;
        c->templ.speechKind = speechKind;
        c->age = 30;
        return c;
    }
};

struct StyleCase {
    const char* what;
    uint8_t speechKind, gender, family, traits, age;
    int style;
};

TEST_F(SpeechMarksTest, StyleFollowsTheFirstMatchingRule) {
    constexpr uint8_t M = GENDER_MALE, F = GENDER_FEMALE, H = FAMILY_HERO_FAIRY;
    const StyleCase cases[] = {
        {"babbler", SPEECH_BABBLES, M, 0, 0x04, 30, SPEECH_BABBLE},
        {"speech kind 0", 0, F, 0, 0, 30, SPEECH_BABBLE},
        {"male hero fairy before youth", 1, M, H, 0x20, 30, 1},
        {"male youth before elder", 1, M, 0, 0x60, 30, 2},
        {"male elder", 1, M, 0, 0x40, 30, 3},
        {"male without 0x04, even with 0x80 and 0x10", 1, M, 0, 0x90, 30, 4},
        {"male 0x04 0x80 0x10", 1, M, 0, 0x94, 30, 5},
        {"male 0x04 0x02", 1, M, 0, 0x06, 30, 6},
        {"male 0x04 with only 0x80", 1, M, 0, 0x84, 30, 7},
        {"unset sex speaks as a man", 1, GENDER_UNSET, 0, 0x04, 30, 7},
        {"female elder before hero fairy", 1, F, H, 0x40, 30, 3},
        {"female hero fairy", 1, F, H, 0x20, 10, 11},
        {"female lady, even young", 1, F, 0, 0x88, 10, 8},
        {"female lady needs 0x10 clear", 1, F, 0, 0x98, 30, 11},
        {"female 0x04 spoils the lady; young", 1, F, 0, 0x8C, 15, 9},
        {"female of 16 is no girl", 1, F, 0, 0x00, 16, 13},
        {"female 0x20 0x80", 1, F, 0, 0xA0, 20, 10},
        {"female 0x10 0x80", 1, F, 0, 0x90, 20, 11},
        {"female 0x10 0x80 0x04", 1, F, 0, 0x94, 20, 4},
        {"female 0x20 alone", 1, F, 0, 0x20, 20, 12},
        {"female 0x04", 1, F, 0, 0x04, 20, 4},
    };
    for (const StyleCase& c : cases) {
        CharaRecord rec{};
        rec.templ.speechKind = c.speechKind;
        rec.templ.gender = c.gender;
        rec.templ.family = c.family;
        rec.templ.traits = c.traits;
        rec.age = c.age;
        EXPECT_EQ(GetSpeechStyle(&rec), c.style) << c.what;
    }
}

struct SubstitutionCase {
    int style;
    const char* text;
    const char* expected;
};

TEST_F(SpeechMarksTest, MarksBecomeTheWordsOfTheStyle) {
    Person(0, "ユウ", GENDER_MALE);
    Person(6, "ミナ", GENDER_FEMALE);
    SetPartySlot(0, 6);
    const SubstitutionCase cases[] = {
        {7, "①は", "おいらは"},
        {10, "①は", "あたしは"},
        {8, "お願い④⑤、まけて③。", "お願いですわよご主人さん、まけてくださいな。"},
        {13, "お金が足りない②！", "お金が足りないわ！"},
        {12, "⑯", "べぇ～～～だ"},
        {2, "⑥", "の兄ちゃん"},
        {1, "ユウ⑥！", "ユウ！"},  // an empty cell
        {4, "⑲⑰", "りますかました"},
        {3, "⑳、⑪", "ミナ、ありゃ"},
        {99, "⑳、①", "ミナ、"},  // the leader's name for any style; no words
        {5, "もう行く⑮", "もう行くでしたか"},
        // Marks are looked for in pairs from the first byte only: after the
        // single-byte 'a', the bytes of ① straddle two pairs.
        {1, "a①b", "a①b"},
        {1, "①a", "①a"},  // odd length: kept as it is, marks and all
        {1, "", ""},
    };
    for (const SubstitutionCase& c : cases) {
        const char* out = SpeechTextForStyle(c.style, c.text);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out, gSpeechText);
        EXPECT_STREQ(out, c.expected) << "style " << c.style << " " << Shown(c.text) << " gave " << Shown(out);
    }
}

TEST_F(SpeechMarksTest, AFemalePlayerCharacterIsAddressedAsASister) {
    Person(0, "ユウ", GENDER_FEMALE);
    EXPECT_STREQ(SpeechTextForStyle(2, "⑥"), "の姉ちゃん");
    EXPECT_STREQ(SpeechTextForStyle(9, "⑥"), "お姉ちゃん");
    EXPECT_STREQ(SpeechTextForStyle(7, "⑥"), "の姉貴");
    EXPECT_STREQ(SpeechTextForStyle(1, "ユウ⑥"), "ユウ");
    // The sister's form is a word of the sets only.
    EXPECT_EQ(GetSpeechWord(99, 6), nullptr);
}

TEST_F(SpeechMarksTest, LeaderMarkFollowsPartySlotZero) {
    Person(3, "アキラ", GENDER_MALE);
    CharaRecord* full = Person(5, "", GENDER_MALE);
    // A name field of a save that fills all its bytes, no terminator.
    std::memset(full->personalName, 'N', kCharaNameSize);
    full->startAge = 'X';

    EXPECT_STREQ(SpeechTextForStyle(1, "⑳"), "");  // nobody leads yet
    SetPartySlot(0, 3);
    EXPECT_STREQ(SpeechTextForStyle(6, "⑳⑳"), "アキラアキラ");
    SetPartySlot(0, 5);
    EXPECT_EQ(std::string(SpeechTextForStyle(1, "⑳")), std::string(kCharaNameSize, 'N'));

    // The leader's name taken this way can be spoken again: the shared
    // buffer is replaced only after the new line is built.
    SetPartySlot(0, 3);
    const char* leader = SpeechTextForStyle(1, "⑳");
    EXPECT_STREQ(SpeechTextForStyle(1, leader), "アキラ");
}

TEST_F(SpeechMarksTest, SpeakerRecordAndPartySlotChooseTheStyle) {
    CharaRecord* boy = Person(2, "タロ", GENDER_MALE);
    boy->templ.traits = TRAIT_YOUTH;
    SetPartySlot(0, 2);

    EXPECT_STREQ(SpeechTextFor(boy, "①が行く④"), "僕が行くだよ");
    EXPECT_STREQ(SpeechTextForMember(0, "①"), "僕");
    EXPECT_STREQ(SpeechTextFor(nullptr, "①"), "俺");  // outsiders speak style 1

    // An empty slot gives no line, and the last one is released.
    EXPECT_EQ(SpeechTextForMember(1, "①"), nullptr);
    EXPECT_EQ(gSpeechText, nullptr);
    EXPECT_EQ(SpeechTextForMember(-1, "①"), nullptr);

    // Every call hands out a fresh buffer; freeing twice is harmless.
    const char* source = "そのまま";
    char* copy = SpeechTextFor(boy, source);
    EXPECT_NE(copy, source);
    EXPECT_STREQ(copy, source);
    FreeSpeechText();
    FreeSpeechText();
    EXPECT_EQ(gSpeechText, nullptr);
}

TEST_F(SpeechMarksTest, NonSpeakersBabbleSymbols) {
    CharaRecord* slime = Person(8, "スライム", GENDER_UNSET, SPEECH_BABBLES);

    SRand(1);
    EXPECT_STREQ(SpeechTextFor(slime, "①は行く④"), "☆◇←＄◇☆☆？＄▽") << Shown(gSpeechText);
    SRand(1);
    EXPECT_STREQ(SpeechTextFor(slime, "×"), "×◇←＄◇☆☆？＄▽") << Shown(gSpeechText);

    const std::set<std::string> symbols(std::begin(BabbleSymbols), std::end(BabbleSymbols));
    const std::set<std::string> firstChoices(BabbleSymbols, BabbleSymbols + 8);
    std::set<size_t> lengths;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SRand(seed);
        const std::string text = SpeechTextFor(slime, seed % 2 ? "↑" : "宝箱だ");
        ASSERT_EQ(text.size() % 2, 0u);
        lengths.insert(text.size() / 2);
        const std::string first = text.substr(0, 2);
        if (seed % 2) EXPECT_EQ(first, "↑");
        else EXPECT_TRUE(firstChoices.count(first)) << Shown(text.c_str());
        for (size_t i = 0; i < text.size(); i += 2) EXPECT_TRUE(symbols.count(text.substr(i, 2)));
    }
    EXPECT_EQ(lengths, (std::set<size_t>{5, 6, 7, 8, 9, 10}));
}

TEST_F(SpeechMarksTest, RandomSpeakerIsASpeakingMemberOrNobody) {
    // No members, then members who all babble: nobody, and no draw is spent.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            Person(10, "ゴブ", GENDER_MALE, SPEECH_BABBLES);
            Person(11, "スラ", GENDER_UNSET, 0);
            SetPartySlot(0, 10);
            SetPartySlot(1, 11);
        }
        SRand(77);
        EXPECT_EQ(PickRandomSpeakingMember(), kNoSpeaker);
        EXPECT_EQ(gGameRand.State(), 77u);
    }

    Person(12, "アン", GENDER_FEMALE);
    Person(13, "ベン", GENDER_MALE);
    SetPartySlot(2, 12);
    SetPartySlot(4, 13);
    Person(10, "ゴブ", GENDER_MALE);  // slot 0 now speaks too; slot 1 still cannot
    SRand(1);  // first draw 41: 41 % 3 speakers picks the third
    EXPECT_EQ(PickRandomSpeakingMember(), 4);

    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(PickRandomSpeakingMember());
    EXPECT_EQ(seen, (std::set<int>{0, 2, 4}));
}

}  // namespace
