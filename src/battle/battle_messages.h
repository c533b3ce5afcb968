// What a battle tells the player: a numbered message kind with its unit and
// up to two values, turned into a line with the unit's name put in for "●".
//
// While the message task runs (a battle played frame by frame), posted
// messages wait in a queue; the task takes the oldest while the turn steps
// run, shows it in the title strip at the bottom right for the time the
// battle message speed sets (or until the player confirms), and removes it.
// The turn step waits until the queue is idle, so the log keeps pace with
// the action. Without the task (a battle run at once) each message is
// formatted as it is posted and written to the text log at once (and to the
// transcript of the automatic-battle tool when one is set).
#pragma once

#include <cstdint>
#include <string>

enum BattleMessageKind : int {
    MSG_ATTACK = 0,
    MSG_CRITICAL = 1,
    MSG_DAMAGE = 2,
    MSG_EVADE = 3,
    MSG_CONDITION = 4,
    MSG_TO_ATTACK = 5,
    MSG_TO_DEFENCE = 6,
    MSG_LEAVE = 7,
    MSG_FALL = 8,
    MSG_SPLIT = 9,
    MSG_CALL_AID = 10,
    MSG_CRY = 11,
    MSG_CONDITION_SET = 16,
    MSG_CONDITION_CURED = 17,
    MSG_IN_SMOKE = 18,
    MSG_SMOKE_CLEARED = 19,
    MSG_WARD_ENDED = 20,
    MSG_USE = 32,
    MSG_REPELLED = 33,
    MSG_NO_EFFECT = 34,
    MSG_SPELL_DAMAGE = 35,
    MSG_MP_LOST = 36,
    MSG_HP_GAINED = 37,
    MSG_MP_GAINED = 38,
    MSG_MORALE_UP = 40,
    MSG_MORALE_DOWN = 41,
    MSG_STRENGTH_UP = 42,
    MSG_STRENGTH_DOWN = 43,
    MSG_DEXTERITY_UP = 44,
    MSG_DEXTERITY_DOWN = 45,
    MSG_AGILITY_UP = 46,
    MSG_AGILITY_DOWN = 47,
    MSG_LEVITATING = 48,
    MSG_SHIELD41 = 49,
    MSG_SHIELD42 = 50,
    MSG_SHIELD43 = 51,
    MSG_SPELL_SCREEN = 52,
    MSG_DISGUISED = 64,
    MSG_CLONE_APPEARED = 65,
    MSG_MAGIC_SEALED = 66,
    MSG_TELEPORTED = 67,
    MSG_TELEPORT_FAILED = 68,
    MSG_HARP_STRING = 80,
};

// Posts a message: unit -1 when the kind names none; values -1 when not
// given. Kind 32 takes the item's name and its use verb as texts.
void PostBattleMessage(int kind, int unit, int value1 = -1, int value2 = -1);
void PostUseMessage(int unit, const char* itemName, const char* useVerb);
// A finished line (Shift-JIS), shown like a message.
void PostBattleLine(const std::string& line);

// The queue. Messages posted while the command phase runs wait until the
// next turn step.
int BattleMessageCount();
void ClearBattleMessages();
// The message task runs until *stop is set. Only one runs at a time; a
// second start while one runs is refused (0).
int StartBattleMessageTask(int32_t* stop);
int IsBattleMessageTaskRunning();
// Nothing queued and nothing showing, as of now.
int IsBattleMessageQueueIdle();
// Shows one line in the strip for the time of the battle message speed (0:
// until confirmed) and waits for it; only from a task.
void ShowBattleMessageLine(const std::string& line);
// The frames a line stays by the battle message speed (0: until confirmed).
int BattleMessageFrames(int speed);
// The line of a use ("●は" name "を" verb "。" or "●は" verb "。") in at most
// 127 bytes, never cutting a character in two.
std::string BuildUseLine(const char* itemName, const char* useVerb);

// The line of a message (Shift-JIS); empty for a kind without text.
std::string FormatBattleMessage(int kind, int unit, int value1, int value2);
// The unit's name as messages write it ("…の分身" for a clone).
std::string BattleUnitName(int unit);

// The automatic-battle tool's transcript: every message line and every act
// noted below is appended (Shift-JIS, one line each) while it is set.
void SetBattleTranscript(std::string* transcript);
// One act of a turn: actor, what it does, target, amount (any of them -1
// when not known), in the transcript only.
void NoteBattleAct(const char* what, int actor, int target, int amount);
void NoteBattleLine(const std::string& line);
