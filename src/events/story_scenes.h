// What the story's one-off scenes decide for the rest of the game.
#pragma once

// 1 while the story keeps the party's stat numbers hidden: until the
// goddess has appeared (the game record's stat-display flag is still 0).
int AreStatNumbersHidden();
