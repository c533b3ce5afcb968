// The character profile card: a small panel at the top right of a facility
// or an event's screen with a character's menu face, name, HP, MP, level,
// condition and the five things it wears. The tavern shows it for each
// candidate, the event scripts for the characters they bring on, and the
// field for a character asking to join.
#pragma once

struct CharaRecord;

// Draws the card for the record (replacing a card already shown). hide
// shows "???" for every number and "??" for the level; alternate puts the
// card 152 pixels lower and shows five fixed icons for the equipment.
void ShowCharaProfile(const CharaRecord* chara, int hide, int alternate);
// Takes the card down; nothing happens when none is shown.
void CloseCharaProfile();
int IsCharaProfileShown();

// The card's sprites, for the tests: panel, face, name, the four labels,
// the HP, MP and level values, the condition icon and the five equipment
// icons.
inline constexpr int kCharaProfileSpriteCount = 16;
enum CharaProfileSprite : int {
    PROFILE_PANEL = 0,
    PROFILE_FACE = 1,
    PROFILE_NAME = 2,
    PROFILE_LABEL_HP = 3,
    PROFILE_LABEL_MP = 4,
    PROFILE_LABEL_LV = 5,
    PROFILE_LABEL_CONDITION = 6,
    PROFILE_HP = 7,
    PROFILE_MP = 8,
    PROFILE_LEVEL = 9,
    PROFILE_CONDITION = 10,
    PROFILE_EQUIP = 11,  // 11-15
};
class Sprite;
Sprite* GetCharaProfileSprite(int index);
