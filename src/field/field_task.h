// The field scene: the party on the overland map, dungeon floors and towns.
#pragma once

// Spawns the field task (started by the scene dispatcher for every game).
void StartFieldTask();
