// The scenes the dispatcher starts: logo and opening, title, ending, game
// over. Each is a task; a scene that wants another writes gGameMode and ends.
#pragma once

// The usual exit function: clears the int a parent waits on.
void ClearRunFlag(void* flag);

void StartLogoScene(int* runningFlag);
void StartTitleScene(int* runningFlag);
void StartEndingScene(int* runningFlag);
void StartGameOverScene();
