// Stand-in for the scripted scene director: the task that stages an event's
// scene on the battle grid and carries out one command word at a time from
// the request the event script fills.
//
// Until the director is built this stand-in keeps its interface and the
// hand-shake (the runner clears `busy`, the director sets it when the
// command is done) and does what changes the game: a battle command fights
// the scene's group (the current enemy group) in a battle of the request's
// kind built at the party's place, and reports 2 victory, 3 retreat or 4
// defeat; a member who leaves or goes over to the group leaves the party;
// every other command only reports itself done. The scene itself is not
// drawn.
#pragma once

#include <cstdint>

struct FieldSceneCast {
    int32_t pose;           // 0-7 (the step's extra byte); -1 none
    int32_t opponentIndex;  // the actor's member slot in the scene group; -1 none
    int32_t cell;           // where it stands; written back by the director; -1 keep
    int32_t kind;           // the actor kind (the runner's; the director does not read it)
};

struct FieldSceneRequest {
    FieldSceneCast cast[5];
    int32_t commandWord;  // the next command, 0-43 (anything else: 44)
    int32_t busy;         // 0 pending; 1 done, 2 victory, 3 retreat, 4 defeat
    int32_t unit;         // the unit slot a command acts on
    int32_t experienceTotal;
    int32_t goldTotal;
    int32_t turnsTotal;
    int32_t rebuild;      // 1: rebuild the scene before the next command
    int32_t keyFlag;      // the last battle's key flag (the treasure of a won story battle)
    int32_t battleKind;   // of the next battle; -1 means 6
    int32_t subCommand;   // command 30: 1 the unit falls, 3 only redraw
    int32_t stepBack;     // after a retreat, step the party back
};

// Command words the runners hand over with a hand-shake.
enum DirectorCommand : int32_t {
    DIRECTOR_BATTLE = 3,
    DIRECTOR_MEMBER_LEAVES = 6,
    DIRECTOR_MEMBER_DEFECTS = 7,
    DIRECTOR_UNIT_ENTERS = 8,
    DIRECTOR_UNIT_FALLS = 30,
    DIRECTOR_POSE = 44,
};

// 0: a battle command fights the battle. 1 victory, 2 retreat, 3 defeat:
// the outcome is decided at once, without a battle (tests).
extern int gDirectorBattleChoice;

// Spawns the director task over the request (which must outlive it).
void StartFieldSceneDirector(FieldSceneRequest* request);
// The task ends at its next frame.
void StopFieldSceneDirector();
// Rebuild the units and redeploy the cast at the next idle frame.
void RequestCastRedeploy();
// 1 while the director task runs.
int IsFieldSceneDirectorRunning();
// 0-43 stay, any other word is 44.
int MapDirectorCommand(int word);
