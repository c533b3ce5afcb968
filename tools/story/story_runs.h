// Playing codes one after another: each code's new game in a process of its
// own (so that one game's state never reaches the next), on a game root of
// its own that shares the root's pictures and sounds and copies the rest, so
// that nothing is ever written under the root named on the command line.
#pragma once

#include <cstdint>
#include <string>

#include "story/story_player.h"

struct StoryRunRequest {
    std::string root;       // the game root to play (read, never written)
    int scenario = 0;
    int difficulty = 2;
    uint8_t seeds[5] = {};
    StoryOptions options;
    std::string logPath;    // empty: no text log
};

// Makes `work` a game root of its own for one run: every folder and file of
// `root` copied but the save folder (made empty) and the large folders of
// pictures and sounds, which are linked (the game only reads them). False,
// with the reason, when it cannot.
bool MakeRunRoot(const std::string& root, const std::string& work, std::string* why);

// Plays the code in a child process on a run root under `workFolder` and
// removes that root again. A child that crashes or hangs is a stuck code,
// with the reason.
StoryResult PlayCode(const StoryRunRequest& request, const std::string& workFolder);

// A code the player saw through the ending to the title is finished only
// when the game's text log at `logPath` shows the hero's fate card and lost
// no line; otherwise the result is made stuck, with the reason.
void CheckEndingLog(const std::string& logPath, StoryResult* result);

// The line of a code: "code NNNNNNNNNN finished|lost|stuck <leg> day D level L
// battles B deaths K longest-battle T".
std::string StoryResultLine(const std::string& code, const StoryResult& result);
// The first road's line of a code: "code NNNNNNNNNN" and the outcome of each
// meeting (won, lost, fled), or "stuck <leg>" when it met fewer.
std::string FirstRoadLine(const std::string& code, const StoryResult& result);
// What went to each leg, for standard error: one line a leg, and the reason
// of a code that did not finish.
std::string StoryLegLines(const std::string& code, const StoryResult& result);
