/*
 * Shows one party member's status on a page of 41 sprites held in gPage. BuildStatusPage creates
 * the sprites and draws the fixed parts: row labels, radar axis lines, and ability names and
 * markers. ShowMemberStatus then fills in one member's portrait, value texts, weapon-class icons
 * and radar octagon; it needs BuildStatusPage to have run first and does nothing otherwise.
 * StatusTask draws the backdrop and buttons, builds the page and shows slot 0. It then polls the
 * menu each frame, switching member on keys 1-5 and leaving on 9, and finally frees the page.
 */
#include "camp/status_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gamedata/chara.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/equipment.h"
#include "gamedata/item_tables.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/sprite.h"
#include "platform/text_log.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/list_pager.h"
#include "ui/menu_choice.h"
#include "ui/menu_hover.h"

namespace {

// Indices 0-40. Row labels take sprites 0-16 and value texts 17-32, while images and polygons
// reuse some of these sprites: 0 for the portrait, 1-20 for the class icons, and 21-26 for the
// octagon, axis lines and shadow. The ability markers use 33-40.
constexpr int kSpriteCount = 41;
constexpr int kDepth = 5000;
constexpr int kPortraitX = 48;
constexpr int kPortraitY = 104;

constexpr int kCellStatusLeft = 2947;
constexpr int kCellStatusRight = 48033;
constexpr int kCellClassIcon0 = 2962;  // + k for icon k of 1-20

struct Row {
    const char* label;
    int labelX, labelY;
    int valueX, valueY;
};
// Each row has a label position and a value position. Row 16 has no value and only rows 0-15 get
// one. The "/" rows 10 and 12 carry the second-hand attack and defence after the first-hand values
// of rows 9 and 11.
constexpr Row kRows[17] = {
    {"名前", 512, 128, 592, 128},   {"俗称", 512, 147, 592, 147},     {"系統", 512, 166, 592, 166},
    {"年齢", 512, 185, 592, 185},   {"性別", 512, 204, 592, 204},     {"状態", 512, 223, 592, 223},
    {"レベル", 512, 242, 592, 242}, {"経験値", 512, 261, 592, 261},   {"報酬金額", 512, 280, 592, 280},
    {"攻撃力", 512, 318, 592, 318}, {"/", 623, 318, 635, 318},         {"防御力", 512, 337, 592, 337},
    {"/", 623, 337, 635, 337},       {"呪文", 512, 375, 592, 375},     {"呪文", 512, 394, 592, 394},
    {"呪文", 512, 413, 592, 413},   {"装備可能武器", 512, 451, 0, 0},
};

// The radar: centre, and per axis its ability name, marker and the
// distances of points 1-11 (dx, dy magnitudes with the axis's signs).
constexpr int kRadarX = 843;
constexpr int kRadarY = 291;
// The d entries are magnitudes, and sx and sy give their signs. For example, on the first axis (sx
// 0, sy -1), point 3 sits at (843, 291 - 20).
struct Axis {
    const char* name;
    int nameX, nameY;
    int marker, markerX, markerY;
    int sx, sy;
    int d[11][2];
};
constexpr Axis kAxes[8] = {
    {"生命力", 820, 184, 3094, 832, 200, 0, -1,
     {{0, 7}, {0, 13}, {0, 20}, {0, 26}, {0, 32}, {0, 39}, {0, 45}, {0, 52}, {0, 58}, {0, 64}, {0, 71}}},
    {"力強さ", 912, 220, 3095, 888, 224, 1, -1,
     {{4, 5}, {8, 9}, {13, 14}, {17, 18}, {22, 22}, {26, 27}, {30, 31}, {35, 36}, {39, 40}, {44, 44}, {48, 49}}},
    {"洞察力", 936, 284, 3096, 912, 280, 1, 0,
     {{6, 0}, {12, 0}, {19, 0}, {25, 0}, {32, 0}, {38, 0}, {44, 0}, {51, 0}, {57, 0}, {64, 0}, {70, 0}}},
    {"魅力", 912, 348, 3097, 888, 336, 1, 1,
     {{4, 4}, {8, 8}, {13, 13}, {17, 17}, {22, 22}, {26, 26}, {30, 30}, {35, 35}, {39, 39}, {44, 44}, {48, 48}}},
    {"魔術力", 820, 388, 3098, 832, 360, 0, 1,
     {{0, 6}, {0, 12}, {0, 19}, {0, 25}, {0, 32}, {0, 38}, {0, 44}, {0, 51}, {0, 57}, {0, 64}, {0, 70}}},
    {"知性", 744, 348, 3099, 776, 336, -1, 1,
     {{5, 4}, {9, 8}, {14, 13}, {18, 17}, {22, 22}, {27, 26}, {31, 30}, {36, 35}, {40, 39}, {44, 44}, {49, 48}}},
    {"器用さ", 704, 284, 3100, 752, 280, -1, 0,
     {{7, 0}, {13, 0}, {20, 0}, {26, 0}, {32, 0}, {39, 0}, {45, 0}, {52, 0}, {58, 0}, {64, 0}, {71, 0}}},
    {"敏捷さ", 728, 220, 3101, 776, 224, -1, -1,
     {{5, 5}, {9, 9}, {14, 14}, {18, 18}, {22, 22}, {27, 27}, {31, 31}, {36, 36}, {40, 40}, {44, 44}, {49, 49}}},
};
// The effective stat of each axis.
constexpr int kAxisStat[8] = {STAT_MAX_HP,  STAT_STRENGTH,     STAT_INSIGHT,   STAT_CHARM,
                              STAT_MAX_MP,  STAT_INTELLIGENCE, STAT_DEXTERITY, STAT_AGILITY};

// The four axis lines, the first two in style 3, the others in style 4.
constexpr PolygonPoint kAxisLines[4][2] = {
    {{780, 291}, {907, 291}}, {{843, 228}, {843, 355}}, {{800, 248}, {887, 335}}, {{886, 247}, {799, 334}}};

constexpr int kOctagonSprite = 21;
constexpr int kOctagonShadowSprite = 26;
constexpr int kAxisLineSprite = 22;
constexpr int kValueSprite = 17;
constexpr int kAbilitySprite = 33;

// Roster entries of the royal family whose changed form shows the fairy
// family while their story keeps them changed (cause 3).
constexpr int kChangedRoyals[4] = {4, 5, 7, 8};
constexpr int kChangedCause = 3;

// Owned by BuildStatusPage and FreeStatusPage; null while no page exists.
Sprite** gPage = nullptr;

// Returns null when there is no page, when the index is out of range, or when that sprite failed
// to be created, so callers check for null.
Sprite* PageSprite(int n) { return gPage && n >= 0 && n < kSpriteCount ? gPage[n] : nullptr; }

// A polygon given in screen points.
void SetPolygonAt(Sprite* sprite, int style, const PolygonPoint* points, int count) {
    if (!sprite || count <= 0) return;
    int minX = points[0].x, minY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, static_cast<int>(points[i].x));
        minY = std::min(minY, static_cast<int>(points[i].y));
    }
    sprite->SetPolygon(style, points, count);
    sprite->SetPolygonOrigin(minX, minY);
}

