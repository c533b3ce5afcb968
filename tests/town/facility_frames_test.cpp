// The facilities' screens on the headless backend with the generated
// pictures: every button's label and the title stand on a quiet, dark
// board, so that the white labels (and the red hovered one) read over the
// room; a button's board comes and goes with it, and the magic house lists
// the members it cures clear of the leader's figure, a member's speech
// balloon hangs its tail below it, the temple's altar stands clear of
// every window over the temple, and the tavern's figures stand on its floor. Checked on the presented frame's pixels. Set VM5_KEEP_FRAMES to a folder to keep the
// frames for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/font_styles.h"
#include "platform/input_manager.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/lone_hero.h"
#include "support/test_support.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/tavern.h"
#include "town/town_common.h"
#include "ui/menu_fixture.h"
#include "ui/menu_widgets.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "camp/sub_screen.h"
#include "worldgen/place_records.h"
#include "worldgen/world_fixture.h"

namespace {

struct Screen {
    const char* name;
    int mode;
    void (*show)();
    void (*close)();
};

void CloseInn() { CloseInnScreen(0); }
void CloseMagic() { CloseMagicHouseScreen(5); }

// Every facility's screen as the event scripts show it again over a room.
const Screen kScreens[] = {
    {"store", FAC_SHOP, ShowShopScreen, CloseShopScreen},
    {"store with rare goods", FAC_SHOP + 1, ShowShopScreen, CloseShopScreen},
    {"magic house", FAC_MAGIC_HOUSE, ShowMagicHouseScreen, CloseMagic},
    {"inn", FAC_INN, ShowInnScreen, CloseInn},
    {"inn with fortunes", FAC_INN + 1, ShowInnScreen, CloseInn},
    {"tavern", FAC_TAVERN, ShowTavernScreen, CloseTavernScreen},
    {"temple", FAC_TEMPLE, ShowTempleScreen, CloseTempleScreen},
    {"castle", FAC_CASTLE, ShowCastleScreen, CloseCastleScreen},
    {"house", FAC_HOUSE, ShowHouseScreen, CloseHouseScreen},
};

// A screen rectangle.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// A 5-6-5 pixel dark enough under a white or red label: every channel
// below a quarter of its range.
bool IsDark(uint16_t pixel) { return (pixel >> 11) < 8 && ((pixel >> 5) & 63) < 16 && (pixel & 31) < 8; }

class FacilityFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.Ready());
        frames_ = std::make_unique<HeadlessFrames>(
            dir_.Path(), std::vector<std::pair<uint32_t, std::string>>{{1, "facility_store.png"}}, &keys_);
        ASSERT_TRUE(frames_->Ready());
        ASSERT_TRUE(BuildSampleWorld(Request(0, 2, "0123456789")));
        SetUpLoneHeroOnOverland();
        gGame.inputMode = 1;
        gFieldState.fieldKind = FIELD_TOWN;
        gFieldState.townIndex = FirstTownOfWorld();
        gCurrentScene = SCENE_SUBSCREEN;
    }
    void TearDown() override {
        if (frames_) frames_->Shutdown();
        FreeLoneHeroWorld();
    }
    void Present() {
        SetCurrentFrame(++frame_);
        PollInput();
        RunTaskRound();
        frames_->Present();
    }
    // Where a button's label board stands: from right of its key cap to the
    // end of its label's text box, over the button's height; none (all 0)
    // for a button without a label.
    static Box BoardBox(const Sprite* button) {
        const SpriteElement* e = button ? button->Element() : nullptr;
        if (!e || !e->text.on || !e->text.surface) return {};
        return {e->x + 32, e->y + 2, e->text.x + e->text.surface->Width(), e->y + 26};
    }
    // The share (0-100) of a box's pixels that are dark, or of the label's
    // ink when one is named.
    static int DarkPercent(const std::vector<uint16_t>& frame, Box b, int ink = -1) {
        int dark = 0, all = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x, ++all) {
                const uint16_t p = frame[static_cast<size_t>(y) * kScreenWidth + x];
                if (IsDark(p) || p == ink) ++dark;
            }
        return all ? 100 * dark / all : 0;
    }
    // The pixels of a sprite's text box that are not the text's own colour
    // and are not dark; -1 when the sprite shows no text.
    static int LightPixelsBehindText(const std::vector<uint16_t>& frame, const Sprite* sprite, uint16_t ink) {
        const SpriteElement* e = sprite ? sprite->Element() : nullptr;
        if (!e || !e->text.on || !e->text.surface) return -1;
        int light = 0, inked = 0;
        for (int y = e->text.y; y < e->text.y + e->text.surface->Height(); ++y)
            for (int x = e->text.x; x < e->text.x + e->text.surface->Width(); ++x) {
                const uint16_t p = frame[static_cast<size_t>(y) * kScreenWidth + x];
                if (p == ink)
                    ++inked;
                else if (!IsDark(p))
                    ++light;
            }
        return inked > 0 ? light : -2;  // -2: the text is not in sight
    }

    TempDir dir_;
    CopiedGameRoot root_{dir_ / "game"};
    FakeMenuInput keys_;
    std::unique_ptr<HeadlessFrames> frames_;
    uint32_t frame_ = 0;
};

