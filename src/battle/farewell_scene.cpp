/*
 * Stages the mourning scene after a won battle. FindMournedMember picks the fallen party unit
 * whose closest surviving companion has the highest affinity. If that affinity reaches the
 * threshold, RunFarewellScene lays the body at a fixed cell and sets survivors, then extra units,
 * at the fixed ring places. It cuts each survivor's morale and, when the battle draws, plays one
 * of five exchanges picked by the number of survivors. PlayFarewellScene runs the scene in a task
 * of its own and polls a static job flag when it can, and otherwise calls it directly.
 */
#include "battle/farewell_scene.h"

#include <cstdint>

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_pacing.h"
#include "battle/battle_request.h"
#include "battle/battle_state.h"
#include "gamedata/chara.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"

namespace {

constexpr int kMourningAffinity = 180;
constexpr int kClosestMoraleLoss = 150;
constexpr int kOtherMoraleLoss = 20;
constexpr int kMoraleFloor = 50;
constexpr int kMoraleCap = 200;
constexpr int kFarewellMusic = 12;
constexpr int kMusicChannel = 0;
constexpr int kLineLayout = 1;
constexpr int kBodyCell = 119;  // row 7, column 7
constexpr int kBodyDepth = 6002;

struct RingPlace {
    int cell;
    int facing;
    int depth;
};
// Where the survivors stand about the body, in order.
constexpr RingPlace kRing[] = {
    {135, 1, 6000}, {103, 3, 6004}, {118, 2, 6003}, {120, 0, 6001}, {87, 3, 6005},
    {102, 3, 6005}, {104, 3, 6005}, {117, 2, 6004}, {121, 0, 6004}, {71, 3, 6006},
};
constexpr int kRingSize = static_cast<int>(sizeof kRing / sizeof kRing[0]);

bool InList(const UnitEntry* list, int count, int u) {
    for (int i = 0; i < count; ++i)
        if (list[i].unit == u) return true;
    return false;
}
bool Mourned(int u) { return InList(MournedUnits(), EventListCount(LIST_MOURNED), u); }
bool Retreated(int u) { return InList(RetreatedUnits(), EventListCount(LIST_RETREATED), u); }

// A survivor has a character record and is on neither the mourned list nor the retreated list.
bool Survives(int u) { return UnitChara(u) && !Mourned(u) && !Retreated(u); }

void SetDepth(int u, int depth) {
    Sprite* body = nullptr;
    Sprite* overlay = nullptr;
    GetUnitSprites(u, &body, &overlay);
    // Either sprite may be missing; each one that is present gets the same depth.
    if (body) body->SetDepth(depth);
    if (overlay) overlay->SetDepth(depth);
}

// Who says a line: the hero, companion A or companion B.
enum Speaker { HERO = 0, COMPANION_A = 1, COMPANION_B = 2 };
struct Line {
    Speaker who;
    const char* text;
};
struct Exchange {
    Line lines[4];
    // How many of the four lines are used: 1 in kAlone, 2 or 3 in kPair, 3 or 4 in kGroup.
    int count;
};

// Each table is indexed by Rand() % 5; kAlone serves one survivor, kPair two, and kGroup three or
// more.
const Exchange kAlone[5] = {
    {{{HERO, "こんな別れ方、認めない②！！"}}, 1},
    {{{HERO, "……こんな悲しい別れがあった⑭！！"}}, 1},
    {{{HERO, "いつか①も会いに行くから、もうしばらく待ってて③。"}}, 1},
    {{{HERO, "安らかに眠って③。"}}, 1},
    {{{HERO, "①は忘れない…かつて一人の英雄がいたことを……"}}, 1},
};
const Exchange kPair[5] = {
    {{{HERO, "悲しむ暇はない。これから先もこんな別れがあるのだろうから…"}, {COMPANION_A, "そう⑩。"}}, 2},
    {{{COMPANION_A, "どうして死ぬ必要があったんだ。こたえて③！！"}, {HERO, "落ち着いて③。"}, {COMPANION_A, "くっ！！"}}, 3},
    {{{COMPANION_A, "落ち着いたら、しっかり弔って⑨。"}, {HERO, "そのためにもこの戦いを早く終わらよう……"}}, 2},
    {{{COMPANION_A, "時を戻したい……こんなとき、本当にそう思う②。"},
      {HERO, "捨てた水を元に戻すことはできない……無理な話④。"}},
     2},
    {{{COMPANION_A, "どうして…もっと①がっ！！"}, {HERO, "先へ進もう…"}, {COMPANION_A, "悲しむ暇もない⑭。"}}, 3},
};
const Exchange kGroup[5] = {
    {{{COMPANION_A, "無事、女神の下へたどり着いてることを願う②。"},
      {COMPANION_B, "そう⑩。"},
      {HERO, "きっと大丈夫④。"},
      {COMPANION_A, "①もそう信じる②。"}},
     4},
    {{{COMPANION_B, "仇は必ずとってやる②。"}, {HERO, "そうだ②。"}, {COMPANION_A, "だから、ここで見守っていて③。"}}, 3},
    {{{COMPANION_A, "①がもっと強ければ、結果は違っていたのかも……"},
      {HERO, "そう自分を責めるものじゃない②。"},
      {COMPANION_B, "①達みんなに言えること④。"},
      {COMPANION_A, "頭ではわかっていてもそう思わずにはいられない②……"}},
     4},
    {{{COMPANION_A, "油断した結果だ②…"}, {HERO, "無理をして強がる必要はない②。"}, {COMPANION_B, "みんな同じ気持ちだ②。"}}, 3},
    {{{HERO, "これ以上犠牲は出させはしない②。"},
      {COMPANION_A, "そう⑩。"},
      {COMPANION_B, "別れはもうこれきりにして③！"},
      {HERO, "先を急ぐ②。"}},
     4},
};

struct FarewellJob {
    const BattleRequest* request = nullptr;
    // Set by the task's exit callback and polled by PlayFarewellScene.
    int32_t done = 0;
};

void FarewellTask(void* argument) { RunFarewellScene(static_cast<FarewellJob*>(argument)->request); }
void EndFarewellScene(void* argument) { static_cast<FarewellJob*>(argument)->done = 1; }

}  // namespace