void Print(Sprite* sprite, const std::string& text, int x, int y) {
    if (!sprite) return;
    // An empty text clears the sprite's text instead of printing zero characters.
    if (text.empty()) {
        sprite->ClearText();
        return;
    }
    sprite->PrintText(0, text.c_str(), static_cast<int>(text.size()), x, y);
}

std::string Format(const char* format, int value) {
    char buffer[32];
    // Output longer than 31 characters is cut off by snprintf.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string SpellName(int32_t spell) {
    ItemRecord record{};
    // A full-width space stands in for no slot, a missing record or an empty name, so Print still
    // draws the row rather than clearing it.
    if (spell < 0 || !GetItemRecord(&record, spell)) return "　";
    std::string name(Cp932FieldText(record.name, sizeof record.name));
    return name.empty() ? "　" : name;
}

// Attack and defence with either hand.
void HandValues(const CharaRecord* rec, int out[4]) {
    const int32_t first = GetEquipSlot(rec, SLOT_WEAPON1);
    const int32_t second = GetEquipSlot(rec, SLOT_WEAPON2);
    const int attack = rec->effStats[STAT_ATTACK];
    const int defence = rec->effStats[STAT_DEFENCE];
    // With a first weapon, attack uses it; without one, the effective attack is used.
    out[0] = first >= 0 ? CalcAttackWith(rec, first) : attack;
    // The second hand uses the second weapon if there is one. If only the first is held, it uses
    // CalcAttackWith with -1; with no weapons it uses the effective attack.
    out[1] = second >= 0 ? CalcAttackWith(rec, second) : first >= 0 ? CalcAttackWith(rec, -1) : attack;
    out[2] = first >= 0 ? CalcDefenceWith(rec, first, 0) : defence;
    if (second >= 0) {
        out[3] = CalcDefenceWith(rec, second, 0);
    } else if (first >= 0) {
        // The defence without the weapon in hand.
        CharaRecord bare = *rec;
        bare.equip[SLOT_WEAPON1] = kEmptySlot;
        out[3] = CalcDefenceWith(&bare, -1, 1);
    } else {
        out[3] = defence;
    }
}