TEST_F(FacilityFrames, EveryLabelOfTheFacilityScreensReadsOverAQuietBackground) {
    constexpr uint16_t kWhite = 0xFFFF;  // font style 0
    for (const Screen& s : kScreens) {
        gFacilityMode = s.mode;
        s.show();
        Present();
        const std::vector<uint16_t> frame = frames_->PresentedFrame();
        int labels = 0;
        for (int n = 0; n < kMenuSlotCount; ++n) {
            const int light = LightPixelsBehindText(frame, gMenuWidgets.buttons[n], kWhite);
            if (light == -1) continue;  // no button, or one without a label
            ++labels;
            EXPECT_EQ(light, 0) << s.name << ": the label of button " << n;
        }
        EXPECT_GT(labels, 0) << s.name;
        EXPECT_EQ(LightPixelsBehindText(frame, GetFacilityBackgroundSprite(), kWhite), 0) << s.name << ": the title";
        s.close();
        Present();
    }
}

// The room's picture has no boards of its own: once a screen's buttons are
// taken down (as an event does while its messages run) the room shows
// where their boards stood, and the magic house has no empty panel in its
// middle. Before, the boards were painted on the rooms and stayed.
TEST_F(FacilityFrames, ALabelsBoardComesAndGoesWithItsButton) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        gFacilityMode = s.mode;
        s.show();
        Present();
        std::vector<Box> boards;
        for (Sprite* button : gMenuWidgets.buttons)
            if (const Box b = BoardBox(button); b.x1 > b.x0) boards.push_back(b);
        ASSERT_FALSE(boards.empty());
        const std::vector<uint16_t> shown = frames_->PresentedFrame();
        for (const Box& b : boards) EXPECT_EQ(DarkPercent(shown, b, 0xFFFF), 100) << "a board at " << b.x0 << "," << b.y0;
        LeaveMenu();
        Present();
        const std::vector<uint16_t> hidden = frames_->PresentedFrame();
        for (const Box& b : boards) EXPECT_LT(DarkPercent(hidden, b), 50) << "left behind at " << b.x0 << "," << b.y0;
        if (s.mode == FAC_MAGIC_HOUSE) {
            EXPECT_LT(DarkPercent(shown, {447, 248, 702, 440}), 50) << "the middle";
        }
        s.close();
        Present();
    }
}

