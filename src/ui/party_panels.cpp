/*
 * Draws the HUD panels for the party and for the battle's opponents, and the stat panels beside
 * the tall bar. A PartyPanel is a set of sprites: CreatePartyPanel makes them, PlacePartyPanel
 * stacks them at the member's origin, BindPartyPanel links a character record (plus battle command
 * pointers in battle), and UpdatePartyPanel redraws every piece from that record. A panel with no
 * bound record is hidden. A StatsPanel is a column-major grid of text sprites that
 * UpdateStatsPanel fills; when a compared item is active and equippable, the values are
 * recalculated on a copy of the record with that item equipped. Both panel kinds keep the last
 * line they logged in `logged`, so the text log gets a line only when what is shown changes.
 */
#include "ui/party_panels.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "battle/battle_kind.h"
#include "battle/battle_sides.h"
#include "events/story_scenes.h"
#include "field/field_state.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/conditions.h"
#include "gamedata/equipment.h"
#include "gamedata/item_instances.h"
#include "gamedata/party.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/hud_bars.h"

namespace {

// Every panel sprite shares this depth, so the order in which depths are set decides which piece
// draws over which.
constexpr int kPanelDepth = 2000;
// Member columns are 200 px apart: the origin x is 24 + 200 × member, so member 2 starts at 424.
constexpr int kPanelStep = 200;
constexpr int kPanelLeft = 24;
// One top edge per bar kind, indexed by the kind after PartyPanelOrigin has clamped it.
constexpr int kPanelTops[] = {28, 668, 516};

struct Offset {
    int x, y;
};

// These indices select both the text sprite and its offset, and LogPanel reads the formatted
// values back by the same indices.
enum PanelText : int { TEXT_NAME, TEXT_HP, TEXT_HP_SLASH, TEXT_HP_MAX, TEXT_MP, TEXT_MP_SLASH, TEXT_MP_MAX, TEXT_LEVEL };
// Text offsets are measured from the panel origin; the name sits 18 px above the panel.
constexpr Offset kTextOffsets[kPanelTextCount] = {{8, -18},  {120, 4},  {144, 4},  {152, 4},
                                                  {120, 28}, {144, 28}, {152, 28}, {120, 52}};
constexpr Offset kFaceOffset{0, 0};
constexpr Offset kConditionOffset{160, 52};
constexpr Offset kLabelOffsets[kPanelLabelCount] = {{96, 4}, {96, 28}, {96, 52}, {136, 52}};
constexpr Offset kIconOffsets[kPanelIconCount] = {{96, 72}, {112, 72}, {128, 72}, {144, 72}, {160, 72}};
constexpr Offset kMoraleFrameOffset{84, 0};
// This is the morale bar's lowest place; UpdatePartyPanel raises it by the morale.
constexpr Offset kMoraleBarOffset{81, 80};
constexpr Offset kGaugeOffset{96, 20};
// The bar's left edge at 0 %; UpdatePartyPanel slides it right with the percentage instead of
// scaling it.
constexpr Offset kHpBarOffset{96, 20};
constexpr Offset kMpBarOffset{96, 44};

constexpr int kMoraleFrameCell = 46231;
constexpr int kMoraleBarCell = 46232;
constexpr int kGaugeFrameCell = 48030;
constexpr int kGaugeBarCell = 48031;
constexpr int kGaugeWidth = 80;
constexpr int kWardCells[kWardCount] = {46187, 46188, 46189};
constexpr int kLabelCells[kPanelLabelCount] = {3090, 3091, 3092, 3093};

// The condition that shows, highest bit first.
struct ConditionIcon {
    uint16_t bits;
    int cell;
};
// The order is the priority: ShownCondition returns the first entry whose bits are set, and dead
// and dying share one icon.
constexpr ConditionIcon kConditionIcons[] = {
    {COND_DEAD | COND_DYING, 3056}, {COND_STONE, 3055}, {COND_SLEEP, 3051}, {COND_PARALYSIS, 3052},
    {COND_PANIC, 3054},             {COND_DRUNK, 3058}, {COND_CHARM, 3057}, {COND_POISON, 3053},
    {COND_SEAL, 3059},
};

// Equipment icons outside battle.
constexpr int kMeleeIcon = 3080;
constexpr int kRangedIcon = 3081;
// Entry i goes with equipment slot SLOT_ARMOUR_A + i and with icon sprite 2 + i.
constexpr int kArmourIcons[3] = {3083, 3082, 3084};  // equipment slots 2, 3, 4
// Command icons in battle: the idle set, and the icon an order lights.
constexpr int kMeleeIdle = 3060;
constexpr int kMeleeOrdered = 3061;
constexpr int kRangedIdle = 3062;
constexpr int kRangedOrdered = 3063;
// Entry 0 is always replaced by the weapon's idle icon in ShowBattleIcons.
constexpr int kIdleIcons[kPanelIconCount] = {0, 3064, 3070, 3072, 3074};

// These are colour codes passed to SetHudText; 4 marks a value that is below its maximum but not
// low.
enum HudColour : int { COLOUR_NORMAL = 0, COLOUR_LOW = 1, COLOUR_FULL_MISSING = 4 };

// At, Stack, ShowCell and Clear each skip a null sprite, so a piece that holds no sprite is passed
// over.
void At(Sprite* sprite, int x, int y) {
    if (sprite) sprite->SetPosition(x, y);
}

void Stack(Sprite* sprite) {
    if (sprite) sprite->SetDepth(kPanelDepth);
}

void ShowCell(Sprite* sprite, int cell) {
    if (sprite) sprite->SetCell(cell);
}

void Clear(Sprite* sprite) {
    if (!sprite) return;
    sprite->ClearImage();
    sprite->ClearText();
}

// The unit of a panel in battle: its weapon decides between the close and
// the ranged icons; no weapon counts as close.
bool HoldsRangedWeapon(const CharaRecord* rec) {
    // If the weapon lookup fails, for example on an empty slot, this answers false, so an unarmed
    // unit gets the close-combat icons.
    WeaponRecord weapon;
    return GetInstanceWeaponRecord(rec->equip[SLOT_WEAPON1], &weapon) && IsRangedWeaponType(&weapon);
}

// Starts from the idle set, then lights the single icon that matches the unit's command. With no
// command pointer the command reads as 255 and the idle set stays.
void ShowBattleIcons(const CharaRecord* rec, PartyPanel* panel) {
    const bool ranged = HoldsRangedWeapon(rec);
    int cells[kPanelIconCount];
    std::memcpy(cells, kIdleIcons, sizeof cells);
    cells[0] = ranged ? kRangedIdle : kMeleeIdle;
    const int command = panel->command ? *panel->command : 255;
    const int sub = panel->subCommand ? *panel->subCommand : 255;
    switch (command) {
    case 0:
    // Commands 0 and 1 both light the weapon icon, picking the ranged or close version as the idle
    // one did.
    case 1: cells[0] = ranged ? kRangedOrdered : kMeleeOrdered; break;
    case 2: cells[1] = 3065; break;
    case 3:
        // Leaving the field: the icon of the side it leaves by.
        if (sub == 0) cells[4] = 3077;
        if (sub == 1) cells[4] = 3076;
        if (sub == 2) cells[4] = 3078;
        if (sub == 3) cells[4] = 3079;
        break;
    case 4: cells[2] = 3071; break;
    case 5: cells[4] = 3075; break;
    case 6: cells[1] = 3067; break;
    case 7: cells[3] = 3073; break;
    case 8: cells[2] = 3069; break;
    default: break;
    }
    for (int i = 0; i < kPanelIconCount; ++i) ShowCell(panel->icons[i], cells[i]);
}

// The icon is cleared for an empty slot, a failed lookup, or a weapon that is neither melee nor
// ranged.
void ShowWeaponIcon(Sprite* icon, int32_t id) {
    WeaponRecord weapon;
    if (id != kEmptySlot && GetInstanceWeaponRecord(id, &weapon)) {
        if (IsMeleeWeaponType(&weapon)) {
            ShowCell(icon, kMeleeIcon);
            return;
        }
        if (IsRangedWeaponType(&weapon)) {
            ShowCell(icon, kRangedIcon);
            return;
        }
    }
    if (icon) icon->ClearImage();
}

// Icons 0 and 1 show the two weapon slots. Icons 2-4 show a fixed picture for each armour slot
// that holds anything.
void ShowEquipmentIcons(const LeI32* equip, PartyPanel* panel) {
    ShowWeaponIcon(panel->icons[0], equip[SLOT_WEAPON1]);
    ShowWeaponIcon(panel->icons[1], equip[SLOT_WEAPON2]);
    for (int i = 0; i < 3; ++i) {
        Sprite* icon = panel->icons[2 + i];
        if (equip[SLOT_ARMOUR_A + i] != kEmptySlot)
            ShowCell(icon, kArmourIcons[i]);
        else if (icon)
            icon->ClearImage();
    }
}

// current x 100 / maximum; 0 when the maximum is 0.
int GaugePercent(int current, int maximum) { return maximum > 0 ? current * 100 / maximum : 0; }

// At or above the maximum the value is normal, and a maximum of 0 falls here too. Otherwise it is
// low under 11 % or at exactly 1. For example, 5 of 50 is 10 % and low, 1 of 5 is 20 % but low,
// and 30 of 50 gives 4.
int ValueColour(int current, int maximum) {
    if (current >= maximum) return COLOUR_NORMAL;
    if (GaugePercent(current, maximum) < 11 || current == 1) return COLOUR_LOW;
    return COLOUR_FULL_MISSING;
}

// Whether the panel shows the character's numbers: always, except on the
// top strip in battle, where a creature must be known to the encyclopedia
// (in the director's scenes: only on the easiest difficulty).
bool NumbersVisible(int barKind, const CharaRecord* rec) {
    // The party bar, and any panel outside battle, always shows its numbers.
    if (barKind != PANEL_TOP_STRIP || gCurrentScene != SCENE_BATTLE) return true;
    if (gBattleKind.kind == kBattleKindDirector) return CurrentSlotDifficulty() == 1;
    return IsGameZukanSeen(rec->templ.type, rec->templ.appearance) != 0;
}

// The condition that shows: the highest bit set; null when none is.
const ConditionIcon* ShownCondition(uint16_t conditions) {
    for (const ConditionIcon& icon : kConditionIcons)
        if (conditions & icon.bits) return &icon;
    return nullptr;
}

// Its name for the text log (dead before dying when both are set).
const char* ShownConditionName(uint16_t conditions) {
    const ConditionIcon* icon = ShownCondition(conditions);
    if (!icon) return nullptr;
    // When dead and dying are both set, the masked bits would name two conditions, so dead is
    // picked alone. Otherwise the masked bits hold the one bit that is set, such as dying alone.
    const uint16_t bit = conditions & COND_DEAD ? uint16_t{COND_DEAD} : static_cast<uint16_t>(icon->bits & conditions);
    return ConditionName(bit);
}

// One line for the text log when what the panel says changed.
void LogPanel(int barKind, PartyPanel* panel, const char* const texts[kPanelTextCount], const char* condition) {
    // snprintf cuts an overlong line to the buffer. The comparison with `logged` then suppresses
    // repeats, and HidePartyPanel empties `logged` so the next showing is logged again.
    char line[kPanelLogSize];
    std::snprintf(line, sizeof line, "%s　HP %s/%s　MP %s/%s　LV %s%s%s", texts[TEXT_NAME], texts[TEXT_HP],
                  texts[TEXT_HP_MAX], texts[TEXT_MP], texts[TEXT_MP_MAX], texts[TEXT_LEVEL], condition ? "　" : "",
                  condition ? condition : "");
    if (std::strcmp(line, panel->logged) == 0) return;
    std::memcpy(panel->logged, line, sizeof line);
    LogShownText(barKind == PANEL_TOP_STRIP ? "top strip" : "party bar", line);
}

}  // namespace