bool ShowsChangedRoyalFamily(const CharaRecord* rec, int rosterIndex) {
    // Only the four listed roster entries qualify. They also need cause 3, an existing roster
    // entry, and a true appearance that differs from the current template type.
    if (std::find(std::begin(kChangedRoyals), std::end(kChangedRoyals), rosterIndex) == std::end(kChangedRoyals))
        return false;
    const RosterEntry* entry = GetRosterEntry(rosterIndex);
    return RosterCauseIs(rosterIndex, kChangedCause) && entry && entry->trueAppearance != rec->templ.type;
}

}  // namespace

const char* StatusFamilyName(int family) {
    const char* name = CreatureFamilyName(family);
    // Families without a name fall back to the FAMILY_UNSET name.
    return name ? name : CreatureFamilyName(FAMILY_UNSET);
}

const char* StatusConditionName(int conditions) {
    static constexpr uint16_t kPrecedence[] = {COND_DEAD,  COND_DYING, COND_STONE, COND_SLEEP, COND_PARALYSIS,
                                               COND_PANIC, COND_DRUNK, COND_CHARM, COND_POISON, COND_SEAL};
    // The first bit found in this order wins. Dead plus poison, for example, shows as dead.
    for (uint16_t bit : kPrecedence)
        if (conditions & bit) return ConditionName(bit);
    return ConditionName(COND_NORMAL);
}

void RadarPoints(const CharaRecord* rec, PolygonPoint out[8]) {
    // A level of 0 (a damaged record) counts as 1 rather than dividing by it.
    const int level = std::max(1, static_cast<int>(rec->templ.level));
    for (int a = 0; a < 8; ++a) {
        // The stat per level picks a point. For example, strength 45 at level 5 gives 9, so d[8] =
        // {39,40}; with signs (1,-1) the point is (882, 251). An index of 0 stays at the centre.
        int index = rec->effStats[kAxisStat[a]] / level;
        // Every value above 10 maps to the last point, 11.
        if (index > 10) index = 11;
        const Axis& axis = kAxes[a];
        const int dx = index == 0 ? 0 : axis.d[index - 1][0];
        const int dy = index == 0 ? 0 : axis.d[index - 1][1];
        out[a] = {kRadarX + axis.sx * dx, kRadarY + axis.sy * dy};
    }
}

