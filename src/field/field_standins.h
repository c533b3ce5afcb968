// The parts of a field step that later field work fills in: the party's
// lines at locked doors and what the talk asks of the fortune teller and the
// side events. Until then each answers "nothing".
#pragma once

#include <cstdint>
#include <string>

// The party's lines at a locked door, by a random speaking member.
void SayLockedDoor(const char* keyName);
void SayDoorOpened(const char* keyName);

// What the talk with a met adventurer asks of the side events: the place
// name of a slot's current step, a side slot drawn among the running ones
// (255 none) and the random message of a slot's event (empty when none).
// Until those exist there is no running slot and no message.
std::string GetSideStepPlaceNameForSlot(int slot);
int PickLiveSideEventSlot();
std::string BuildSideEventMessageForSlot(int slot);