void PartyPanelOrigin(int barKind, int member, int* x, int* y) {
    // A bar kind outside the known range is drawn at the party bar's height.
    const int kind = barKind >= PANEL_TOP_STRIP && barKind <= PANEL_PARTY_TALL ? barKind : PANEL_PARTY_BAR;
    if (x) *x = kPanelLeft + kPanelStep * member;
    if (y) *y = kPanelTops[kind];
}

// DestroyPartyPanel resets the whole struct, so the character and command links and the logged
// line start empty as well.
void CreatePartyPanel(PartyPanel* panel) {
    DestroyPartyPanel(panel);  // a panel made twice keeps no stray sprites
    CreateSprite(&panel->face);
    for (Sprite*& s : panel->texts) CreateSprite(&s);
    CreateSprite(&panel->condition);
    for (Sprite*& s : panel->wards) CreateSprite(&s);
    CreateSprite(&panel->moraleFrame);
    CreateSprite(&panel->moraleBar);
    CreateSprite(&panel->gaugeFrame);
    CreateSprite(&panel->hpBar);
    CreateSprite(&panel->mpBar);
    for (Sprite*& s : panel->labels) CreateSprite(&s);
    for (Sprite*& s : panel->icons) CreateSprite(&s);
}

// Resetting the struct also drops the links to the character and commands, so a later update hides
// the panel until it is bound again.
void DestroyPartyPanel(PartyPanel* panel) {
    DestroySprite(&panel->face);
    for (Sprite*& s : panel->texts) DestroySprite(&s);
    DestroySprite(&panel->condition);
    for (Sprite*& s : panel->wards) DestroySprite(&s);
    DestroySprite(&panel->moraleFrame);
    DestroySprite(&panel->moraleBar);
    DestroySprite(&panel->gaugeFrame);
    DestroySprite(&panel->hpBar);
    DestroySprite(&panel->mpBar);
    for (Sprite*& s : panel->labels) DestroySprite(&s);
    for (Sprite*& s : panel->icons) DestroySprite(&s);
    *panel = PartyPanel{};
}

