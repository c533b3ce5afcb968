// The story's one-off scenes: the goddess who calls the hero at the start,
// the castle gate, the sphinx and its riddle, and what they decide for the
// rest of the game.
#pragma once

#include <string>
#include <vector>

// 1 while the story keeps the party's stat numbers hidden: until the
// goddess has appeared (the game record's stat-display flag is still 0).
int AreStatNumbersHidden();

// --- The goddess ------------------------------------------------------------------

// The blessings offered: "123456789" less 5, 6, 7 and 8 while the player has
// completed fewer than 1, 2, 4 and 6 games.
std::string GoddessBlessingKeys(int completedGames);
// Blessing 1-8: the hero's eight growth values become the blessing's row,
// each plus a draw of 0 or 1 and the first 4 more, and the hero is raised
// again to its level with them. 9 leaves the hero. Either way the stat
// numbers show from now on.
void ApplyGoddessBlessing(int choice);
// The scene (a task body): the goddess speaks, the player chooses, the
// blessing falls.
void PlayGoddessScene();

// --- The castle gate --------------------------------------------------------------

// Opens the side events for the rest of the game and lets a scenario step
// waiting at the gate run; with none, nobody stands there and the party walks
// in: 1 then, when it is to stand inside the castle grounds.
int RunCastleGateScene();

// --- The sphinx ----------------------------------------------------------------------

struct SphinxQuestion {
    int askedMonth;     // the month asked about
    int proposedMonth;  // the answer proposed
    bool proposalTrue;  // it is the month that follows in the riddle
};
// The riddle of the calendar's double-name month: eight months two apart, five
// questions (position 2, then positions 3-6 in a drawn order), each with a
// true proposal on an even coin or else a month that is neither the true
// one nor the one after it.
std::vector<SphinxQuestion> BuildSphinxRiddle(int markedMonth, int monthsPerYear);
// The answers (1 yes, 2 no) are right when each says yes exactly to a true
// proposal.
bool AreSphinxAnswersRight(const std::vector<SphinxQuestion>& riddle, const std::vector<int>& answers);

// The scene at the sphinx's dungeon: the golden bell wakes the statue, the
// riddle is asked; five right answers open the way (the game record's
// mark). *state gets 2 once the scene takes the screen.
void RunSphinxScene(int* state);
// The megalith before the grail is placed; and the grail put on it, which
// opens the way only in the double-name month.
void RunMegalithLook();
void RunGrailPlacement();
// The horn at the strait: the boatman takes the party across. *state gets
// 2 once the party is on board.
void RunStraitCrossing(int* state);
// A trapped chest that spills smoke.
void RunChestSmokeScene();
