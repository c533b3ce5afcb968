// Sleep in the camp: a rest of 320 time units (160 while a camp-sleep event
// waits) in steps of 8, in which the members regain HP and MP and their
// conditions count down, a wandering group may fall on the camp at 80 or
// 160 units, and the day's rest is marked taken.
#pragma once

// The rest rule of the dungeon the party is in: 0 normal, 1 no magic and no
// tools, 2 no sleep and no passing of time. The rules hold inside the
// dungeon only: anywhere else (and for a dungeon index that names no
// dungeon) the rule is 0.
int CurrentRestRule();

// The whole sleep from the camp menu, with its notices; sets the camp's
// next state: 0 back to the menu, 3 the camp closes for an ambush, 10 it
// closes for a side event. From the camp's task only.
void CampSleep();

// The rest loop: members regain HP and MP and tick their conditions, the
// clock moves 8 units a step (four frames each) until `units` have passed
// or an ambush cuts it short. noAmbush skips the ambush roll (also in a
// dungeon without a name and in towns). Afterwards every member without a
// condition gains 3 morale. Returns the units that passed.
int CampRestSteps(int units, int noAmbush);