StatusTexts MakeStatusTexts(const CharaRecord* rec, int rosterIndex) {
    StatusTexts t;
    t.values[0] = std::string(Cp932FieldText(rec->personalName, kCharaNameSize));
    t.values[1] = std::string(Cp932FieldText(rec->templ.name, kCharaNameSize));
    // Rows 0-8 are names, family, age, gender, condition, level, experience and wages. Rows 9-12
    // are the hand values and rows from 13 the spell names.
    t.values[2] = ShowsChangedRoyalFamily(rec, rosterIndex) ? CreatureFamilyName(FAMILY_FAIRY)
                                                            : StatusFamilyName(rec->templ.family);
    t.values[3] = rec->ageKnown != 0 ? Format("%2d", rec->age) : "？？";
    t.values[4] = rec->templ.gender == GENDER_MALE ? "男性" : rec->templ.gender == GENDER_FEMALE ? "女性" : "？？";
    t.values[5] = StatusConditionName(rec->conditions);
    t.values[6] = Format("%2d", rec->templ.level);
    // From level 30 on, dashes replace the experience and the next threshold.
    if (rec->templ.level >= 30) {
        t.values[7] = "--------/----------";
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%6d/%6d", static_cast<int>(rec->exp), static_cast<int>(rec->expNext));
        t.values[7] = buffer;
    }
    t.values[8] = Format("%6d", rec->wages);
    int hands[4];
    HandValues(rec, hands);
    for (int i = 0; i < 4; ++i) t.values[9 + i] = Format("%3d", hands[i]);
    for (int i = 0; i < kSpellSlotCount; ++i) t.values[13 + i] = SpellName(GetSpellScrollSlot(rec, SLOT_SPELL1 + i));
    return t;
}

void ShowStatusBackdrop() { ShowScreenBackdrop(kCellStatusLeft, kCellStatusRight); }

void BuildStatusPage() {
    // Any earlier page is freed first, so a second build does not leave the old sprites behind.
    FreeStatusPage();
    gPage = new Sprite*[kSpriteCount]();
    for (int i = 0; i < kSpriteCount; ++i)
        if (CreateSprite(&gPage[i])) gPage[i]->SetDepth(kDepth);
    for (int r = 0; r < 17; ++r) {
        Print(gPage[r], kRows[r].label, kRows[r].labelX, kRows[r].labelY);
        LogShownText("status", kRows[r].label);
    }
    for (int i = 0; i < 4; ++i) {
        Sprite* line = PageSprite(kAxisLineSprite + i);
        SetPolygonAt(line, i < 2 ? 3 : 4, kAxisLines[i], 2);
        // Axis lines get depth 4990, the octagon 4995 and its shadow 4985, while the other sprites
        // use 5000.
        if (line) line->SetDepth(4990);
    }
    for (int a = 0; a < 8; ++a) {
        Sprite* sprite = PageSprite(kAbilitySprite + a);
        if (!sprite) continue;
        sprite->Place(kAxes[a].marker, kAxes[a].markerX, kAxes[a].markerY, kDepth);
        Print(sprite, kAxes[a].name, kAxes[a].nameX, kAxes[a].nameY);
    }
}

void FreeStatusPage() {
    // Calling this without a page does nothing. Otherwise each sprite is destroyed before the
    // array itself is released.
    if (!gPage) return;
    for (int i = 0; i < kSpriteCount; ++i) DestroySprite(&gPage[i]);
    delete[] gPage;
    gPage = nullptr;
}