// The face and wards share one offset; each other piece has its own offset from the member's
// origin.
void PlacePartyPanel(int barKind, int member, PartyPanel* panel) {
    int ox = 0, oy = 0;
    PartyPanelOrigin(barKind, member, &ox, &oy);
    auto place = [&](Sprite* s, Offset o) {
        At(s, ox + o.x, oy + o.y);
        Stack(s);
    };
    // A sprite given a depth goes over the others of that depth: the order
    // here is the drawing order, wards over the face, bars over the gauge.
    place(panel->face, kFaceOffset);
    for (Sprite* s : panel->wards) place(s, kFaceOffset);
    place(panel->moraleFrame, kMoraleFrameOffset);
    place(panel->moraleBar, kMoraleBarOffset);
    place(panel->gaugeFrame, kGaugeOffset);
    place(panel->hpBar, kHpBarOffset);
    place(panel->mpBar, kMpBarOffset);
    for (int i = 0; i < kPanelLabelCount; ++i) place(panel->labels[i], kLabelOffsets[i]);
    for (int i = 0; i < kPanelIconCount; ++i) place(panel->icons[i], kIconOffsets[i]);
    place(panel->condition, kConditionOffset);
    // Text sprites take an absolute text offset instead of a position.
    for (int i = 0; i < kPanelTextCount; ++i) {
        Stack(panel->texts[i]);
        if (panel->texts[i]) panel->texts[i]->SetTextOffset(ox + kTextOffsets[i].x, oy + kTextOffsets[i].y);
    }
}

