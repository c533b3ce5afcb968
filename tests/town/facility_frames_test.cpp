// The facilities' screens on the headless backend with the generated
// pictures: every button's label and the title stand on a quiet, dark part
// of the room's picture, so that the white labels (and the red hovered one)
// read over it. Checked on the presented frame's pixels. Set
// VM5_KEEP_FRAMES to a folder to keep the frames for a look.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field/field_state.h"
#include "gamedata/game_record.h"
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
#include "town/town_common.h"
#include "ui/menu_fixture.h"
#include "ui/menu_widgets.h"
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
    const Screen screens[] = {
        {"store", FAC_SHOP, ShowShopScreen, CloseShopScreen},
        {"store with rare goods", FAC_SHOP + 1, ShowShopScreen, CloseShopScreen},
        {"magic house", FAC_MAGIC_HOUSE, ShowMagicHouseScreen, CloseMagic},
        {"inn", FAC_INN, ShowInnScreen, CloseInn},
        {"inn with fortunes", FAC_INN + 1, ShowInnScreen, CloseInn},
        {"temple", FAC_TEMPLE, ShowTempleScreen, CloseTempleScreen},
        {"castle", FAC_CASTLE, ShowCastleScreen, CloseCastleScreen},
        {"house", FAC_HOUSE, ShowHouseScreen, CloseHouseScreen},
    };
    constexpr uint16_t kWhite = 0xFFFF;  // font style 0
    for (const Screen& s : screens) {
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

}  // namespace
