// The settings screen ("環境設定"): the player's options as a grid of eight
// rows of choices, and behind "変更" on the "操作設定" row the movement and
// cursor speeds and the keys of the battle's two command menus. The camp
// and the battle's command menu open it; from a battle (the request's
// quitRequest 1 on the way in) the control mode cannot change.
#pragma once

#include <cstdint>

#include "camp/sub_screen.h"

// The choice index of each row of the grid, in row order: animation speed,
// message speed, battle message speed, music volume, effect volume, control
// mode, "操作設定" (always 0 when the grid opens), music choice.
struct SettingsRecord {
    uint8_t choice[8];
};

enum SettingsRow : int {
    SETTINGS_ANIMATION = 0,
    SETTINGS_MESSAGE = 1,
    SETTINGS_BATTLE_MESSAGE = 2,
    SETTINGS_MUSIC_VOLUME = 3,
    SETTINGS_EFFECT_VOLUME = 4,
    SETTINGS_CONTROL = 5,
    SETTINGS_CONTROL_SETUP = 6,
    SETTINGS_MUSIC = 7,
};
inline constexpr int kSettingsRowCount = 8;
// The highest choice of each row.
inline constexpr uint8_t kSettingsHighest[kSettingsRowCount] = {3, 4, 4, 4, 4, 2, 1, 2};

// The grid's choices while the "変更" screens run: the grid reopens with
// them instead of the options. flag 1 set, -1 clear.
struct SettingsWork {
    SettingsRecord record{};
    int32_t flag = -1;
};
extern SettingsWork gSettingsWork;

// The options as choices: animation speed choice + 1, the control mode's
// choice 0 keys only (option 1) and 1 mouse only (option 0), the others the
// same value. Values out of range read as the nearest choice.
void LoadSettings(SettingsRecord* record);
// The choices into the options by the same mapping, then the volumes
// applied (ApplyOptionVolumes).
void StoreSettings(const SettingsRecord* record);
// The volume options on the sound: step 0 mutes the class, steps 1-4 unmute
// it at 63, 75, 87 or 100 %.
void ApplyOptionVolumes();
int OptionVolumePercent(int step);

// The speeds as choices (stored choice + 1): [0] movement, [1] cursor. The
// cursor speed belongs to the mouse modes (0 and 2) only: in mode 1 it is
// neither read nor written. Storing the cursor speed c sets the pointer
// speed to level 2 × c.
void LoadSpeedSettings(uint8_t out[2], int mode);
void StoreSpeedSettings(const uint8_t in[2], int mode);

// The eight command keys of the party-wide (which 0) or the individual
// (which 1) battle command menu.
enum CommandKeysMenu : int { COMMAND_KEYS_PARTY = 0, COMMAND_KEYS_MEMBER = 1 };
void LoadCommandKeys(uint8_t values[8], int which);
void StoreCommandKeys(const uint8_t values[8], int which);

// The key assignment of one command menu, key by key: the commands still
// offered, the choice for the key whose turn it is, and when it is done.
class CommandKeyAssignment {
public:
    explicit CommandKeyAssignment(int which);
    // The key (1-8) whose turn it is.
    int Key() const { return key_; }
    bool Done() const { return done_; }
    // The menu keys offered for this key: the unassigned commands, '0' while
    // more keys remain than unassigned commands (party-wide only), '9'.
    void OfferedKeys(char* keys) const;
    // A command 1-8, 0 for none, 9 for the defaults (which ends it).
    void Choose(int choice);
    const uint8_t* Values() const { return values_; }

private:
    int which_;
    int key_ = 1;
    bool done_ = false;
    uint8_t values_[8] = {};
    bool assigned_[9] = {};
    int Unassigned() const;
};

// The settings task with the request (CampSubScreenExit).
void StartSettingsScreen(ScreenRequest* request);