void ShowMemberStatus(int partySlot) {
    CharaRecord* rec = nullptr;
    const uint32_t member = TryGetPartyChara(partySlot, &rec);
    // Nothing changes for a missing page, an empty slot or a missing record, so the previous
    // member stays shown.
    if (!gPage || member == kPartySlotEmpty || !rec) return;

    Sprite* portrait = PageSprite(0);
    int32_t cell = 0;
    if (portrait) {
        if (GetCharaPortrait(rec, &cell))
            portrait->Place(cell, kPortraitX, kPortraitY, kDepth);
        else
            portrait->ClearImage();
    }

    // The value TryGetPartyChara returns serves as the roster index for the changed-royal-family
    // check.
    const StatusTexts texts = MakeStatusTexts(rec, static_cast<int>(member));
    for (int r = 0; r < 16; ++r) {
        Print(PageSprite(kValueSprite + r), texts.values[r], kRows[r].valueX, kRows[r].valueY);
        LogShownText("status", texts.values[r]);
    }

    const uint32_t classes = rec->templ.equipMask;
    for (int k = 1; k <= 20; ++k) {
        Sprite* icon = PageSprite(k);
        if (!icon) continue;
        // Bit k-1 of the equip mask shows icon k. Icons 1-10 run along y 448 and 11-20 along y
        // 480, 32 apart from x 624. For example, k = 12 goes to (656, 480).
        if (classes & (1u << (k - 1))) {
            const int x = k <= 10 ? 624 + 32 * (k - 1) : 624 + 32 * (k - 11);
            icon->Place(kCellClassIcon0 + k, x, k <= 10 ? 448 : 480, kDepth);
        } else {
            icon->ClearImage();
        }
    }

    PolygonPoint points[8];
    RadarPoints(rec, points);
    if (Sprite* octagon = PageSprite(kOctagonSprite)) {
        // The same eight points are drawn twice, once in style 5 and once in style 7 as the
        // shadow.
        SetPolygonAt(octagon, 5, points, 8);
        octagon->SetDepth(4995);
    }
    if (Sprite* shadow = PageSprite(kOctagonShadowSprite)) {
        SetPolygonAt(shadow, 7, points, 8);
        shadow->SetDepth(4985);
    }
}

namespace {

constexpr MenuLayout kMemberLayout = {
    {{-1, -1}, {66, 718}, {266, 718}, {466, 718}, {666, 718}, {866, 718}, {-1, -1}, {-1, -1}, {-1, -1}, {504, 520}}};

void StatusTask(void*) {
    ShowStatusBackdrop();
    char labels[kMenuSlotCount][kMenuLabelRowSize] = {};
    // The keys match the layout's used slots: members 1-5 and 9 to leave.
    char keys[kMenuKeySetSize] = "123459";
    InitMemberChoiceLabels(labels, keys, "戻る");
    // Command buttons are shown at depth 1000 when menu keys are enabled, and as rows otherwise.
    if (AreMenuKeysEnabled())
        ShowCommandButtonsDepth(keys, &kMemberLayout, labels, 1000);
    else
        ShowCommandButtonsRows(keys, &kMemberLayout, labels);
    BuildStatusPage();
    ShowMemberStatus(0);
    // The frame starts on slot 0 to match the member just shown.
    ShowMemberFrameA(kMarkFrameStyle, 0);
    WaitFrames(1);
    for (;;) {
        WaitFrames(1);
        const MenuSlotCode hovered = PollMenuHoverMembers(keys, &kMemberLayout, labels, nullptr, 0);
        const MenuSlotCode choice = DecodeMenuChoice(keys, hovered, 0, 0);
        if (choice == MENU_SLOT_9) break;
        // Choices 1-5 become party slots 0-4, and both the page and the frame move to that member.
        if (choice >= MENU_SLOT_1 && choice <= MENU_SLOT_5) {
            ShowMemberStatus(choice - 1);
            ShowMemberFrameA(kMarkFrameStyle, choice - 1);
        }
    }
    // The page is freed before the menu closes, the frame hides and the party bars refresh.
    FreeStatusPage();
    LeaveMenu();
    HideMemberFrameA();
    SetPartyBarStats();
    WaitFrames(1);
}

}  // namespace

// Runs StatusTask as a sub-screen task with no argument for the given request.
void StartStatusScreen(ScreenRequest* request) { StartSubScreenTask(StatusTask, nullptr, request); }
