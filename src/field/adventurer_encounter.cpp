// The encounter task: the battle field laid out around the party with both
// sides on it, the talk, and what its outcome leads to.
#include "field/adventurer_talk.h"

#include "battle/battle_field.h"
#include "battle/battle_figures.h"
#include "battle/battle_grid.h"
#include "battle/battle_kind.h"
#include "battle/battle_messages.h"
#include "battle/battle_state.h"
#include "battle/battle_units.h"
#include "field/field_state.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/input_manager.h"
#include "platform/task.h"
#include "town/party_joining.h"
#include "ui/sound_effects.h"
#include "worldgen/encounter_table.h"

namespace {

// The field kind picks the battle location, and that location's kind sets the obstacles laid out;
// the units are then set up, listed by side and deployed before the path finder, the visuals and
// the sprites are built on them.
void SetUpEncounterField() {
    gBattleKind.kind = BATTLE_AFTER_TALK;
    SetupBattleLocation(gFieldState.fieldKind);
    SetObstacleCount(LayoutBattleObstacles(GetBattleField().locationKind));
    SetupBattleUnits(BATTLE_AFTER_TALK);
    BuildSideSlotLists();
    DeployAllUnits();
    SetupBattlePathFinder();
    BuildBattleFieldVisuals();
    CreateUnitSpriteSlots();
    ShowAllUnitSprites();
    SortUnitSpriteDepth();
    PlayMusicBgm15();
}

// The met character joins: a new one takes a roster entry of its own first.
void Join(EncounterRequest* request) {
    // kNewAdventurer marks a met character with no roster entry yet; when no recyclable slot is
    // found (negative index) the join is dropped without a message.
    int index = request->metRosterIndex;
    if (index == kNewAdventurer) {
        index = FindRecyclableRosterSlot();
        if (index < 0) return;
        ClearRosterEntry(index);
        CreateRosterEntry(index, request->met);
        SeedAffinityColumn(index);
    }
    // Nothing joins when the party is full or the index already holds a party slot.
    if (CountPartyMembers() >= kPartySlotCount || FindPartySlot(index) != kPartySlotEmpty) return;
    JoinParty(index);
    const CharaRecord* chara = GetRosterChara(index);
    // The once flag and the seen entry use the joined character's type and appearance, and the
    // game saves last.
    SetEncounterOnceFlag(chara->templ.type);
    MarkZukanSeen(chara->templ.type, chara->templ.appearance);
    AutoSave();
}

void Fight(EncounterRequest* request) {
    BattleRequest& battle = request->battle;
    // The request is reset to its defaults before its fields are set; done stays 0 until the
    // battle marks it.
    battle = BattleRequest{};
    battle.kind = BATTLE_AFTER_TALK;
    battle.onCurrentField = 1;
    battle.done = 0;
    StartBattle(&battle);
    WaitFrames(1);
    // Charmed into a fight: the party goes at it on its own.
    if (request->charmFailed)
        for (int u = 0; u < kFirstOpponentUnit; ++u) {
            // Units below kFirstOpponentUnit are the party's; both the command and the shown
            // command switch to automatic, one frame after the battle started.
            Unit(u).command = CMD_AUTO;
            Unit(u).shownCommand = CMD_AUTO;
        }
    while (!battle.done) WaitFrames(1);
}

// Plays the leave message through a message task that watches `stop`: turnReady is raised while
// the queue drains, then stop is raised and one frame passes before the autosave.
void Leave() {
    int32_t stop = 0;
    StartBattleMessageTask(&stop);
    PostBattleMessage(MSG_LEAVE, kHeroUnit, -1, 1);
    WaitFrames(1);
    gBattleKind.turnReady = 1;
    while (IsBattleMessageTaskRunning() && !IsBattleMessageQueueIdle()) WaitFrames(1);
    gBattleKind.turnReady = 0;
    stop = 1;
    WaitFrames(1);
    AutoSave();
}

// Exit callback handed to SpawnTask: the battle scene is torn down before done is set, so whoever
// waits on done finds the scene gone.
void EncounterExit(void* argument) {
    TeardownBattleScene();
    static_cast<EncounterRequest*>(argument)->done = 1;
}

}  // namespace

void StartEncounter(EncounterRequest* request) {
    request->done = 0;
    // When no task can be spawned, the encounter ends at once as a leave, with done set here.
    if (!SpawnTask(RunEncounterTask, request, EncounterExit, request)) {
        request->outcome = ENCOUNTER_LEFT;
        request->done = 1;
    }
}

// Runs inside the spawned task: it waits on talkDone, which the talk task's exit sets, then acts
// on the outcome the talk left; any outcome other than joined or fight leaves.
void RunEncounterTask(void* argument) {
    auto* request = static_cast<EncounterRequest*>(argument);
    ResetAllKeys();
    SetUpEncounterField();
    StartEncounterTalk(request);
    while (!request->talkDone) WaitFrames(1);
    switch (request->outcome) {
    case ENCOUNTER_JOINED: Join(request); break;
    case ENCOUNTER_FIGHT: Fight(request); break;
    default: Leave(); break;
    }
}
