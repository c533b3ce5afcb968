/*
 * Tests the fairy's welcome speech, checking the text of each visit and the story flags 40 to 43
 * it sets. The fixture starts from a zeroed game record and a party of one hero, roster entry 0.
 * Join can add companions, Speech runs one visit and Flags reads the four flags after it. Each
 * FairySpeech test relies on visits happening in order: each call moves the speech on one stage.
 * The last test covers roster name copying and the text buffer helpers.
 */
#include "worldgen/fairy_speech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "gamedata/story_flags.h"
#include "platform/cp932.h"

namespace {

class FairySpeech : public ::testing::Test {
protected:
    // Zeroing gGame clears every story flag, so each test starts at the first visit.
    void SetUp() override {
        std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
        AllocRoster();
        ResetParty();
        Join(0, 237, "ダーナ");
    }
    void TearDown() override {
        ResetParty();
        FreeRoster();
    }

    // Adds the member at the next free party slot, taken from CountPartyMembers, so members keep
    // the order they joined in.
    static void Join(int index, int type, const char* name) {
        RosterEntry* entry = GetRosterEntry(index);
        entry->state = ROSTER_ACTIVE;
        entry->chara.templ.type = static_cast<uint16_t>(type);
        StoreCp932Field(entry->chara.personalName, kCharaNameSize, name);
        AddPartyMember(CountPartyMembers(), index);
    }

    static std::string Speech() {
        std::string text = "前の文";  // replaced, not appended to
        FairyWelcomeSpeechEntry(&text);
        return text;
    }
    static std::string Flags() {
        std::string flags;
        for (int n = 40; n <= 43; ++n) flags += TestStoryFlag(n) ? '1' : '0';
        return flags;
    }
};

const std::string kFirst =
    "　親愛なる戦士よ。小妖精の国へようこそ。\r\n"
    "　ここには、飢えも争いもありません。ゆっくりと旅の疲れを癒してゆきなさい。\r\n";

// The first four visits set flags 40, 42, 41 and 43 in that order. The fifth and later visits
// repeat the parting line and set none.
TEST_F(FairySpeech, EachVisitSaysItsPartAndSetsOneFlag) {
    const struct {
        std::string text;
        std::string flags;  // 40 41 42 43 after the visit
    } visits[] = {
        {kFirst, "1000"},
        {"　どうぞごゆっくり休んでゆきなさい。", "1010"},
        {"　まだ、なにか御用がおあり？\r\n　そうそう、そう言えば一つ注意しておくことがありました。\r\n"
         "　ここは外の世界とは時間の進み方が異なります。",
         "1110"},
        {"　疲れはとれましたか？", "1111"},
        {"　幸運を祈ってますよ。", "1111"},
        {"　幸運を祈ってますよ。", "1111"},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(v.flags);
        EXPECT_EQ(Cp932ToUtf8(Speech()), Cp932ToUtf8(v.text));
        EXPECT_EQ(Flags(), v.flags);
    }
}

// Types 88 and 149 count as fairy companions; type 100 does not. Two names are joined with "と",
// and four with "と", "それに", "と".
TEST_F(FairySpeech, FairyCompanionsAreNamedInPartyOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<int, const char*>> members;  // type, name; slots 1 on
        std::string tail;
        std::string warning;
    } cases[] = {
        {"two", {{88, "ピピ"}, {100, "ヒト"}, {149, "ルル"}},
         "それからピピとルル。ちゃんと★さんのお役に立つのですよ。", "ピピ。★さんに、この国の時間のことを、話してさしあげた？"},
        {"one", {{149, "ルル"}}, "それからルル。ちゃんと★さんのお役に立つのですよ。",
         "ルル。★さんに、この国の時間のことを、話してさしあげた？"},
        {"four", {{88, "ア"}, {149, "イ"}, {88, "ウ"}, {88, "エ"}},
         "それからアとイそれにウとエ。ちゃんと★さんのお役に立つのですよ。",
         "ア。★さんに、この国の時間のことを、話してさしあげた？"},
        {"none", {{100, "ヒト"}}, "", "そう言えば一つ注意しておくことがありました。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(gGame.storyFlags, 0, sizeof gGame.storyFlags);
        ResetParty();
        AddPartyMember(0, 0);
        int index = 10;
        for (const auto& [type, name] : c.members) Join(index++, type, name);
        EXPECT_EQ(Cp932ToUtf8(Speech()), Cp932ToUtf8(kFirst + c.tail));
        // The second visit's text is thrown away; only the third carries the warning, which names
        // the first fairy.
        Speech();
        EXPECT_EQ(Cp932ToUtf8(Speech()), Cp932ToUtf8("　まだ、なにか御用がおあり？\r\n　そうそう、" + c.warning +
                                                     "\r\n　ここは外の世界とは時間の進み方が異なります。"));
    }
}

TEST_F(FairySpeech, RosterNamesAndTextBuffers) {
    std::string out = "x";
    // The count is in characters: "ダーナ" returns 3 while out grows by its 6 CP932 bytes.
    EXPECT_EQ(CopyRosterName(&out, 0), 3);
    EXPECT_EQ(out, std::string("x") + "ダーナ");
    StoreCp932Field(GetRosterChara(5)->personalName, kCharaNameSize, "九文字の名前ですよ");  // fills the field
    EXPECT_EQ(CopyRosterName(&out, 5), 9);
    EXPECT_EQ(out.size(), 1u + 6u + 18u);
    // An index out of range returns 0 and appends nothing, so the size stays at 1 + 6 + 18 = 25.
    EXPECT_EQ(CopyRosterName(&out, 41), 0);
    EXPECT_EQ(CopyRosterName(&out, -1), 0);
    EXPECT_EQ(out.size(), 25u);

    TextBuffer buffer;
    FreeTextBuffer(&buffer);  // empty: nothing
    AllocTextBuffer(&buffer);
    ASSERT_NE(buffer, nullptr);
    for (size_t i = 0; i < kTextBufferSize; ++i) ASSERT_EQ(buffer[i], 0) << i;
    FreeTextBuffer(&buffer);
    EXPECT_EQ(buffer, nullptr);
}

}  // namespace
