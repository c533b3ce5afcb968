/*
 * Builds each locked-door line by putting the key's name in front of a fixed text, and passes it
 * to a random party member to say.
 */
#include "field/field_standins.h"

#include <string>

#include "ui/message_window.h"

void SayLockedDoor(const char* keyName) { SayByRandomMember((std::string(keyName) + "の錠が下りている②。").c_str()); }
void SayDoorOpened(const char* keyName) { SayByRandomMember((std::string(keyName) + "の鍵で扉が開いた②！").c_str()); }
