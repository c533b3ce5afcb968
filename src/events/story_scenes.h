// What the story's one-off scenes decide for the rest of the game.
#pragma once

// 1 while the story keeps the party's stat numbers hidden: until the
// goddess has appeared (the game record's stat-display flag is still 0).
int AreStatNumbersHidden();

// The hero fell in the other world: the game saved on departure comes back
// and the party wakes at the sage's. Until the sage's journey exists this
// is a stand-in that shows its name and changes nothing.
void ReturnFromOtherWorldFailure();
