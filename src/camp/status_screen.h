// The status screen ("状態"): one party member at a time, with portrait,
// personal data, condition, level and experience, reward, attack and defence
// with either hand, the three spells, the weapon classes the member may take
// up, and a radar of eight abilities. The party panels (keys 1-5) switch the
// member; "戻る" leaves. The dismissal screen reuses the page.
#pragma once

#include <string>

#include "camp/sub_screen.h"
#include "platform/renderer.h"

struct CharaRecord;

void StartStatusScreen(ScreenRequest* request);

// The status backdrop (2947 and 48033); state and step 0.
void ShowStatusBackdrop();
// The page's 41 sprites with its fixed parts (labels, axis lines, ability
// names and markers); FreeStatusPage takes them down.
void BuildStatusPage();
void FreeStatusPage();
// The member's values on the page (nothing for an empty slot).
void ShowMemberStatus(int partySlot);

// The texts of the page, worked out for a character (the roster index picks
// the family's exception for the royal family's changed forms; -1 none).
struct StatusTexts {
    std::string values[16];  // rows 0-15 as the page shows them
};
StatusTexts MakeStatusTexts(const CharaRecord* rec, int rosterIndex);

// The family's name for a family byte; "設定なし" for one outside the table.
const char* StatusFamilyName(int family);
// The condition shown for a condition word: the first set bit by precedence
// (dead, dying, stone, sleep, paralysis, panic, drunk, charm, poison, seal),
// "正常" for none.
const char* StatusConditionName(int conditions);
// The eight octagon points of a character, in axis order (up, up-right,
// right, down-right, down, down-left, left, up-left).
void RadarPoints(const CharaRecord* rec, PolygonPoint out[8]);