int FindMournedMember(int* mourned, int* closest, int* affinity) {
    const int n = CountPartyMembers();
    int best = -1, bestFallen = kNoUnit, bestCompanion = kNoUnit;
    for (int f = 0; f < n && f < kFirstOpponentUnit; ++f) {
        const CharaRecord* rec = UnitChara(f);
        // Only units below the first opponent unit are looked at, and a record that passes
        // IsCharaType245 is never mourned.
        if (!rec || !Mourned(f) || IsCharaType245(rec)) continue;
        int top = -1, companion = kNoUnit;
        for (int s = 0; s < n && s < kFirstOpponentUnit; ++s) {
            if (s == f || !Survives(s)) continue;
            const int a = GetRosterAffinity(UnitRosterIndex(s), UnitRosterIndex(f));
            // The strict comparison keeps the first survivor on a tie. For example, affinities of
            // 200 and 200 keep the lower-numbered one, and the same holds when choosing between
            // fallen members.
            if (a > top) {
                top = a;
                companion = s;
            }
        }
        // A fallen member with no survivor left is skipped, so when no fallen member has one,
        // bestFallen stays kNoUnit and the function returns 0.
        if (companion != kNoUnit && top > best) {
            best = top;
            bestFallen = f;
            bestCompanion = companion;
        }
    }
    if (bestFallen == kNoUnit) return 0;
    if (mourned) *mourned = bestFallen;
    if (closest) *closest = bestCompanion;
    if (affinity) *affinity = best;
    return 1;
}

