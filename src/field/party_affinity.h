// How party members feel about each other, as the field's quarrels, the
// meetings and the battle ask it.
#pragma once

// The average of the roster character's affinity toward every other party
// member (integer division); 0 when the party holds nobody else.
int GetAffinityToOtherMembers(int rosterIndex);
