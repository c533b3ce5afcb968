// The fortune teller of the second inn: her fee, the four kinds of fortune
// (story and key prophecies, a hint where a side event waits, the everyday
// fortunes) and the members' reactions.
#pragma once

#include <string>

enum FortuneType : int {
    FORTUNE_STORY = 1,
    FORTUNE_KEY = 4,
    FORTUNE_SIDE_EVENT = 5,
    FORTUNE_GOOD = 6,
    FORTUNE_BAD = 7,
    FORTUNE_MEDDLING = 8,
    FORTUNE_ODD = 9,
};

struct FortuneResult {
    int type = 0;
    int index = 0;
    std::string text;
    bool named = false;   // a name or a word of the moment went into the text
    std::string water;    // the story prophecy 2's "湖" or "海"
    std::string dungeon;  // the key prophecy's dungeon
};

// The inn's fortune-teller state: consult, pay, hear, react.
void FortuneTeller();
FortuneResult TellFortune();

// An everyday fortune kind 0-17 (kinds 9-11 need female members).
int PickFortuneKind();
// The side-event hint of the slot's current step: text 17-21 and the
// ending of its hint byte (only 1-15 have one). `named`, when given: the
// text holds the step's place name.
std::string SideEventHintText(int slot, bool* named = nullptr);
// A random running side slot of the current world whose step happens at a
// known place kind 2-6 with an occurrence; 255 for none. *around is 1 when
// its occurrence is 2.
int PickNearbySideEventHint(int* around);
// The hint as a met adventurer passes it on: 1 with that slot and the hint
// kind 0 (go there) or 1 (look around there), 0 when no side event
// qualifies.
int GetFortuneHint(int* slot, int* hintKind);
// What the camp talk remembers of the fortune teller's hints: a running
// side slot whose event she last pointed at, with the step she named (*step)
// when the event has not passed it yet; 255 when there is none, or in the
// other world. A remembered hint of an event the slot no longer runs is
// forgotten.
int PickRememberedFortuneHint(int* step);