// Only the pictures and texts go: the sprites and the bindings stay, so the next UpdatePartyPanel
// can show the panel again.
void HidePartyPanel(PartyPanel* panel) {
    Clear(panel->face);
    for (Sprite* s : panel->texts) Clear(s);
    Clear(panel->condition);
    for (Sprite* s : panel->wards) Clear(s);
    Clear(panel->moraleFrame);
    Clear(panel->moraleBar);
    Clear(panel->gaugeFrame);
    Clear(panel->hpBar);
    Clear(panel->mpBar);
    for (Sprite* s : panel->labels) Clear(s);
    for (Sprite* s : panel->icons) Clear(s);
    panel->logged[0] = '\0';
}

// All four links are cleared first, so any failed lookup leaves the panel unbound and
// UpdatePartyPanel hides it.
void BindPartyPanel(int barKind, int slot, PartyPanel* panel) {
    panel->chara = nullptr;
    panel->equip = nullptr;
    panel->command = nullptr;
    panel->subCommand = nullptr;
    const bool partyBar = barKind != PANEL_TOP_STRIP;
    if (gCurrentScene != SCENE_BATTLE) {
        // Outside battle the top strip is never bound, so it stays hidden.
        if (!partyBar) return;
        CharaRecord* rec = nullptr;
        if (TryGetPartyChara(slot, &rec) == kPartySlotEmpty || !rec) return;
        panel->chara = rec;
        panel->equip = rec->equip;
        return;
    }
    BattleSideUnit unit;
    // In battle the party bar reads the party side and the top strip reads the opponents, with the
    // same slot number.
    if (!GetBattleSideUnit(partyBar ? BATTLE_SIDE_PARTY : BATTLE_SIDE_OPPONENTS, slot, &unit) || !unit.chara) return;
    panel->chara = unit.chara;
    // Without its command pointers, and with `equip` still null, the party bar clears its icons
    // once the battle is over.
    if (partyBar && gBattleKind.battleOver) return;
    panel->command = unit.command;
    panel->subCommand = unit.subCommand;
}

