// A character joining the party, wherever it joins (the tavern, a meeting
// on the field), and how the members feel about a character who joins or
// leaves.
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
// The roster character joins in the next free party slot: the members'
// feelings, no home town any more, its purse, the once-met mark of its
// kind, seen in the game's and the player's encyclopedia, and the
// chronicle's line naming the field's current town. Nothing when the party
// is full or the character is in it already.
void JoinParty(int rosterIndex);
