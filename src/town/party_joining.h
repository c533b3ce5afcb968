// How the members feel about a character who joins or leaves the party,
// and the purse a joining character brings (the tavern's JoinParty does
// the rest of a joining).
#pragma once

// For every member after the hero who dislikes the character's kind (2)
// or shares its kin (1): the member's affinity toward the hero changes by
// +5 on a joining and -5 on a leaving for kin, the other way round for a
// disliked kind. The member count.
int ApplyRelationAffinity(int rosterIndex, int joining);
// The template's purse byte times the level (taken to 16 bits) goes to the
// party's gold and to the character's own reckoning, which a dismissal pays
// back.
void AddJoinerPurse(int rosterIndex);