// Redraws every piece from the bound record: face, morale, gauges, texts, condition, wards, labels
// and icons, and finally the log line.
void UpdatePartyPanel(int barKind, int member, PartyPanel* panel) {
    (void)member;  // the pieces stand where PlacePartyPanel put them
    const CharaRecord* rec = panel->chara;
    if (!rec) {
        HidePartyPanel(panel);
        return;
    }
    const bool visible = NumbersVisible(barKind, rec);

    int32_t face = 0;
    if (GetCharaMenuImage(rec, &face, 1))
        ShowCell(panel->face, face);
    else if (panel->face)
        panel->face->ClearImage();

    int ox = 0, oy = 0;
    PartyPanelOrigin(barKind, member, &ox, &oy);
    if (barKind != PANEL_TOP_STRIP) {
        ShowCell(panel->moraleFrame, kMoraleFrameCell);
        ShowCell(panel->moraleBar, kMoraleBarCell);
        // The bar rises by two fifths of a pixel per morale point: morale 100 lifts it 40 px, to
        // oy + 40.
        At(panel->moraleBar, ox + kMoraleBarOffset.x, oy + kMoraleBarOffset.y - rec->morale * 2 / 5);
    }

    const int hp = rec->curStats[STAT_HP], hpMax = rec->curStats[STAT_MAX_HP];
    const int mp = rec->curStats[STAT_MP], mpMax = rec->curStats[STAT_MAX_MP];
    if (visible) {
        ShowCell(panel->gaugeFrame, kGaugeFrameCell);
        ShowCell(panel->hpBar, kGaugeBarCell);
        ShowCell(panel->mpBar, kGaugeBarCell);
        // The x is the origin plus 96 plus percent × 80 / 100: 30 of 60 HP is 50 %, which puts the
        // bar at ox + 136.
        At(panel->hpBar, ox + kHpBarOffset.x + GaugePercent(hp, hpMax) * kGaugeWidth / 100, oy + kHpBarOffset.y);
        At(panel->mpBar, ox + kMpBarOffset.x + GaugePercent(mp, mpMax) * kGaugeWidth / 100, oy + kMpBarOffset.y);
    } else {
        Clear(panel->gaugeFrame);
        Clear(panel->hpBar);
        Clear(panel->mpBar);
    }

    char values[kPanelTextCount][24] = {};
    int colours[kPanelTextCount] = {};
    const std::string_view name = Cp932FieldText(rec->personalName, sizeof rec->personalName);
    // "%.*s" copies exactly the view's bytes, so the name field needs no terminator of its own.
    std::snprintf(values[TEXT_NAME], sizeof values[0], "%.*s", static_cast<int>(name.size()), name.data());
    std::snprintf(values[TEXT_HP_SLASH], sizeof values[0], "/");
    std::snprintf(values[TEXT_MP_SLASH], sizeof values[0], "/");
    if (AreStatNumbersHidden() || !visible) {
        for (int t : {TEXT_HP, TEXT_HP_MAX, TEXT_MP, TEXT_MP_MAX}) std::snprintf(values[t], sizeof values[0], "???");
    } else {
        // "%3d" pads to three columns; larger numbers take more room.
        std::snprintf(values[TEXT_HP], sizeof values[0], "%3d", hp);
        std::snprintf(values[TEXT_HP_MAX], sizeof values[0], "%3d", hpMax);
        std::snprintf(values[TEXT_MP], sizeof values[0], "%3d", mp);
        std::snprintf(values[TEXT_MP_MAX], sizeof values[0], "%3d", mpMax);
        colours[TEXT_HP] = ValueColour(hp, hpMax);
        colours[TEXT_MP] = ValueColour(mp, mpMax);
    }
    if (visible)
        std::snprintf(values[TEXT_LEVEL], sizeof values[0], "%2d", rec->templ.level);
    else
        std::snprintf(values[TEXT_LEVEL], sizeof values[0], "??");
    // The formatted strings are kept so that LogPanel describes exactly what was drawn.
    const char* texts[kPanelTextCount];
    for (int i = 0; i < kPanelTextCount; ++i) {
        texts[i] = values[i];
        SetHudText(panel->texts[i], kPanelDepth, values[i], colours[i]);
    }

    const uint16_t conditions = rec->conditions;
    const ConditionIcon* shown = ShownCondition(conditions);
    if (shown)
        ShowCell(panel->condition, shown->cell);
    else if (panel->condition)
        panel->condition->ClearImage();

    // Each ward k has its own picture, shown while HasWard reports it.
    for (int k = 0; k < kWardCount; ++k) {
        if (HasWard(rec, k))
            ShowCell(panel->wards[k], kWardCells[k]);
        else if (panel->wards[k])
            panel->wards[k]->ClearImage();
    }
    for (int i = 0; i < kPanelLabelCount; ++i) ShowCell(panel->labels[i], kLabelCells[i]);

    // A command pointer, present only in battle, takes priority over equipment, which is bound
    // only outside battle. With neither, the icons are blank.
    if (panel->command)
        ShowBattleIcons(rec, panel);
    else if (panel->equip)
        ShowEquipmentIcons(panel->equip, panel);
    else
        for (Sprite* icon : panel->icons)
            if (icon) icon->ClearImage();

    LogPanel(barKind, panel, texts, ShownConditionName(conditions));
}