// The cures offer the members as buttons on boards, above the scene while
// the keys are in use and clear of the leader's figure, whatever its size;
// their boards go when the list does.
TEST_F(FacilityFrames, TheMagicHousesCuresListTheMembersClearOfTheLeadersFigure) {
    // Five members with names of the longest kind (nine characters).
    for (int slot = 1; slot < 5; ++slot) {
        GetRosterEntry(10 + slot)->state = ROSTER_ACTIVE;
        AddPartyMember(slot, 10 + slot);
        InitCharaFromTemplate(GetRosterChara(10 + slot), kHeroCharaType, 0);
    }
    for (int slot = 0; slot < 5; ++slot)
        std::snprintf(GetPartyChara(slot)->personalName, sizeof GetPartyChara(slot)->personalName, "%s",
                      "アイウエオカキクケ");
    FacilityRequest request{FAC_MAGIC_HOUSE, 1};
    StartMagicHouseVisit(&request);
    for (int i = 0; i < 5; ++i) Present();
    keys_.down = {50};  // 2: "解毒"
    Present();
    keys_.down.clear();
    for (int i = 0; i < 5; ++i) Present();
    const std::vector<uint16_t> frame = frames_->PresentedFrame();
    constexpr uint16_t kWhite = 0xFFFF;
    std::vector<Box> rows;
    for (int n : {1, 2, 3, 4, 5, 9}) {
        Sprite* button = gMenuWidgets.buttons[n];
        ASSERT_NE(button, nullptr) << "row " << n;
        int depth = 0;
        button->GetDepth(&depth);
        EXPECT_EQ(depth, kMenuModalDepth) << "row " << n;
        EXPECT_EQ(LightPixelsBehindText(frame, button, kWhite), 0) << "row " << n;
        rows.push_back(BoardBox(button));
    }
    // Whatever the leader's size, its figure stands left of the rows.
    int x = 0, y = 0;
    FloorCellPoint(216, 2, &x, &y);
    for (const Box& b : rows) EXPECT_GE(b.x0, x + 128);
    keys_.down = {57};  // 9: back
    Present();
    keys_.down.clear();
    for (int i = 0; i < 5; ++i) Present();
    ASSERT_EQ(gSubScreenState, 0);
    const std::vector<uint16_t> back = frames_->PresentedFrame();
    for (const Box& b : rows) EXPECT_LT(DarkPercent(back, b), 50) << "left behind at " << b.x0 << "," << b.y0;
    keys_.down = {57};  // 9: out
    Present();
    keys_.down.clear();
    for (int i = 0; i < 5 && request.running; ++i) Present();
    EXPECT_EQ(request.running, 0);
}

// A member's line in the private house stands in a balloon whose tail hangs
// below it toward the speaker: nothing of the tail shows inside the balloon
// (its body there is plain), and under the balloon's bottom edge the tail's
// body opens out of it. Before, the tail was drawn inside the balloon.
TEST_F(FacilityFrames, TheHousesSpeechBalloonHangsItsTailBelowIt) {
    FacilityRequest request{FAC_HOUSE, 1};
    StartHouseVisit(&request);
    for (int i = 0; i < 8; ++i) Present();
    const std::vector<uint16_t> frame = frames_->PresentedFrame();
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kScreenWidth + x]; };
    // The lone hero (slot 0) speaks: the small balloon at (32, 376), 64
    // high, its tail at (64, 424), 32 wide.
    const uint16_t body = at(48, 430);
    int inside = 0, below = 0;
    for (int y = 424; y < 436; ++y)
        for (int x = 64; x < 96; ++x) inside += at(x, y) != body;
    for (int y = 440; y < 444; ++y)
        for (int x = 64; x < 96; ++x) below += at(x, y) == body;
    EXPECT_EQ(inside, 0) << "tail pixels inside the balloon";
    EXPECT_GT(below, 10) << "the tail's body below the balloon";
    keys_.down = {13};  // the line closes
    Present();
    keys_.down.clear();
    for (int i = 0; i < 4; ++i) Present();
    keys_.down = {57};  // 9: out
    Present();
    keys_.down.clear();
    for (int i = 0; i < 8 && request.running; ++i) Present();
    EXPECT_EQ(request.running, 0);
}

