#include "battle/battle_command_phase.h"

#include "platform/text_log.h"

namespace {

int gWantsPlayer = 0;

}  // namespace

void StartCommandPhase() { gWantsPlayer = 1; }
void StopCommandPhase() { gWantsPlayer = 0; }

int CommandPhaseWantsPlayer() {
    if (!gWantsPlayer) return 0;
    gWantsPlayer = 0;
    LogShownText("battle", "行動");
    return 1;
}

int IsCommandPhaseMenuRunning() { return 0; }
