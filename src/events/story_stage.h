// The cast of a story scene on the battle grid: the party and up to five
// characters stand on the field of the party's place, staged by the scene
// director, while the scene speaks. The cast is a group of the scene's own
// (the characters are copies); ending the stage stops the director, lets the
// group go and gives the field back.
//
// One stage stands at a time: staging again ends the one standing. Stage
// inside a task (the director takes its first frame in the task round).
#pragma once

#include "battle/scene_director.h"

struct CharaRecord;

inline constexpr int kStoryCastSize = 5;
// The actor kind of a story scene's cast entry.
inline constexpr int kStoryActorKind = 6;

// One actor: made from the template (a new character of that kind), or a
// copy of the roster character, or nobody (both -1: the party alone). The
// scene's handle, 0 when the director could not start.
int StageStoryActor(int templ, int rosterIndex);
// Several actors from their templates; a -1 entry leaves its place empty.
int StageStoryCast(const int* templates, int count);
// The actors as given records (copied); a null entry leaves its place
// empty.
int StageStoryRecords(const CharaRecord* const* records, int count);
// Ends the stage of that handle (another handle, or none standing: nothing).
void EndStoryStage(int handle);

// The staged copy of cast place 1-5 (null when empty or nothing stands):
// a scene speaks through it so that its lines follow its manner of speech.
CharaRecord* StoryStageActor(int place);
// 1 while a stage stands.
int IsStoryStageStanding();
// The director's request of the standing stage (null when none stands).
FieldSceneRequest* StoryStageRequest();

// Says the line of the staged actor in place 1-5 (a balloon below the top
// bar, pointing at its column) in its manner of speech, with "●" replaced
// by name when one is given; waits for confirmation. Without an actor in
// that place the line is narration.
void SayOnStage(int place, const char* text, const char* name = nullptr);
// Asks the question in the message window with はい (1) and いいえ (2)
// under it; the answer.
int AskOnStage(const char* text);
