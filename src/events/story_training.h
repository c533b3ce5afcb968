// The swordsman's training after the trainee has left (quest 1): the
// letters the party and the trainee exchange through the inn, the last
// letter naming the tavern where the trainee guards the door for ten days,
// the return there with the trained sword, and the trainee lost for good
// when nobody comes in time.
//
// Stages: 1, 3, 5 and 7 wait for a letter from the party (the inn sends it,
// training_letters.h); 2, 4, 6 and 8 wait for the hero to gain a level, and
// the trainee writes back; 9 waits for the last letter to be read
// (training_letters.h); 10 waits at the tavern until the deadline; 11 the
// trainee is gone.
#pragma once

#include <string>

inline constexpr int kTrainedSword = 463;
inline constexpr int kTrainedForm = 243;

// After every field step: the trainee's letter once the hero has gained a
// level since the last one (stages 2, 4, 6, 8; the last names a town with
// a tavern), and the trainee lost when the deadline at the tavern passed.
void CheckTrainingSteps();
// The tavern of that town asks whether the trainee waits there (stage 10).
int IsTrainingReturnDue(int townIndex);
// The tavern's scene: the trainee, trained, asks to join again; the answer
// ends the quest either way. A task body.
void PlayTrainingReturnScene();
// The body of the trainee's letter of stage 2, 4, 6 or 8, with the town
// for the last one (empty for the others).
std::string TrainingLetterText(int stage, const std::string& town);
