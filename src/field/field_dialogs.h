// Four small dialogs that the field, the facilities and the event scripts
// share: asking whether a character joins the party (with the dismissal
// screen when the party is full), sorting a bag that is too full for what
// an event hands out, the one-line notices of a shut door or a place that
// cannot be entered or left, and the letter dialog.
//
// The joining and sorting dialogs run over whatever screen the caller shows:
// the caller passes the code of its occurrence or screen, by which that
// screen is hidden while the dialog needs the whole screen and redrawn
// afterwards. Every dialog waits frame by frame: call it from a task.
#pragma once

#include <cstdint>

struct CharaRecord;

// --- The calling screen --------------------------------------------------------------

// What a context code hides and redraws.
enum ContextScreen : int {
    CONTEXT_NONE = 0,
    CONTEXT_BATTLE_VIEW = 1,  // an event over the field or a battle scene
    CONTEXT_SHOP = 2,
    CONTEXT_INN = 3,
    CONTEXT_TAVERN = 4,
    CONTEXT_MAGIC_HOUSE = 5,
    CONTEXT_TEMPLE = 6,       // closed as the castle's two-button screen, redrawn as the temple
    CONTEXT_CASTLE = 7,
    CONTEXT_HOUSE = 8,
    CONTEXT_FIELD_VIEW = 9,   // the field itself
};
ContextScreen GetContextScreen(int contextCode);
void HideCallingScreen(int contextCode);
void RedrawCallingScreen(int contextCode);

// --- Joining -------------------------------------------------------------------------

enum RecruitAnswer : int { RECRUIT_FULL = 1, RECRUIT_ROOM = 2, RECRUIT_DECLINED = 3 };

// "仲間に加えますか？" with "はい" and "いいえ"; promptPosition 0 puts the
// buttons in the middle of the screen, any other value low.
int AskRecruit(int promptPosition);
// The question, and the dismissal screen while the party is full; 1 when
// the character may join (a slot is free, or was made: the dismissed
// member's roster index and party slot go to the outputs that are given),
// 0 when the player declined. profileFlag set: the caller keeps the
// character's profile card up; otherwise it goes while the dismissal runs.
int RecruitCharacterFlow(int contextCode, int profileFlag, int promptPosition, const CharaRecord* joining,
                         int* dismissedRoster, int* dismissedSlot);
// 2 when a member was dismissed, 0 when the player backed out.
int ArrangePartyForRecruit(int contextCode, int profileFlag, int promptPosition, const CharaRecord* joining,
                           int* dismissedRoster, int* dismissedSlot);

// --- A full bag ----------------------------------------------------------------------

// While the bag holds more than 98 items the sorting screen runs; 0 when
// the player declined to sort, 1 once there is room.
int ResolveFullPossessions(int contextCode, int value);

// --- Notices -------------------------------------------------------------------------

enum BlockedNotice : int32_t { NOTICE_NO_ENTRY = 1, NOTICE_NO_EXIT = 2, NOTICE_DOOR_SHUT = 3 };
struct NoticeRecord {
    int32_t index = 0;    // BlockedNotice
    int32_t running = 0;  // 1 while the notice is up
};
// The notice's text; null outside 1-3.
const char* BlockedNoticeText(int index);
// The notice task's body: the text in a caption box until confirmed.
void ShowBlockedNotice(NoticeRecord* notice);
// Each sets the index and running, and starts the notice task; the caller
// waits while running is 1 (a notice that cannot start leaves it 0).
void StartEnterNotice(NoticeRecord* notice);
void StartLeaveNotice(NoticeRecord* notice);
void ShowDoorShutNotice(NoticeRecord* notice);

// --- Letters -------------------------------------------------------------------------

// Shows the letter with a "閉じる" button until it is chosen; a kept letter
// is marked read.
void ShowLetterDialog(int letterId);
