// The level-up scene on the headless backend with the generated game data:
// real pictures, fonts and sounds, frames dumped as pictures. Set
// VM5_KEEP_FRAMES to a folder to keep the dumps for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/equipment.h"
#include "gamedata/game_record.h"
#include "gamedata/item_tables.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "support/headless_frames.h"
#include "support/test_support.h"

namespace {

// The glow's place for party slot 1: 48 + 200 × 1 = 248 across and 712 down, the same values the
// scene test reads from the glow sprite; the 32×32 box compared at the end starts here.
constexpr int kGlowX = 248;  // party slot 1
constexpr int kGlowY = 712;

TEST(LevelUpFrames, TheSceneShowsItsGlowAndItsLines) {
    TempDir dir;
    const CopiedGameRoot root(dir / "game");
    ASSERT_TRUE(root.Ready());
    std::vector<std::pair<uint32_t, std::string>> pictures;
    // Each pair gives a frame number and the PNG name the headless run dumps on that frame; frames
    // 2 to 540 cover the scene, whose lines last 60 frames each at message speed 4.
    for (uint32_t frame : {2u, 40u, 100u, 300u, 540u}) pictures.push_back({frame, "level_up_" + std::to_string(frame) + ".png"});
    HeadlessFrames run(dir.Path(), pictures);
    ASSERT_TRUE(run.Ready());

    // Cleared as a whole so that only the two fields set next are nonzero; message speed 4 gives
    // timed lines, so no key is needed to reach the end.
    std::memset(static_cast<void*>(&gGame), 0, sizeof gGame);
    gGame.messageSpeed = 4;
    gGame.inputMode = 2;
    LoadItemTables();
    AllocRoster();
    ResetParty();
    // Roster entries 0 and 2 are made active before they are added, and slot 1 then holds roster
    // entry 2, the member raised below.
    for (int index : {0, 2}) GetRosterEntry(index)->state = ROSTER_ACTIVE;
    AddPartyMember(0, 0);
    AddPartyMember(1, 2);
    // The member of slot 1 is built by hand: level 4 so that the scene raises it to 5, growth 3 in
    // every stat, no spells to learn or evolve, and nothing worn.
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
    // The stats are recomputed from the base stats first, so the restore that follows fills HP and
    // MP up to the new maxima.
    RecalcCharaKeepHpMp(rec);
    RestoreCharaFully(rec);

    // With a fixed seed the gains drawn, and so the frames, are the same on each run.
    SRand(1);
    LevelUpRequest request;
    request.partySlot = 1;
    ASSERT_EQ(StartLevelUpTask(&request), 1);
    std::vector<uint16_t> during;
    uint32_t frame = 0;
    int soundsAtStart = 0;
    // The 2000-frame cap ends the loop even if the request is never marked done.
    while (!request.done && frame < 2000) {
        SetCurrentFrame(++frame);
        PollInput();
        RunTaskRound();
        run.Present();
        // Frame 1 is the first task round after the start, so the scene's opening sound is already
        // playing; all 64 handles are scanned and the channels playing sound 86 are counted, which
        // must come to exactly one.
        if (frame == 1) {
            SoundChannelState state;
            for (int handle = 0; handle < 64; ++handle)
                if (run.Sound().GetChannelState(handle, &state) && state.soundId == 86) ++soundsAtStart;
        }
        UpdateSound(&run.Sound());
        // Frame 40 is taken while the first line and the glow are still shown.
        if (frame == 40) during = run.PresentedFrame();
    }
    // A frame more with the scene gone.
    SetCurrentFrame(++frame);
    RunTaskRound();
    run.Present();
    const std::vector<uint16_t> after = run.PresentedFrame();

    EXPECT_EQ(request.done, 1);
    EXPECT_EQ(soundsAtStart, 1);
    EXPECT_FALSE(run.Backend().DumpFailed());
    ASSERT_EQ(during.size(), after.size());
    // The glow over the member's panel and the strip above the bar were drawn.
    EXPECT_GT(FrameDifferences(during, after, kGlowX, kGlowY, 32, 32), 0);
    EXPECT_GT(FrameDifferences(during, after, 24, 616, 300, 28), 0);
    // The log is compared in UTF-8, so the expected line is converted from CP932 first, and the
    // whole log is printed if it is not found.
    const std::string text = run.TakeLog();
    EXPECT_NE(text.find(Cp932ToUtf8("ロランは、レベルが5に上がった！")), std::string::npos) << text;

    // Torn down in the reverse order of the setup.
    run.Shutdown();
    ResetParty();
    FreeRoster();
    FreeItemTables();
}

}  // namespace