// --- Stats panels ---------------------------------------------------------------

namespace {

// A few labels are padded with a full-width space to three characters, so the columns line up.
constexpr const char* kStatLabels[kStatsRowCount] = {"攻撃力", "防御力", "力強さ", "知性　",
                                                     "敏捷性", "器用さ", "魅力　", "洞察力"};
// Row i shows stat kStatRows[i] under label kStatLabels[i].
constexpr int kStatRows[kStatsRowCount] = {STAT_ATTACK,  STAT_DEFENCE,  STAT_STRENGTH, STAT_INTELLIGENCE,
                                           STAT_AGILITY, STAT_DEXTERITY, STAT_CHARM,   STAT_INSIGHT};
// Column x positions for the labels, values, arrows and compared values, before the member's 200
// px step is added.
constexpr int kStatsColumns[4] = {32, 120, 144, 160};
constexpr int kStatsTop = 608;
constexpr int kStatsRowStep = 18;

enum StatsColumn : int { COLUMN_LABEL = 0, COLUMN_VALUE = 1, COLUMN_ARROW = 2, COLUMN_COMPARED = 3 };

// The sprites are stored column by column: index = column × kStatsRowCount + row.
Sprite* StatsText(StatsPanel* panel, int column, int row) { return panel->texts[column * kStatsRowCount + row]; }

void ShowColumnValues(const CharaRecord* rec, StatsPanel* panel, int column) {
    for (int i = 0; i < kStatsRowCount; ++i) {
        char value[8];
        std::snprintf(value, sizeof value, "%3d", static_cast<int>(rec->curStats[kStatRows[i]]));
        SetHudText(StatsText(panel, column, i), kPanelDepth, value, COLOUR_NORMAL);
    }
}

void LogStats(const CharaRecord* rec, const CharaRecord* compared, StatsPanel* panel) {
    char line[sizeof panel->logged];
    const std::string_view name = Cp932FieldText(rec->personalName, sizeof rec->personalName);
    int used = std::snprintf(line, sizeof line, "%.*s", static_cast<int>(name.size()), name.data());
    // The loop stops once a write fails or fills the buffer, because `used` then passes the buffer
    // size.
    for (int i = 0; i < kStatsRowCount && used > 0 && used < static_cast<int>(sizeof line); ++i) {
        const int now = rec->curStats[kStatRows[i]];
        if (compared)
            used += std::snprintf(line + used, sizeof line - used, "　%s %d→%d", kStatLabels[i], now,
                                  static_cast<int>(compared->curStats[kStatRows[i]]));
        else
            used += std::snprintf(line + used, sizeof line - used, "　%s %d", kStatLabels[i], now);
    }
    if (std::strcmp(line, panel->logged) == 0) return;
    std::memcpy(panel->logged, line, sizeof line);
    LogShownText("stats panel", line);
}

}  // namespace

