// The farewell after a won battle that cost a party member: when some
// survivor was close to a fallen member (affinity 180 or more), the
// survivors stand in a ring about the body in the middle of the field, a
// sad tune plays, and the hero and one or two companions say a few lines.
// It costs every surviving member morale: the closest companion 150, the
// others 20, none below 50.
#pragma once

struct BattleRequest;

// Runs the scene as a task of its own and waits until it is over (at once
// in a battle run at once, which shows and says nothing but changes the
// morale all the same). Nothing happens after a defeat or a retreat, in
// the director's scenes (kinds 5-8), or when nobody was close enough.
void PlayFarewellScene(const BattleRequest* request);
// The scene itself; 1 when a member was mourned.
int RunFarewellScene(const BattleRequest* request);

// The unit of the party's position (0-4) that would be mourned and its
// closest companion, with that companion's affinity toward it; 0 when no
// member fell or nobody was left to mourn.
int FindMournedMember(int* mourned, int* closest, int* affinity);
