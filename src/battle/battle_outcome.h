// What a battle leaves behind: the outcome of every member and opponent
// with the retreat's and the victory's consequences for the party
// (separated members, members who leave or are lost, affinities, morale),
// the rewards of the defeated opponents, and the hero's victory count by
// weapon type.
#pragma once

struct BattleRequest;

// Writes the turns, the result and the outcomes into the request.
void WriteBattleOutcome(BattleRequest* request, int result);
// Experience, gold, the key flag and the chest flag from the defeated
// opponents.
void ComputeBattleRewards(BattleRequest* request);
// The hero's weapon type counts a victory in the player's record.
void CountHeroItemVictory(int result);
