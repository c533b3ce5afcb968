#include "ui/hud_bars.h"

#include "platform/task.h"

int gTopBarMode = 0;
int gPartyBarMode = 0;

namespace {

bool gTopBarStarted = false;
bool gPartyBarStarted = false;

// A bar task runs until its mode is set to stop; what it draws comes with
// the HUD itself.
void BarTask(void* mode) {
    while (*static_cast<int*>(mode) != HUD_STOP) WaitFrames(1);
}

void TopBarTaskExit(void*) { gTopBarStarted = false; }
void PartyBarTaskExit(void*) { gPartyBarStarted = false; }

}  // namespace

void SetTopBarInfo() { gTopBarMode = HUD_TOP_INFO; }
void SetPartyBarNormal() { gPartyBarMode = HUD_PARTY_NORMAL; }

void StartTopBar() {
    if (gTopBarStarted) return;
    gTopBarStarted = SpawnTask(BarTask, &gTopBarMode, TopBarTaskExit, nullptr) == 1;
}

void StartPartyBar() {
    if (gPartyBarStarted) return;
    gPartyBarStarted = SpawnTask(BarTask, &gPartyBarMode, PartyBarTaskExit, nullptr) == 1;
}

bool IsTopBarRunning() { return gTopBarStarted; }
bool IsPartyBarRunning() { return gPartyBarStarted; }