// The temple's altar, with its cross, its candles and the glass above them,
// stands where no window over the temple goes: the keeper's words (layout
// 7, the widest size, and its popup at the same place), an event's
// narration (layout 4, sizes 1-3), a speaker's words (layout 5, size 3) with
// the speaker's card (416 x 152 at (406, 96)). Its gold is found on the
// bare room's frame, in each of the temple's three rooms. Before, the altar
// stood in the middle and those windows hid its cross and candles.
TEST_F(FacilityFrames, TheTemplesAltarStandsClearOfEveryWindowOverTheTemple) {
    // Warm gold: the cross, the candle flames, the altar's top.
    auto gold = [](uint16_t p) { return (p >> 11) >= 24 && ((p >> 5) & 63) >= 40 && (p & 31) <= 14; };
    // The window pictures of the size classes 1-4.
    const int widths[5] = {0, 192, 352, 496, 496}, heights[5] = {0, 64, 64, 112, 112};
    struct Window {
        int x, y, w, h;
    };
    std::vector<Window> windows = {{406, 96, 416, 152}};
    for (const auto& [layout, size] : {std::pair{4, 1}, {4, 2}, {4, 3}, {5, 3}, {7, 4}}) {
        MessagePos at{}, tail{};
        ASSERT_TRUE(GetMessageLayout(layout, size, 0, &at, &tail));
        windows.push_back({at.x, at.y, widths[size], heights[size]});
    }
    for (const int room : {3108, 3119, 48302}) {
        SCOPED_TRACE(room);
        DrawFacilityBackground(room, "神殿");
        Present();
        const std::vector<uint16_t> frame = frames_->PresentedFrame();
        int altar = 0;
        for (int y = 32; y < 456; ++y)
            for (int x = 0; x < kScreenWidth; ++x) altar += gold(frame[static_cast<size_t>(y) * kScreenWidth + x]);
        EXPECT_GT(altar, 200) << "the altar's gold is in sight";
        for (const Window& w : windows) {
            int hidden = 0;
            for (int y = w.y; y < w.y + w.h; ++y)
                for (int x = w.x; x < w.x + w.w; ++x) hidden += gold(frame[static_cast<size_t>(y) * kScreenWidth + x]);
            EXPECT_EQ(hidden, 0) << "a window at " << w.x << "," << w.y;
        }
        HideFacilityBackground();
        Present();
    }
}

// The temple keeper's greeting is the Part's own text: the window of size 4
// (46 bytes, 23 characters a line, its text 96 pixels right of the frame's
// inset) wraps it as it stands, in four lines, "…ダーナ女神にお / 仕えする
// 者。…", the closing marks kept on their lines:
//   ダーナの神殿へ、ようこそ。私は、ダーナ女神にお
//   仕えする者。そなた達にしてあげられる事は、ただ
//   祈ることのみ……………。古き良き血の戦士に、ダ
//   ーナ女神の御加護のあらんことを……………。
// On screen the greeting's ink stops above the fifth line (an 11-point line
// is 15 pixels high). Before, it was laid out at its phrases in five lines.
TEST_F(FacilityFrames, TheTemplesGreetingIsWrappedByItsWindowAsItStands) {
    FacilityRequest request{FAC_TEMPLE, 1};
    StartTempleVisit(&request);
    for (int i = 0; i < 8; ++i) Present();
    keys_.down = {49};  // 1: "話す"
    Present();
    keys_.down.clear();
    for (int i = 0; i < 8; ++i) Present();
    const Sprite* text = GetMessageTextSprite();
    ASSERT_NE(text, nullptr);
    const SpriteElement* e = text->Element();
    ASSERT_TRUE(e && e->text.on);
    EXPECT_EQ(Cp932ToUtf8(e->text.text.c_str()),
              Cp932ToUtf8("ダーナの神殿へ、ようこそ。私は、ダーナ女神にお\r\n"
                          "仕えする者。そなた達にしてあげられる事は、ただ\r\n"
                          "祈ることのみ……………。古き良き血の戦士に、ダ\r\n"
                          "ーナ女神の御加護のあらんことを……………。"));
    const std::vector<uint16_t> frame = frames_->PresentedFrame();
    constexpr uint16_t kWhite = 0xFFFF;  // font style 0
    constexpr int kLine = 15;
    int lastInk = -1;
    for (int y = e->text.y; y < e->text.y + 6 * kLine && y < kScreenHeight; ++y)
        for (int x = e->text.x; x < kScreenWidth; ++x)
            if (frame[static_cast<size_t>(y) * kScreenWidth + x] == kWhite) lastInk = y;
    EXPECT_GE(lastInk, e->text.y + 3 * kLine) << "four lines";
    EXPECT_LT(lastInk, e->text.y + 4 * kLine) << "no fifth line";
    keys_.down = {13};  // the greeting closes
    Present();
    keys_.down.clear();
    for (int i = 0; i < 6; ++i) Present();
    keys_.down = {57};  // 9: out
    Present();
    keys_.down.clear();
    for (int i = 0; i < 10 && request.running; ++i) Present();
    EXPECT_EQ(request.running, 0);
}

