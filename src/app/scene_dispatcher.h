// The scene dispatcher: once per frame, runs the pending new-game build
// step, acts on the scene request in gGameMode, and runs one round of tasks.
#pragma once

class AppWindow;

void SceneDispatcher(AppWindow* window);

// The option volume steps as percentages: 4 -> 100, 3 -> 87, 2 -> 75,
// 1 -> 63, any other -> 0 (step 0 mutes instead).
int VolumeStepPercent(int step);
