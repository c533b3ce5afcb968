// The swordsman's training (story quest 1) between the trainee and the
// party's letters: writing to the trainee from the inn moves the training
// on, and reading its last letter starts the days it waits in a tavern.
#pragma once

// The party wrote to the trainee from the inn: in training stages 1, 3, 5
// and 7 the stage moves on by one and the hero's level is remembered (the
// trainee writes back once the hero has grown past it). Nothing for anyone
// who is not the trainee of a running quest.
void AdvanceTrainingStage(int rosterIndex);
// A kept letter was read: the trainee's last letter (stage 9, the letter
// naming the tavern where it waits) moves the training to stage 10, and the
// trainee waits ten days from the next day's start.
void OnTrainingLetterRead(int letterId);
