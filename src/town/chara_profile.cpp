/*
 * Builds the profile card from a fixed set of sprites kept in gCard. ShowCharaProfile first takes
 * down any card already shown, creates every sprite, places pictures and text at fixed coordinates
 * (lowered by kLowerOffset when alternate is set), and logs the same text. CloseCharaProfile
 * destroys all of them, and gShown records whether a card is up. Number formats values to a fixed
 * width, so a hidden card keeps the same layout as a visible one.
 */
#include "town/chara_profile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gamedata/chara.h"
#include "gamedata/chara_pictures.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_tables.h"
#include "platform/sprite.h"
#include "platform/text_log.h"

namespace {

constexpr int kPanelCell = 2961;
constexpr int kPanelDepth = 4000;
constexpr int kInnerDepth = 3999;
constexpr int kLowerOffset = 152;
constexpr int kTextStyle = 0;
constexpr int kMeleeIcon = 3080;
constexpr int kRangedIcon = 3081;
// Armour slots 2, 3 and 4.
constexpr int kArmourIcons[3] = {3083, 3082, 3084};
// The five places of the lower card, which names no equipment.
constexpr int kFixedIcons[5] = {3060, 3064, 3070, 3072, 3068};

struct LabelPlace {
    int cell, x, y;
};
// In sprite order from PROFILE_LABEL_HP: HP, MP, level and condition. The fourth label shares the
// level's row.
constexpr LabelPlace kLabels[4] = {{3090, 518, 128}, {3091, 518, 152}, {3092, 518, 176}, {3093, 558, 176}};

// From the highest bit down; dead shows no icon.
struct ConditionIcon {
    uint16_t bit;
    int cell;
};
// Checked in order, and the first set bit wins. A dead character shows no icon even with other
// bits set; dying plus poison shows 3056.
constexpr ConditionIcon kConditionIcons[] = {
    {COND_DEAD, -1},       {COND_DYING, 3056}, {COND_STONE, 3055}, {COND_SLEEP, 3051}, {COND_PARALYSIS, 3052},
    {COND_PANIC, 3054},    {COND_DRUNK, 3058}, {COND_CHARM, 3057}, {COND_POISON, 3053}, {COND_SEAL, 3059},
};

Sprite* gCard[kCharaProfileSpriteCount] = {};
[[maybe_unused]] const int kCardKept = KeepSpriteHandles(gCard);
bool gShown = false;

// A negative cell places nothing. This is how an absent condition or equipment icon stays blank.
void Picture(Sprite* sprite, int cell, int x, int y, int depth) {
    if (sprite && cell >= 0) sprite->Place(cell, x, y, depth);
}

void Text(Sprite* sprite, const std::string& text, int x, int y) {
    if (!sprite) return;
    sprite->SetDepth(kInnerDepth);
    sprite->PrintText(kTextStyle, text.c_str(), static_cast<int>(text.size()), x, y);
}

std::string Number(int width, int value, int hide) {
    char buffer[16];
    if (hide)
        std::snprintf(buffer, sizeof buffer, "%*s", width, width == 2 ? "??" : "???");
    else
        std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    return buffer;
}

int ConditionCell(uint16_t conditions) {
    for (const ConditionIcon& icon : kConditionIcons)
        if (conditions & icon.bit) return icon.cell;
    return -1;
}

// An empty slot, an unreadable record, or a weapon that is neither melee nor ranged gives -1, so
// no icon is drawn.
int WeaponCell(int32_t id) {
    WeaponRecord weapon;
    if (id == kEmptySlot || !GetInstanceWeaponRecord(id, &weapon)) return -1;
    if (IsMeleeWeaponType(&weapon)) return kMeleeIcon;
    if (IsRangedWeaponType(&weapon)) return kRangedIcon;
    return -1;
}

// The personal name is used when its first byte is set. strnlen stops at the array's size in case
// the field fills it with no terminator.
std::string NameOf(const CharaRecord& chara) {
    const char* name = chara.personalName[0] ? chara.personalName : chara.templ.name;
    const size_t size = chara.personalName[0] ? sizeof chara.personalName : sizeof chara.templ.name;
    return std::string(name, strnlen(name, size));
}

}  // namespace

void ShowCharaProfile(const CharaRecord* chara, int hide, int alternate) {
    // Closing first destroys a replaced card's sprites before new ones are created. A null record
    // leaves no card at all.
    CloseCharaProfile();
    if (!chara) return;
    for (Sprite*& sprite : gCard) CreateSprite(&sprite);
    gShown = true;
    const int o = alternate ? kLowerOffset : 0;
    Picture(gCard[PROFILE_PANEL], kPanelCell, 406, 96 + o, kPanelDepth);
    int32_t face = 0;
    if (GetCharaMenuImage(chara, &face, 0)) Picture(gCard[PROFILE_FACE], face, 422, 124 + o, kInnerDepth);
    const std::string name = NameOf(*chara);
    Text(gCard[PROFILE_NAME], name, 430, 106 + o);
    for (int i = 0; i < 4; ++i)
        Picture(gCard[PROFILE_LABEL_HP + i], kLabels[i].cell, kLabels[i].x, kLabels[i].y + o, kInnerDepth);
    // The "/" of each pair sits at x 566 between the two numbers.
    const std::string hp = Number(3, chara->curStats[STAT_HP], hide) + "/" + Number(3, chara->curStats[STAT_MAX_HP], hide);
    const std::string mp = Number(3, chara->curStats[STAT_MP], hide) + "/" + Number(3, chara->curStats[STAT_MAX_MP], hide);
    const std::string level = Number(2, chara->templ.level, hide);
    Text(gCard[PROFILE_HP], hp, 542, 128 + o);
    Text(gCard[PROFILE_MP], mp, 542, 152 + o);
    Text(gCard[PROFILE_LEVEL], level, 542, 176 + o);
    Picture(gCard[PROFILE_CONDITION], ConditionCell(chara->conditions), 582, 176 + o, kInnerDepth);
    // Slots 0 and 1 are weapons, and slots 2 to 4 show an armour icon only when occupied. The
    // icons run from x 518 to 582 in 16-pixel steps.
    for (int k = 0; k < 5; ++k) {
        int cell = -1;
        if (alternate)
            cell = kFixedIcons[k];
        else if (k < 2)
            cell = WeaponCell(chara->equip[k]);
        else if (chara->equip[k] != kEmptySlot)
            cell = kArmourIcons[k - 2];
        Picture(gCard[PROFILE_EQUIP + k], cell, 518 + 16 * k, 196 + o, kInnerDepth);
    }
    // The log line joins the same name and formatted values the card shows, so hidden numbers
    // appear as question marks there too.
    LogShownText("profile", name + "　HP " + hp + "　MP " + mp + "　LV " + level);
}

void CloseCharaProfile() {
    for (Sprite*& sprite : gCard) DestroySprite(&sprite);
    gShown = false;
}

int IsCharaProfileShown() { return gShown ? 1 : 0; }

Sprite* GetCharaProfileSprite(int index) {
    // An index outside 0 to 15 answers null.
    return index >= 0 && index < kCharaProfileSpriteCount ? gCard[index] : nullptr;
}
