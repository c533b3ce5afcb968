// The message-window stand-in other subsystems show for scenes not built
// yet.
#pragma once

#include <cstdint>

#include "camp/party_dismissal.h"
#include "camp/sub_screen.h"
#include "platform/codec.h"

// Shows a stand-in screen's name in the message window and waits until it
// was confirmed and the window closed. Only from a task.
void RunStandInScreen(const char* text);
