// The panels of the HUD bars: one party panel per member slot (face, name,
// HP and MP, level, condition, wards, gauges, morale and five equipment or
// command icons), and on the tall party bar a stats panel per member with
// eight combat values, compared with those an item would give.
#pragma once

#include <cstdint>

#include "gamedata/chara.h"

class Sprite;

// Which bar a panel stands on.
enum PanelBarKind : int {
    PANEL_TOP_STRIP = 0,   // the top strip: opponents in battle
    PANEL_PARTY_BAR = 1,   // the normal party bar
    PANEL_PARTY_TALL = 2,  // the tall party bar with stats panels
};

inline constexpr int kPanelCount = 5;
inline constexpr int kPanelTextCount = 8;  // name, HP, "/", HP max, MP, "/", MP max, level
inline constexpr int kPanelLabelCount = 4;
inline constexpr int kPanelIconCount = 5;
inline constexpr int kPanelLogSize = 160;

struct PartyPanel {
    CharaRecord* chara = nullptr;  // null: the slot shows nothing
    Sprite* face = nullptr;
    Sprite* texts[kPanelTextCount] = {};
    Sprite* condition = nullptr;
    Sprite* wards[kWardCount] = {};
    Sprite* moraleFrame = nullptr;
    Sprite* moraleBar = nullptr;
    Sprite* gaugeFrame = nullptr;
    Sprite* hpBar = nullptr;
    Sprite* mpBar = nullptr;
    Sprite* labels[kPanelLabelCount] = {};
    // Outside battle the character's equipment slots; in battle the unit's
    // command and sub-command bytes instead.
    const LeI32* equip = nullptr;
    const uint8_t* command = nullptr;
    const uint8_t* subCommand = nullptr;
    Sprite* icons[kPanelIconCount] = {};
    // What the panel last told the text log, so that it tells changes only.
    char logged[kPanelLogSize] = {};
};

// The origin of member n's panel on a bar (24 + 200 n across; 28, 668 or
// 516 down by bar kind).
void PartyPanelOrigin(int barKind, int member, int* x, int* y);

void CreatePartyPanel(PartyPanel* panel);
void DestroyPartyPanel(PartyPanel* panel);
// Puts every piece at its place on the bar, depth 2000, in drawing order.
void PlacePartyPanel(int barKind, int member, PartyPanel* panel);
// Clears every picture and text (the sprites stay).
void HidePartyPanel(PartyPanel* panel);
// Outside battle the party bars bind the member in party slot `slot` with
// its equipment, the top strip nothing; in battle the party bars bind the
// unit of the party side's entry, the top strip that of the opponents'
// side, with their command bytes (for the party bars only until the battle
// is over).
void BindPartyPanel(int barKind, int slot, PartyPanel* panel);
// Draws the bound character, or clears the panel when none is bound.
void UpdatePartyPanel(int barKind, int member, PartyPanel* panel);

// --- Stats panels ---------------------------------------------------------------

inline constexpr int kStatsRowCount = 8;

struct StatsPanel {
    // Labels, values, arrows and compared values, 8 each.
    Sprite* texts[4 * kStatsRowCount] = {};
    char logged[2 * kPanelLogSize] = {};
};

// The compare item of the stats panels (SetCompareItem, hud_bars.h).
struct CompareItem {
    int active = 0;
    uint8_t kind = 0;  // the equipment slot it goes into: 0 hand, 2-4 armour
    int32_t id = -1;
};

void CreateStatsPanel(StatsPanel* panel);
void DestroyStatsPanel(StatsPanel* panel);
void PlaceStatsPanel(int barKind, int member, StatsPanel* panel);
void ClearStatsPanel(StatsPanel* panel);
// Clears the arrows and the compared values.
void ClearStatsComparison(StatsPanel* panel);
// Labels and the member's eight values in the first two columns.
void ShowStatsValues(const CharaRecord* rec, StatsPanel* panel);
// The same values in the fourth column.
void ShowStatsValuesRight(const CharaRecord* rec, StatsPanel* panel);
// The values the member would have with the item in its slot, coloured by
// CompareStat.
void ShowStatsComparison(const CharaRecord* rec, StatsPanel* panel, const CompareItem& item);
// The member of party slot `member` (none: everything cleared), compared
// with the item when it is active and the member may equip it.
void UpdateStatsPanel(int member, StatsPanel* panel, const CompareItem& item);
// 1 new higher, 2 equal, 3 new lower.
int CompareStat(int oldValue, int newValue);
