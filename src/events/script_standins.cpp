#include "events/script_standins.h"

#include <cstring>
#include <string>

#include "events/script_runner.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "platform/task.h"
#include "ui/command_buttons.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "platform/sprite.h"
#include "worldgen/letters.h"

int RecruitCharacterFlow(int, int, int lowWindow, const CharaRecord*, int, int) {
    static const char* const kLabels[kMenuSlotCount] = {"", "はい", "いいえ", "", "", "", "", "", "", ""};
    OpenPromptWindow("仲間に加えますか？", lowWindow ? kPromptLow : 0, 0);
    Sprite** buttons = nullptr;
    CreateButtonArrayEx(&buttons, "12", &ScriptYesNoLayout(lowWindow), kLabels, 1000, 46, 6);
    WaitFrames(1);
    const int answer = AskYesNo(lowWindow, 0);
    DestroyButtonArray(&buttons);
    ClearMenuHover();
    ClosePromptWindow();
    return answer == 1 && CountPartyMembers() < kPartySlotCount ? 1 : 0;
}

int AskEventMember(int reason, int flag, int, const CharaRecord* speaker, int*, int*) {
    return RecruitCharacterFlow(reason, flag, 1, speaker, 0, 0);
}

void ShowCharaProfile(const CharaRecord*, int, int) {}
void CloseCharaProfile() {}

void ShowLetterDialog(int letterId) {
    const char* body = nullptr;
    if (!GetLetterBody(letterId, &body) || !body) return;
    const std::string text(body, strnlen(body, kLetterBodySize));
    if (text.empty()) return;
    Sprite* box = nullptr;
    ShowCaptionBoxWide(&box, 152, 160, text.c_str());
    WaitForConfirm(0, PROMPT_MESSAGE, 0, box);
    DestroySprite(&box);
}

void PlayScriptEffect(int, int, int) {}
