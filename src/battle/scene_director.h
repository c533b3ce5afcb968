// The scene director: the task that stages an event's scene on the battle
// grid (the party and the members of the current enemy group on the field
// of the party's place) and carries out one command word at a time from the
// request the event script fills: poses and roles, a battle, a member who
// walks off or goes over to the group, a unit that enters or falls, a
// flyover. Between commands it idles and serves the view's redraw, hide
// and redeploy requests.
//
// The hand-shake: the runner fills the request, sets the command word and
// clears `busy`; the director carries the command out, writes back where
// each cast unit stands and sets `busy` (1 done; after a battle 2 victory,
// 3 retreat, 4 defeat); the runner reads the results and goes on. It stops
// the director when the scene ends.
//
// A smaller task stages the single-actor scene: one unit walks from the
// top edge to the middle of the field.
#pragma once

#include <cstdint>

struct FieldSceneCast {
    int32_t pose;           // 0-7 (0 none; the step's extra byte); -1 none
    int32_t opponentIndex;  // index into the opponents' side list; -1 none
    int32_t cell;           // where the unit is put (-1 keep); written back after every command
    int32_t kind;           // the runner's actor kind (the director does not read it)
};

struct FieldSceneRequest {
    FieldSceneCast cast[5];
    int32_t commandWord;  // the next command, 0-43 (anything else: 44)
    int32_t busy;         // 0 pending; 1 done, 2 victory, 3 retreat, 4 defeat
    int32_t unit;         // the unit slot a command acts on
    int32_t experienceTotal;
    int32_t goldTotal;
    int32_t turnsTotal;
    int32_t rebuild;      // 1: rebuild the scene before the next command (the runner clears it)
    int32_t keyFlag;      // the last battle's key flag (the treasure of a won story battle)
    int32_t battleKind;   // of the next battle; -1 means 6
    int32_t subCommand;   // command 30: 1 the unit falls, 3 only redraw
    int32_t stepBack;     // after a retreat, step the party back
};

// The command words with a handler of their own; every other word below 45
// strikes a pose.
enum DirectorCommand : int32_t {
    DIRECTOR_BATTLE = 3,
    DIRECTOR_MEMBER_LEAVES = 6,
    DIRECTOR_MEMBER_DEFECTS = 7,
    DIRECTOR_UNIT_ENTERS = 8,
    DIRECTOR_UNIT_FALLS = 30,
    DIRECTOR_FLYOVER = 43,
    DIRECTOR_POSE = 44,
    DIRECTOR_IDLE = 45,
};

// Tests: 0 a battle command fights the battle; 1 victory, 2 retreat, 3
// defeat decide it at once, without a battle.
extern int gDirectorBattleChoice;

// Spawns the director task over the request (which must outlive it).
void StartFieldSceneDirector(FieldSceneRequest* request);
// The director ends after the command or idle frame under way, and tears
// its scene down.
void StopFieldSceneDirector();
// Rebuild the units and redeploy the cast at the next idle frame.
void RequestCastRedeploy();
// 1 while the director task runs.
int IsFieldSceneDirectorRunning();
// 0-43 stay, any other word is 44.
int MapDirectorCommand(int word);

// Member i of the current enemy group joins the scene in opponent slot
// 5 + i, on a free cell of the opponents' half; 0 when there is no such
// member or slot.
int AddGroupMemberUnit(int i);

// The single-actor scene: unit 5 (the group's first member) walks from the
// top edge to the middle of the field. *flag becomes 1 once it has
// arrived; the scene ends when the caller has cleared it (and sets it to 1
// again as it ends). 0 when the task could not start.
int StartActorScene(int32_t* flag);
