// The level-up scene on the headless backend with the generated game data:
// real pictures, fonts and sounds, frames dumped as pictures. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/headless/headless_backend.h"
#include "platform/image_tables.h"
#include "platform/input_manager.h"
#include "platform/renderer.h"
#include "platform/sdl/ttf_fonts.h"
#include "platform/sound_manager.h"
#include "platform/sound_tables.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/test_support.h"

namespace {

constexpr int kGlowX = 248;  // party slot 1
constexpr int kGlowY = 712;

// The frame the renderer last handed to the video output.
std::vector<uint16_t> PresentedFrame(const Renderer& renderer) {
    const Surface& shown = renderer.Presented();
    return std::vector<uint16_t>(shown.Pixels(), shown.Pixels() + static_cast<size_t>(shown.Pitch()) * shown.Height());
}

// Pixels that differ between two frames inside a rectangle.
int Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += a[y * kScreenWidth + x] != b[y * kScreenWidth + x];
    return n;
}

TEST(LevelUpFrames, TheSceneShowsItsGlowAndItsLines) {
    TempDir dir;
    const std::string root = dir / "game";
    ASSERT_TRUE(CopyGeneratedGameRoot(root));
    ScopedGameRoot scopedRoot(root);
    const char* keep = std::getenv("VM5_KEEP_FRAMES");
    const std::string out = keep && *keep ? std::string(keep) : dir.Path();

    HeadlessOptions options;
    for (uint32_t frame : {2u, 40u, 100u, 300u, 540u})
        options.frameDumps.push_back({frame, out + "/level_up_" + std::to_string(frame) + ".png"});
    HeadlessBackend backend(options);
    ASSERT_TRUE(backend.Open());
    Renderer renderer(&backend.GetVideo());
    ImageTables tables;
    ASSERT_EQ(LoadImageTables(&tables), 1);
    renderer.SetImageTables(std::move(tables));
    std::unique_ptr<FontRasterizer> fonts = CreateTtfFontRasterizer();
    std::string fontError;
    if (fonts->Open(&fontError)) renderer.SetFontRasterizer(fonts.get());
    SetSpriteRenderer(&renderer);
    InputManager input(&backend.GetInput());
    for (int key : kGameKeys) input.AddKey(key);
    PublishInputManager(&input);
    SoundManager sound(&backend.GetAudio());
    sound.Init();
    sound.SetWaveTables(SoundPathTable(), SoundInfoTable());
    PublishSoundManager(&sound);
    ResetTasks();
    ASSERT_TRUE(OpenTextLog(dir / "shown.log"));

    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.messageSpeed = 4;
    gGame.inputMode = 2;
    LoadItemTables();
    AllocRoster();
    ResetParty();
    for (int index : {0, 2}) GetRosterEntry(index)->state = ROSTER_ACTIVE;
    AddPartyMember(0, 0);
    AddPartyMember(1, 2);
    CharaRecord* rec = GetRosterChara(2);
    rec->templ.level = 4;
    rec->templ.gender = GENDER_MALE;
    StoreCp932Field(rec->personalName, sizeof rec->personalName, "ロラン");
    for (uint8_t& g : rec->templ.growth) g = 3;
    for (LeU16& spell : rec->templ.spells) spell = kNoSpell;
    for (LeU16& spell : rec->templ.evolvedSpell) spell = kNoSpell;
    for (LeI32& slot : rec->equip) slot = kEmptySlot;
    for (LeI32& slot : rec->spellScroll) slot = kEmptySlot;
    for (LeU16& value : rec->baseStats) value = 10;
    RecalcCharaKeepHpMp(rec);
    RestoreCharaFully(rec);

    SRand(1);
    LevelUpRequest request;
    request.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request), 1);
    std::vector<uint16_t> during;
    uint32_t frame = 0;
    int soundsAtStart = 0;
    while (!request.done && frame < 2000) {
        SetCurrentFrame(++frame);
        backend.SetNextFrame(frame);
        PollInput();
        RunTaskRound();
        RenderFrame(&renderer);
        if (frame == 1) {
            SoundChannelState state;
            for (int handle = 0; handle < 64; ++handle)
                if (sound.GetChannelState(handle, &state) && state.soundId == 86) ++soundsAtStart;
        }
        UpdateSound(&sound);
        if (frame == 40) during = PresentedFrame(renderer);
    }
    // A frame more with the scene gone.
    SetCurrentFrame(++frame);
    RunTaskRound();
    RenderFrame(&renderer);
    const std::vector<uint16_t> after = PresentedFrame(renderer);
    CloseTextLog();

    EXPECT_EQ(request.done, 1);
    EXPECT_EQ(soundsAtStart, 1);
    EXPECT_FALSE(backend.DumpFailed());
    ASSERT_EQ(during.size(), after.size());
    // The glow over the member's panel and the strip above the bar were drawn.
    EXPECT_GT(Differences(during, after, kGlowX, kGlowY, 32, 32), 0);
    EXPECT_GT(Differences(during, after, 24, 616, 300, 28), 0);
    const std::vector<uint8_t> log = ReadFileBytes(dir / "shown.log");
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find(Cp932ToUtf8("ロランは、レベルが5に上がった！")), std::string::npos) << text;

    KillAllTasks();
    ResetTasks();
    ReleaseSpriteRenderer();
    PublishInputManager(nullptr);
    ReleaseSoundManager();
    renderer.Shutdown();
    ResetParty();
    FreeRoster();
    FreeItemTables();
}

}  // namespace
