// Letters adventurers write to the party: after every rest (news of a side
// event that has just started in the writer's town, or now and then a
// random letter), and in answer to the letters the party sends from the
// inn. Each is written in the writer's own manner of speech.
#pragma once

#include <string>

// After a rest: 1 when a letter was written.
int CheckLettersAfterRest();
int CheckStartedSideEventLetters();
int SendRandomLetter();
// The character writes to the party: at once, or after 2 to 5 days.
void SendLetterTo(int rosterIndex, int immediate);
// 0 rumour (a side event runs), 1 where the writer is, 2 advice, 3 musing.
int PickLetterKind(int rosterIndex);

// After a kept letter was read: a letter that came back undelivered marks
// the roster entries 10-36 of its character as out of reach (letters to
// them come back, and they are not offered as recipients) unless that
// character is the main actor of a running side event or is where letters
// reach it (a roster state other than 0, 1, 5 and 7). 1 when it marked.
int NoteReturnedLetterRead(int letterId);

// A random side slot whose event runs (not reserved), or 255.
int PickRunningSideSlot();
// The text with the marks of the slot's running event filled.
std::string ComposeSlotText(int slot, const char* text);
// Line `line` of the random-message record of the slot's event; empty when
// the event names a record outside 0-299 or the line is empty.
std::string SlotRandomLine(int slot, int line);

// The absolute day number of the last random-letter chance; -1 before the
// first rest of a game.
extern int gLastLetterDay;
// A game read from a slot or newly built starts again without one.
void ForgetLastLetterDay();
