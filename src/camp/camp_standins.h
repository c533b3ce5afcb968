// Stand-ins for what other work builds: the roster's check after a kept
// letter was read, and the message-window stand-in other subsystems show
// for scenes not built yet.
#pragma once

#include <cstdint>

#include "camp/party_dismissal.h"
#include "camp/sub_screen.h"
#include "platform/codec.h"

// The roster's check after a kept letter was read: 1 when a returned letter
// marked its writer's acquaintances. Until the roster keeps those marks no
// letter marks anyone (0).
int NoteReturnedLetterRead(int letterId);

// Shows a stand-in screen's name in the message window and waits until it
// was confirmed and the window closed. Only from a task.
void RunStandInScreen(const char* text);