// A member's balloon takes the size the window's rule chooses from the line
// as said: "何だ！このばばあうさん臭いぜ！" (the fortune teller's reaction in
// the rough manner of speech) is 30 bytes, 40 or fewer, so size 1, and at its
// 20 bytes a line it has two lines, fewer than three, so it is not promoted:
// the small balloon, 192 x 64 at (32, 376) over the first column. On screen
// nothing of a balloon lies right of it on its rows. Before, the line was
// laid out for the medium width ("何だ！ / このばばあうさん臭いぜ！") and
// the window drew the medium balloon, 352 pixels wide from x 0.
TEST_F(FacilityFrames, AMembersBalloonTakesTheSizeItsRuleChoosesFromTheLine) {
    CharaRecord* hero = GetPartyChara(0);
    ASSERT_NE(hero, nullptr);
    hero->templ.speechKind = SPEECH_SPEAKS;
    hero->templ.gender = GENDER_MALE;
    hero->templ.family = 0;
    hero->templ.traits = TRAIT_FIERCE | TRAIT_TAKES_WEAKEST;  // 俺, ぜ, ばばあ
    struct Job {
        int done = 0;
    } job;
    ASSERT_TRUE(SpawnTask([](void*) { SayByRandomMember("何④！この⑦うさん臭い②！"); }, nullptr,
                          [](void* j) { static_cast<Job*>(j)->done = 1; }, &job));
    for (int i = 0; i < 4; ++i) Present();
    EXPECT_EQ(GetMessageSizeInUse(), MESSAGE_SIZE_SMALL);
    const std::vector<uint16_t> frame = frames_->PresentedFrame();
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kScreenWidth + x]; };
    int inside = 0, beside = 0;
    for (int y = 380; y < 436; ++y) {
        for (int x = 40; x < 216; ++x) inside += at(x, y) != 0;
        for (int x = 232; x < 344; ++x) beside += at(x, y) != 0;
    }
    EXPECT_GT(inside, 1000) << "the small balloon";
    EXPECT_EQ(beside, 0) << "a wider balloon";
    keys_.down = {13};
    Present();
    keys_.down.clear();
    for (int i = 0; i < 6 && !job.done; ++i) Present();
    EXPECT_EQ(job.done, 1);
}

// The tavern's room puts floor under every place a figure stands on: the
// ten table places of the adventurers, the door where newcomers come in
// and the party's places at the front. Under the feet of a figure there
// (the lowest row of its picture, across its middle) the bare room shows
// only the colours of its floor, as the front of the room shows them. Both
// taverns' rooms (the fairy town's too). Before, the adventurers stood on
// the barrels, the counter and the wall.
TEST_F(FacilityFrames, TheTavernsFiguresStandOnItsFloor) {
    std::vector<int> places(std::begin(kTavernTablePlaces), std::end(kTavernTablePlaces));
    places.insert(places.end(), {kTavernDoorCell, 216, 233, 234, 235, 236});
    for (const int room : {3106, 3117}) {
        SCOPED_TRACE(room);
        DrawFacilityBackground(room, "酒場");
        Present();
        const std::vector<uint16_t> frame = frames_->PresentedFrame();
        auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kScreenWidth + x]; };
        std::set<uint16_t> floor;
        for (int y = 440; y < 456; ++y)
            for (int x = 0; x < 860; ++x) floor.insert(at(x, y));
        for (const int cell : places) {
            int x = 0, y = 0;
            FloorCellPoint(cell, 0, &x, &y);  // a small figure's picture: 48 x 48 from there
            int other = 0;
            for (int fy = y + 44; fy < y + 48; ++fy)
                for (int fx = x + 14; fx < x + 34; ++fx) other += floor.count(at(fx, fy)) == 0;
            EXPECT_EQ(other, 0) << "under the feet on cell " << cell << " at " << x + 24 << "," << y + 47;
        }
        HideFacilityBackground();
        Present();
    }
}