// The result is the colour code: 10 then 12 gives 1, 12 then 12 gives 2, and 12 then 10 gives 3.
int CompareStat(int oldValue, int newValue) {
    if (newValue > oldValue) return 1;
    if (newValue == oldValue) return 2;
    return 3;
}

// Destroying first resets the struct, so a panel created twice keeps neither stray sprites nor an
// old logged line.
void CreateStatsPanel(StatsPanel* panel) {
    DestroyStatsPanel(panel);
    for (Sprite*& s : panel->texts) CreateSprite(&s);
}

void DestroyStatsPanel(StatsPanel* panel) {
    for (Sprite*& s : panel->texts) DestroySprite(&s);
    *panel = StatsPanel{};
}

// A text sits at its column's x plus 200 × member, and at y = 608 + 18 × row; member 1's value in
// row 2 lands at (320, 644).
void PlaceStatsPanel(int barKind, int member, StatsPanel* panel) {
    (void)barKind;  // only the tall bar has stats panels
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < kStatsRowCount; ++row) {
            Sprite* s = StatsText(panel, column, row);
            if (!s) continue;
            s->SetDepth(kPanelDepth);
            s->SetTextOffset(kStatsColumns[column] + kPanelStep * member, kStatsTop + kStatsRowStep * row);
        }
}

void ClearStatsPanel(StatsPanel* panel) {
    for (Sprite* s : panel->texts)
        if (s) s->ClearText();
    panel->logged[0] = '\0';
}

// Clears only the arrow and compared columns, which are indices 2 × rows up to 4 × rows; the
// labels and values stay.
void ClearStatsComparison(StatsPanel* panel) {
    for (int i = 2 * kStatsRowCount; i < 4 * kStatsRowCount; ++i)
        if (panel->texts[i]) panel->texts[i]->ClearText();
}

void ShowStatsValues(const CharaRecord* rec, StatsPanel* panel) {
    for (int i = 0; i < kStatsRowCount; ++i)
        SetHudText(StatsText(panel, COLUMN_LABEL, i), kPanelDepth, kStatLabels[i], COLOUR_NORMAL);
    ShowColumnValues(rec, panel, COLUMN_VALUE);
}

void ShowStatsValuesRight(const CharaRecord* rec, StatsPanel* panel) { ShowColumnValues(rec, panel, COLUMN_COMPARED); }

// The comparison works on a copy: the item is equipped there, and its stats are recomputed and
// refreshed, so the party's record never changes.
void ShowStatsComparison(const CharaRecord* rec, StatsPanel* panel, const CompareItem& item) {
    CharaRecord copy = *rec;
    EquipSlot(&copy, item.kind, item.id);
    RecalcCharaStats(&copy);
    RefreshCurrentStats(&copy);
    for (int i = 0; i < kStatsRowCount; ++i) {
        const int now = rec->curStats[kStatRows[i]];
        const int then = copy.curStats[kStatRows[i]];
        char value[8];
        std::snprintf(value, sizeof value, "%3d", then);
        // The comparison's result is the colour code: 1 higher, 2 equal, 3 lower.
        SetHudText(StatsText(panel, COLUMN_COMPARED, i), kPanelDepth, value, CompareStat(now, then));
    }
    LogStats(rec, &copy, panel);
}

// An empty slot clears the panel. The arrows and the compared column appear only while an active
// item can be equipped; otherwise they are cleared and the plain values are logged.
void UpdateStatsPanel(int member, StatsPanel* panel, const CompareItem& item) {
    CharaRecord* rec = nullptr;
    if (TryGetPartyChara(member, &rec) == kPartySlotEmpty || !rec) {
        ClearStatsPanel(panel);
        return;
    }
    ShowStatsValues(rec, panel);
    if (item.active && CanEquipItem(rec, item.id)) {
        for (int i = 0; i < kStatsRowCount; ++i)
            SetHudText(StatsText(panel, COLUMN_ARROW, i), kPanelDepth, "→", COLOUR_NORMAL);
        ShowStatsComparison(rec, panel, item);
        return;
    }
    ClearStatsComparison(panel);
    LogStats(rec, nullptr, panel);
}
