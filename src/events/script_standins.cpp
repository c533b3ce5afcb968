/*
 * AskEventMember passes its arguments to RecruitCharacterFlow with the third fixed at 1, and
 * PlayScriptEffect does nothing.
 */
#include "events/script_standins.h"

#include "field/field_dialogs.h"

int AskEventMember(int reason, int flag, int, const CharaRecord* speaker, int* out, int* out2) {
    return RecruitCharacterFlow(reason, flag, 1, speaker, out, out2);
}

void PlayScriptEffect(int, int, int) {}
