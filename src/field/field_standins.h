// The parts of a field step that later field work fills in: the party's
// lines at locked doors.
#pragma once

// The party's lines at a locked door, by a random speaking member.
void SayLockedDoor(const char* keyName);
void SayDoorOpened(const char* keyName);