int RunFarewellScene(const BattleRequest* request) {
    // Kinds 5-8 and any result but victory return 0 before anything changes.
    if (!request || (request->kind >= 5 && request->kind <= 8) || request->result != RESULT_VICTORY) return 0;
    int fallen = kNoUnit, closest = kNoUnit, affinity = 0;
    // A best affinity of 179 stops here, while 180 goes on.
    if (!FindMournedMember(&fallen, &closest, &affinity) || affinity < kMourningAffinity) return 0;
    const bool draws = BattleDraws() != 0;

    if (draws) {
        SetUnitCollapsedPose(fallen);
        PlaceUnitSprites(fallen, kBodyCell);
        SetDepth(fallen, kBodyDepth);
    }
    const int n = CountPartyMembers();
    // The loop below stops below kFirstOpponentUnit, so r can never overrun this array.
    int survivors[kFirstOpponentUnit];
    int r = 0;
    int place = 0;
    auto stand = [&](int u) {
        // There are ten ring places; units after the tenth keep the cell they had.
        if (place >= kRingSize) return;
        const RingPlace& at = kRing[place++];
        Unit(u).cell = at.cell;
        Unit(u).facing = static_cast<uint8_t>(at.facing);
        if (draws) {
            ShowUnitSprite(u);
            SetDepth(u, at.depth);
        }
    };
    for (int s = 0; s < n && s < kFirstOpponentUnit; ++s) {
        if (!Survives(s)) continue;
        survivors[r++] = s;
        stand(s);
        const int index = UnitRosterIndex(s);
        // The closest companion loses 150 and the others lose 20, with the call's cap of 200. A
        // result under 50 is topped back up, so a returned 30 gets 20 more.
        const int morale = AdjustRosterMorale(index, s == closest ? -kClosestMoraleLoss : -kOtherMoraleLoss, kMoraleCap);
        if (morale < kMoraleFloor) AdjustRosterMorale(index, kMoraleFloor - morale, kMoraleCap);
    }
    // Extra units take the ring places left after all survivors.
    for (int u = kFirstExtraUnit; u < kBattleUnitCount; ++u)
        if (!IsUnitSlotEmpty(u)) stand(u);

    if (draws) {
        HideBattleFieldVisuals();
        RedrawBackgroundPieces();
        StartSound(kFarewellMusic, nullptr, kMusicChannel);
    }
    // Drawn before the early return, so one random number is used even when no line is spoken.
    const int draw = Rand() % 5;
    if (!draws || r == 0) return 1;
    const Exchange& exchange = r == 1 ? kAlone[draw] : r == 2 ? kPair[draw] : kGroup[draw];
    // Speaker 0 is always the hero unit, and speakers 1 and 2 are the second and third survivors.
    // With fewer survivors these are kNoUnit and their lines are skipped.
    const int speakers[3] = {kHeroUnit, r >= 2 ? survivors[1] : kNoUnit, r >= 3 ? survivors[2] : kNoUnit};
    for (int i = 0; i < exchange.count; ++i) {
        const Line& line = exchange.lines[i];
        const int u = speakers[line.who];
        if (u == kNoUnit) continue;
        // The line's text goes through SpokenLine with the speaker's record; who + 1 passes 1-3 as
        // the last argument.
        SpeakAndConfirm(nullptr, SpokenLine(UnitChara(u), line.text).c_str(), nullptr, kLineLayout, line.who + 1);
    }
    return 1;
}

void PlayFarewellScene(const BattleRequest* request) {
    // Static: the scene's exit may run after the battle's task is gone (when
    // every task is ended at once), and must not write into its stack.
    static FarewellJob job;
    job.request = request;
    job.done = 0;
    // A task is used only when the battle draws, the caller is itself a task that can wait by
    // frames, and a slot is free.
    if (BattleDraws() && IsInsideTask() && SpawnTask(FarewellTask, &job, EndFarewellScene, &job)) {
        while (job.done == 0) WaitFrames(1);
        return;
    }
    // The direct path has the same morale effects and, when the battle draws, speaks the lines
    // without a task of its own.
    RunFarewellScene(request);
}