// The tavern's patrons stand apart: an adventurer at any of the ten table
// places is drawn clear of one at any other, its figure and shadow over the
// whole of its walking steps. For patrons of the kind every town's tavern
// holds, in the pictures creation gives it, and for the one whose first
// picture once stood twice a man's height. Before, two such patrons at one
// table were drawn into each other.
TEST_F(FacilityFrames, TheTavernsPatronsStandApart) {
    const struct {
        int type;
        bool female;
        int picture;
    } patrons[] = {{213, true, 317}, {213, true, 2}, {213, false, 316}, {190, true, 47}};
    DrawFacilityBackground(3106, "酒場");
    Present();
    const std::vector<uint16_t> room = frames_->PresentedFrame();
    GetRosterEntry(10)->state = ROSTER_ACTIVE;
    CharaRecord* rec = GetRosterChara(10);
    for (const auto& patron : patrons) {
        SCOPED_TRACE(patron.picture);
        CreateChara(patron.type, 1, rec, 3, 0);
        rec->templ.gender = patron.female ? GENDER_FEMALE : GENDER_MALE;
        rec->templ.appearance = static_cast<uint16_t>(patron.picture);
        // The pixels of the patron alone at each place, over its three steps.
        std::vector<std::vector<bool>> own;
        for (const int cell : kTavernTablePlaces) {
            gTavernLineup.count = 1;
            gTavernLineup.roster[0] = 10;
            gTavernLineup.cell[0] = cell;
            ShowAdventurerFigures();
            std::vector<bool> drawn(room.size(), false);
            for (int step = 0; step < 3; ++step) {
                for (int i = 0; i < 8; ++i) Present();
                const std::vector<uint16_t> frame = frames_->PresentedFrame();
                for (size_t i = 0; i < room.size(); ++i) drawn[i] = drawn[i] || frame[i] != room[i];
            }
            DestroyAdventurerFigures();
            gTavernLineup.count = 0;
            EXPECT_GT(std::count(drawn.begin(), drawn.end(), true), 100) << "a patron stands at " << cell;
            own.push_back(drawn);
        }
        for (int a = 0; a < kLineupCellCount; ++a)
            for (int b = a + 1; b < kLineupCellCount; ++b) {
                int shared = 0;
                for (size_t i = 0; i < room.size(); ++i) shared += own[a][i] && own[b][i];
                EXPECT_EQ(shared, 0) << "places " << kTavernTablePlaces[a] << " and " << kTavernTablePlaces[b];
            }
    }
    HideFacilityBackground();
    Present();
}

// Of a sprite's label: the pixels of its text's own colour in the text as
// drawn, and how many of them the frame shows.
struct LabelInk {
    int drawn = 0;
    int shown = 0;
};
LabelInk InkOf(const std::vector<uint16_t>& frame, const Sprite* sprite) {
    LabelInk ink;
    const SpriteElement* e = sprite ? sprite->Element() : nullptr;
    const FontStyle* style = e ? FontStyleAt(e->text.style) : nullptr;
    if (!e || !e->text.on || !e->text.surface || !style) return ink;
    const uint32_t c = style->textColour;
    const uint16_t colour = static_cast<uint16_t>(((c & 0xF8) << 8) | (((c >> 8) & 0xFC) << 3) | ((c >> 16) >> 3));
    const Surface& text = *e->text.surface;
    for (int y = 0; y < text.Height(); ++y)
        for (int x = 0; x < text.Width(); ++x) {
            if (text.Pixel(x, y) != colour) continue;
            ++ink.drawn;
            const int sx = e->text.x + x, sy = e->text.y + y;
            if (sx >= 0 && sy >= 0 && sx < kScreenWidth && sy < 768 && frame[static_cast<size_t>(sy) * kScreenWidth + sx] == colour)
                ++ink.shown;
        }
    return ink;
}

// A window that asks about a command of the room leaves the room's buttons
// readable: every button shown (the scene's own, the marked command, the
// answers) shows its whole label, or is not drawn at all. The magic house
// asks whom to cure (the cure's button marked), the inn whether to stay and
// whether to hear a fortune, the tavern whether to take an adventurer in.
// Before, the magic house's window covered the marked "解毒" and cut
// "覚醒", the inn's covered "泊まる" and cut "伝書", and "情" of "情報収集"
// stood beside the tavern's greeting.
TEST_F(FacilityFrames, AWindowOverARoomLeavesItsButtonsWholeOrTakesThemOff) {
    struct Case {
        const char* name;
        int mode;
        void (*start)(FacilityRequest*);
        std::vector<int> keys;  // held a frame each, a few frames apart, up to the window
        std::vector<int> out;   // from the window back out of the facility
    };
    constexpr int kRecruit = 20;
    const Case cases[] = {
        {"magic house, a cure", FAC_MAGIC_HOUSE, StartMagicHouseVisit, {50}, {57, 57}},
        {"inn, a night", FAC_INN, StartInnVisit, {49}, {50, 57}},
        {"inn, a fortune", FAC_INN + 1, StartInnVisit, {52}, {50, 57}},
        {"tavern, a recruit", FAC_TAVERN, StartTavernVisit, {50, 13}, {50, 57}},
    };
    gGame.clock = 420;  // evening: the tavern is open
    gGame.messageSpeed = 0;
    // A willing adventurer of the town for the tavern.
    RosterEntry* entry = GetRosterEntry(kRecruit);
    entry->state = ROSTER_ACTIVE;
    entry->subState = 4;
    entry->locationKind = kRosterLocationTown;
    entry->town = gFieldState.townIndex;
    InitCharaFromTemplate(&entry->chara, kHeroCharaType, 0);
    std::memset(entry->chara.affinity, 200, sizeof entry->chara.affinity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FacilityRequest request{c.mode, 1};
        c.start(&request);
        for (int i = 0; i < 6; ++i) Present();
        if (c.mode == FAC_TAVERN && FindInLineup(kRecruit) < 0) {
            AddToLineup(kRecruit);
            gTavernLineup.cell[FindInLineup(kRecruit)] = TakeFreeLineupCell();
        }
        for (int key : c.keys) {
            keys_.down = {key};
            Present();
            keys_.down.clear();
            for (int i = 0; i < 6; ++i) Present();
        }
        const std::vector<uint16_t> frame = frames_->PresentedFrame();
        // The marked command's marker lies over its plain button.
        int markX = -1, markY = -1;
        if (gMenuWidgets.altMarker) gMenuWidgets.altMarker->GetPosition(&markX, &markY);
        std::vector<Sprite*> shown(std::begin(gMenuWidgets.buttons), std::end(gMenuWidgets.buttons));
        for (Sprite* button : gMenuWidgets.altButtons) {
            int x = 0, y = 0;
            if (button) button->GetPosition(&x, &y);
            if (x != markX || y != markY) shown.push_back(button);
        }
        shown.push_back(gMenuWidgets.altMarker);
        int labels = 0;
        for (const Sprite* button : shown) {
            const LabelInk ink = InkOf(frame, button);
            if (ink.drawn == 0) continue;
            ++labels;
            EXPECT_EQ(ink.shown, ink.drawn) << "a label at " << button->Element()->text.x << ","
                                            << button->Element()->text.y;
        }
        EXPECT_GE(labels, 4);
        for (int key : c.out) {
            keys_.down = {key};
            Present();
            keys_.down.clear();
            for (int i = 0; i < 8; ++i) Present();
        }
        for (int i = 0; i < 30 && request.running; ++i) Present();
        EXPECT_EQ(request.running, 0);
    }
}

}  // namespace
