/*
 * Draws the paged item, price, name and slot lists and the item detail panel, and handles page
 * turns and row picks for them. Row sprites live in the global gListPages and the page arrows in
 * gMenuWidgets. Each Show function rebuilds its eight-sprite set unless redrawOnly is set, then
 * draws each row from LookOf, which turns a row's kind and id into an icon cell and a label taken
 * from the weapon or item record. PageItemList ties the parts together: a turn updates the key set
 * through TurnPageKeys, refills rows 1-8 with PageItemRows, redraws and refreshes the command
 * buttons; a digit selects a row, copies it into row 0 and opens the detail panel, which is torn
 * down and rebuilt on every show. The hit-rect builders size each row's button from its label
 * width.
 */
#include "ui/list_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "events/event_queries.h"
#include "field/field_state.h"
#include "gamedata/item_tables.h"
#include "platform/sprite.h"
#include "platform/word_wrap.h"
#include "ui/clamped_math.h"
#include "ui/command_buttons.h"
#include "ui/hud_bars.h"
#include "ui/menu_hover.h"
#include "ui/menu_keys.h"

namespace {

// --- The texts of the detail panel ------------------------------------------------------

const char* const kEquipLabels[8] = {"種類　　：", "名称　　：", "装備資格：", "作用能力：",
                                     "特効対象：", "無効対象：", "攻撃値　：", "防御値　："};
// Indexed by the weapon's type byte; the weapon icon cell is kCellWeaponIcon0 plus the same index,
// so both share this table's size as their bound.
const char* const kWeaponTypeNames[] = {"ナックル", "爪",     "短剣",   "剣",     "両手剣", "ハンマー",
                                        "斧",       "槍",     "斧槍",   "ロッド", "杖",     "メイス",
                                        "フレイル", "ブーメラン", "ニードル", "吹き矢", "スリング", "弓",
                                        "石弓",     "鞭",     "鎧",     "盾",     "装具"};
// Indexed by a weapon's qualification byte; the item panel uses the shorter
// kSpellQualificationNames instead.
const char* const kQualificationNames[] = {"小妖精・獣以外", "英雄妖精のみ", "王家の者のみ", "小妖精のみ",
                                           "ダーナのみ",     "獣のみ",       "小妖精以外の妖精",
                                           "ダーナ・獣・小妖精以外"};
const char* const kStatNames[] = {"・・・・", "力強さ", "敏捷性",         "器用さ",         "知性",
                                  "魅力",     "力強さと敏捷性", "力強さと器用さ", "洞察力と敏捷性", "器用さと敏捷性"};
const char* const kFamilyNames[] = {"・・・・",     "ヒューマノイド系", "妖精・妖魔系", "ジャム系", "インセクト系",
                                    "下等生物・化物系", "野獣系",       "魔獣系",       "無機質系", "アンデッド系",
                                    "幽体系",       "植物系",           "悪魔系",       "ドラゴン系", "英雄妖精",
                                    "王家の者",     "小妖精系"};
const char* const kSpellLabels[7] = {"名称　　：", "効果　　：", "対象　　：", "環境　　：",
                                     "消費　　：", "資格　　：", "期間　　："};
const char* const kEffectNames[] = {
    "なし",     "火炎攻撃", "火炎の嵐", "電撃攻撃", "落雷攻撃", "風雪の刃", "風雪の嵐", "致死の刃", "致死の嵐",
    "体力吸収", "魔力吸収", "魔力減退", "死霊鎮魂", "災厄の嵐", "化身",     "分身",     "変化",     "魔法消滅",
    "空間移動", "煙幕",     "火精召喚", "水精召喚", "風精召喚", "地精召喚", "呪縛の鎖", "沈黙の霞", "静寂の霧",
    "魅了の鎖", "恐慌誘発", "睡眠誘発", "麻痺誘引", "士気上昇", "闘志減退", "腕力強化", "腕力減退", "技巧強化",
    "技巧減退", "敏速",     "鈍速",     "空中浮遊", "眼識",     "氷壁の盾", "空気の盾", "光輪の盾", "呪術遮蔽",
    "体力回復", "魔力回復", "解毒",     "破魔",     "覚醒",     "状態治癒", "周辺探索", "触覚感応", "解封",
    "魔よけ",   "時の飛躍", "迷宮脱出", "光明",     "山壊",     "水退",     "飛翔",     "凍結",     "能力回復",
    "美顔の薬", "安全降下", "珍宝",     "幻の扉",   "虹の掛橋", "渡船召喚", "回復方陣", "防御方陣", "結界方陣",
    "仲間召喚", "四精攻撃", "精霊召喚"};
const char* const kCostKindNames[] = {"なし", "魔力", "体力"};
const char* const kDurationNames[] = {"・・・・", "・・・・", "所持期間中", "不定期間", "１戦闘期間"};
const char* const kSpellQualificationNames[] = {"特になし", "英雄妖精のみ", "装備不可"};
const char* const kEnvironmentNames[] = {"随時、随所",     "キャンプ中",     "戦闘中",         "地上キャンプ中",
                                         "地上での戦闘中", "迷宮キャンプ中", "迷宮での戦闘中"};
const char* const kTargetNames[] = {"・・・・", "本人", "個人", "グループ", "個人", "グループ", "無差別"};
// TableText bounds every lookup by these sizes, so an entry added or removed here changes which
// record bytes fall back to the unknown mark.
static_assert(std::size(kWeaponTypeNames) == 23 && std::size(kQualificationNames) == 8 &&
              std::size(kStatNames) == 10 && std::size(kFamilyNames) == 17 && std::size(kEffectNames) == 75 &&
              std::size(kDurationNames) == 5 && std::size(kEnvironmentNames) == 7 && std::size(kTargetNames) == 7);

constexpr const char* kUnknownText = "・・・・";
constexpr const char* kEmptyRowText = "－－－－－";
constexpr const char* kSealedName = "封印された巻物";
constexpr const char* kSealedDescription =
    "魔法の呪文が記されている巻物。封印が解かれるまで何の魔法なのか分からず、使用できない。";

// The text of a table entry; a byte from a record that lies outside the
// table shows the unknown mark instead of reading past it.
template <size_t N>
const char* TableText(const char* const (&table)[N], int index) {
    // A negative index or one at or past N, such as a type byte of 23 in the 23-entry weapon
    // table, yields kUnknownText.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : kUnknownText;
}

// Bytes 25, 28 and 29 of a weapon use 255 for "none", the first entry.
int NoneAsZero(int byte) { return byte == 255 ? 0 : byte; }

// --- Layout ------------------------------------------------------------------------------

constexpr int kRowY0 = 126;
constexpr int kRowStep = 32;
constexpr int kRowDepth = 5000;
constexpr int kListFont = 0;
constexpr int kIconX = 448, kNameX = 494;
constexpr int kPriceIconX = 378, kPriceNameX = 424, kPriceX = 592;
constexpr int kNameListX = 496, kNameListY0 = 128;
constexpr int kPanelX = 688, kPanelY = 136;
constexpr int kPanelLabelX = 688, kPanelValueX = 776, kPanelLineY0 = 176, kPanelLineStep = 20;
constexpr int kPanelDescriptionY = 336;
// Descriptions wrap at the item description's line width, so the panel text breaks where the
// record's own lines were sized.
constexpr int kDescriptionWrap = kItemDescriptionLineBytes;
constexpr int kEquipSlotsX = 176, kEquipSlotsY = 120;

// Icon cells.
constexpr int kCellWeaponIcon0 = 2963;  // + weapon type
constexpr int kCellSpellIcon = 2988;
constexpr int kCellSealedIcon = 2995;
// Indexed by an item record's icon byte; values of 8 or more get cell 0, which draws no icon.
constexpr int kItemIconCells[8] = {2986, 2991, 2992, 2993, 2987, 2994, 2988, 2995};


// What a row shows: its icon cell (0 none) and its label.
struct RowLook {
    int cell = 0;
    std::string label;
};

// spellIcon: kind 2 takes the spell icon (fixed rows and spell slots);
// bundle: kind 4 is named "%s×10" (price lists).
RowLook LookOf(int kind, int id, bool spellIcon, bool bundle) {
    // A look left at its defaults (cell 0, empty label) is what a row gets when its record cannot
    // be read.
    RowLook look;
    // An id of -1 always shows the dash text and no icon, whatever the kind.
    if (id == -1) {
        look.label = kEmptyRowText;
        return look;
    }
    if (kind == ROW_KIND_EQUIPMENT) {
        WeaponRecord weapon;
        if (!GetWeaponRecord(&weapon, id)) return look;
        // Weapon names are fixed-size fields that need not end in a zero byte, so strnlen keeps
        // the copy inside the field.
        look.cell = weapon.type < std::size(kWeaponTypeNames) ? kCellWeaponIcon0 + weapon.type : 0;
        look.label.assign(weapon.name, strnlen(weapon.name, sizeof weapon.name));
        return look;
    }
    // A sealed row never reads its record: its name and icon stay hidden until the scroll is
    // opened.
    if (kind == ROW_KIND_SEALED) {
        look.cell = kCellSealedIcon;
        look.label = kSealedName;
        return look;
    }
    ItemRecord item;
    if (!GetItemRecord(&item, id)) return look;
    look.label.assign(item.name, strnlen(item.name, sizeof item.name));
    // The suffix is added only when the caller asks for bundle names; ItemLabelWidth asks for it
    // so that hit boxes match the price list.
    if (kind == ROW_KIND_BUNDLE && bundle) look.label += "×10";
    // Only callers that pass spellIcon get the shared spell icon; the paged item list passes
    // false, so spells there show the icon of their own record.
    if (kind == ROW_KIND_SPELL && spellIcon)
        look.cell = kCellSpellIcon;
    else
        look.cell = item.icon < std::size(kItemIconCells) ? kItemIconCells[item.icon] : 0;
    return look;
}

Sprite* Ensure(Sprite** sprite) {
    // Sprites are created lazily; creation may leave the pointer null, so every caller tests the
    // result before drawing.
    if (!*sprite) CreateSprite(sprite);
    return *sprite;
}

void ClearRow(Sprite* sprite) {
    if (!sprite) return;
    sprite->ClearImage();
    sprite->ClearText();
}

// Icon and label of one row; an empty label or cell clears that part.
void DrawRow(Sprite* sprite, const RowLook& look, int iconX, int iconY, int textX, int textY) {
    if (!sprite) return;
    // Without a cell the old image is cleared but position and depth are still set, so the label
    // stays aligned with rows that do have icons.
    if (look.cell)
        sprite->Place(look.cell, iconX, iconY, kRowDepth);
    else {
        sprite->ClearImage();
        sprite->SetPosition(iconX, iconY);
        sprite->SetDepth(kRowDepth);
    }
    ShowMenuLabel(sprite, kListFont, look.label, textX, textY);
}

void DestroyRowSet(Sprite* (&set)[kListPageRows]) {
    for (Sprite*& sprite : set) DestroySprite(&sprite);
}

void DestroyPageArrows() {
    DestroySprite(&gMenuWidgets.arrowPrev);
    DestroySprite(&gMenuWidgets.arrowNext);
}

// The previous arrow while rows lie before the page, the next while more
// than eight remain from its first row.
void ShowPageArrows(int first, int count) {
    // Example: first 16 and count 20 show the previous arrow; 20 - 16 = 4 is not above 8, so the
    // next arrow is destroyed.
    if (first > 0) {
        if (Ensure(&gMenuWidgets.arrowPrev))
            gMenuWidgets.arrowPrev->Place(kCellArrowPrev, kDefaultPageArrows.prev.x, kDefaultPageArrows.prev.y,
                                          kRowDepth);
    } else {
        DestroySprite(&gMenuWidgets.arrowPrev);
    }
    if (count - first > kListPageRows) {
        if (Ensure(&gMenuWidgets.arrowNext))
            gMenuWidgets.arrowNext->Place(kCellArrowNext, kDefaultPageArrows.next.x, kDefaultPageArrows.next.y,
                                          kRowDepth);
    } else {
        DestroySprite(&gMenuWidgets.arrowNext);
    }
}

void PrepareRows(Sprite* (&set)[kListPageRows], int redrawOnly) {
    // Page turns pass redrawOnly, so the sprites persist and are only redrawn; a first show
    // destroys and recreates all eight.
    if (!redrawOnly) {
        DestroyRowSet(set);
        for (Sprite*& sprite : set) CreateSprite(&sprite);
    }
}

int RowY(int i) { return kRowY0 + kRowStep * i; }

// The keys a turn of the page leaves: the last page has no '+' and no slot
// without a row; the first has no '-'.
void TurnPageKeys(int code, char* keys, int32_t* page, int32_t pages, int32_t count) {
    // AddClampInt keeps the page at most pages, so a turn on the last page leaves it there.
    if (code == MENU_PAGE_NEXT) {
        AddClampInt(page, 1, pages);
        if (*page == pages) {
            RemoveMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
            // Strikes the digits of rows missing from the last page. Example: count 20 on page 3
            // of 3 gives 20 - 24 + 9 = 5, so digits 5-8 go and 1-4 stay for rows 17-20; count 24
            // gives 9 and strikes none.
            for (int n = std::max(count - *page * kListPageRows + 9, 1); n <= kListPageRows; ++n)
                RemoveMenuKey(keys, n, kMenuKeySetSize);
        }
        // Reaching page 2 is the only way off page 1, where '-' was removed, so it is restored
        // here.
        if (*page == 2) AddMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
    } else {
        // SubClampInt keeps the page at 1 or above.
        SubClampInt(page, 1, 1);
        if (*page == 1) RemoveMenuKey(keys, kMenuKeyDigitPrev, kMenuKeySetSize);
        // Leaving the last page for the one before it restores every row digit and '+', both of
        // which the last page may have lost.
        if (*page == pages - 1) {
            for (int n = 1; n <= kListPageRows; ++n) AddMenuKey(keys, n, kMenuKeySetSize);
            AddMenuKey(keys, kMenuKeyDigitNext, kMenuKeySetSize);
        }
    }
}

}  // namespace

ListPageSprites gListPages;

// Half mode gives price / 2 with a floor of 1, hundredth mode price / 100 with a floor of 1, and
// the default mode the full price, times ten for bundles. Example: a bundle of price 150 in the
// default mode in a raised town gives 150 * 10 * 2 = 3000; in hundredth mode it gives 1 * 2 = 2,
// since bundles are multiplied only in the default mode.
uint32_t ListPrice(uint32_t price, int kind, int mode, int raised) {
    // The sum is built in 64 bits so that the ten-fold bundle price and the doubling cannot wrap
    // before the clamp.
    uint64_t value;
    if (mode == PRICE_HALF)
        value = price < 2 ? 1 : price / 2;
    else if (mode == PRICE_HUNDREDTH)
        value = price < 100 ? 1 : price / 100;
    else
        value = kind == ROW_KIND_BUNDLE ? uint64_t(price) * 10 : price;
    // Half-price lists ignore the town's raise; the other modes double.
    if (raised && mode != PRICE_HALF) value *= 2;
    // The column prints a signed number: keep it there.
    return static_cast<uint32_t>(std::min<uint64_t>(value, 0x7FFFFFFF));
}

uint32_t RecordPrice(int kind, int id) {
    if (kind == ROW_KIND_EQUIPMENT) {
        WeaponRecord weapon;
        // The record's price goes through int32_t first, so a negative stored price arrives as a
        // large unsigned value that ListPrice then clamps; a missing record prices at 0.
        return GetWeaponRecord(&weapon, id) ? static_cast<uint32_t>(int32_t(weapon.price)) : 0;
    }
    ItemRecord item;
    return GetItemRecord(&item, id) ? static_cast<uint32_t>(int32_t(item.price)) : 0;
}

uint32_t ShownListPrice(int kind, int id, int mode) {
    // The town raise is read from the current field state at each draw, so the shown prices follow
    // the town the party is in.
    return ListPrice(RecordPrice(kind, id), kind, mode, IsTownPriceRaised(gFieldState.townIndex));
}

// pageRows is the pager's array: index 0 holds the selection, so page row i is read from i + 1.
void ShowItemListPage(const ListRow pageRows[kListPageRows + 1], int first, int count, int redrawOnly) {
    PrepareRows(gListPages.itemRows, redrawOnly);
    for (int i = 0; i < kListPageRows; ++i) {
        Sprite* sprite = Ensure(&gListPages.itemRows[i]);
        const ListRow& row = pageRows[i + 1];
        // Rows past the list's end are cleared even if the array still holds old values, and so
        // are rows whose id is -1.
        if (first + i >= count || row.id == -1) {
            ClearRow(sprite);
            continue;
        }
        DrawRow(sprite, LookOf(row.kind, row.id, false, false), kIconX, RowY(i) - 6, kNameX, RowY(i));
    }
    ShowPageArrows(first, count);
}

void ShowPriceListPage(const ListRow pageRows[kListPageRows + 1], int mode, int first, int count, int redrawOnly) {
    PrepareRows(gListPages.nameRows, redrawOnly);
    PrepareRows(gListPages.prices, redrawOnly);
    for (int i = 0; i < kListPageRows; ++i) {
        Sprite* sprite = Ensure(&gListPages.nameRows[i]);
        Sprite* price = Ensure(&gListPages.prices[i]);
        const ListRow& row = pageRows[i + 1];
        if (first + i >= count || row.id == -1) {
            ClearRow(sprite);
            ClearRow(price);
            continue;
        }
        DrawRow(sprite, LookOf(row.kind, row.id, false, true), kPriceIconX, RowY(i) - 6, kPriceNameX, RowY(i));
        char text[32];
        // The value is clamped by ListPrice to fit a signed int, so the cast cannot turn it
        // negative.
        std::snprintf(text, sizeof text, "%6dＧ", static_cast<int>(ShownListPrice(row.kind, row.id, mode)));
        if (price) {
            price->SetDepth(kRowDepth);
            ShowMenuLabel(price, kListFont, text, kPriceX, RowY(i));
        }
    }
    ShowPageArrows(first, count);
}

void ShowNameListPage(const int16_t pageIds[kListPageRows], int first, int count, int redrawOnly) {
    PrepareRows(gListPages.nameRows, redrawOnly);
    for (int i = 0; i < kListPageRows; ++i) {
        Sprite* sprite = Ensure(&gListPages.nameRows[i]);
        if (!sprite) continue;
        sprite->ClearImage();
        // Empty rows lose only their text; the image is cleared for every row, because names have
        // no icon.
        if (first + i >= count || pageIds[i] < 0) {
            sprite->ClearText();
            continue;
        }
        sprite->SetDepth(kRowDepth);
        ShowMenuLabel(sprite, kListFont, GetRosterName(pageIds[i]), kNameListX, kNameListY0 + kRowStep * i);
    }
    ShowPageArrows(first, count);
}

// Draws n rows (clamped to 0-8) straight from rows[0 .. n-1], with spell icons for kind 2, and
// always rebuilds the sprites; no page arrows are shown.
void ShowItemRowsFixed(const ListRow* rows, int n) {
    PrepareRows(gListPages.itemRows, 0);
    n = std::clamp(n, 0, kListPageRows);
    for (int i = 0; i < n; ++i) {
        if (!rows) break;
        DrawRow(gListPages.itemRows[i], LookOf(rows[i].kind, rows[i].id, true, false), kIconX, RowY(i) - 6, kNameX,
                RowY(i));
    }
}

void ShowItemSlotRows(const int16_t slots[kListPageRows], int type, int x, int y) {
    PrepareRows(gListPages.slotRows, 0);
    // Only the slots a group has show a dash when empty.
    const int dashRows = type == 0 ? 2 : type == 1 ? kEquipSlotCount : kListPageRows;
    for (int i = 0; i < kListPageRows; ++i) {
        Sprite* sprite = gListPages.slotRows[i];
        const int iconY = y + kRowStep * i, textX = x + 48, textY = y + 8 + kRowStep * i;
        if (slots[i] == -1) {
            if (i < dashRows) DrawRow(sprite, LookOf(0, -1, false, false), x, iconY, textX, textY);
            continue;
        }
        int kind;
        // Types 0 and 1 read the weapon table; in type 2 the first kSpellSlotCount slots are
        // spells and the rest items, so with three spell slots slot 4 (i = 3) is drawn as an item.
        if (type <= 1)
            kind = ROW_KIND_EQUIPMENT;
        else if (type == 2 && i < kSpellSlotCount)
            kind = ROW_KIND_SPELL;
        else
            kind = ROW_KIND_ITEM;
        DrawRow(sprite, LookOf(kind, slots[i], true, false), x, iconY, textX, textY);
    }
}

void ShowEquipSlotRows(const int16_t slots[kListPageRows], int type) {
    ShowItemSlotRows(slots, type, kEquipSlotsX, kEquipSlotsY);
}

void ShowItemDetailPanel(int id, int kind) {
    // The panel is always torn down first, so a failed record read below leaves no panel at all
    // rather than the previous item's.
    DestroyItemDetailPanel();
    const char* labels[8] = {};
    std::string values[8];
    std::string description;
    int cell = 0;
    if (kind == ROW_KIND_EQUIPMENT) {
        WeaponRecord w;
        if (!GetWeaponRecord(&w, id)) return;
        cell = w.type < std::size(kWeaponTypeNames) ? kCellWeaponIcon0 + w.type : 0;
        std::copy(std::begin(kEquipLabels), std::end(kEquipLabels), labels);
        values[0] = TableText(kWeaponTypeNames, w.type);
        values[1].assign(w.name, strnlen(w.name, sizeof w.name));
        values[2] = TableText(kQualificationNames, w.qualification);
        // The stat and family bytes use 255 for none, which NoneAsZero turns into entry 0 before
        // the bounded lookup.
        values[3] = TableText(kStatNames, NoneAsZero(w.statRequirement));
        values[4] = TableText(kFamilyNames, NoneAsZero(w.baneFamily));
        values[5] = TableText(kFamilyNames, NoneAsZero(w.futileFamily));
        char number[16];
        // Attack and defence print as three zero-padded digits, e.g. 7 as "  007 ".
        std::snprintf(number, sizeof number, "  %03d ", int(w.attack));
        values[6] = number;
        std::snprintf(number, sizeof number, "  %03d ", int(w.defence));
        values[7] = number;
        description.assign(w.description, strnlen(w.description, sizeof w.description));
    } else {
        ItemRecord it;
        if (!GetItemRecord(&it, id)) return;
        std::copy(std::begin(kSpellLabels), std::end(kSpellLabels), labels);
        if (kind == ROW_KIND_SEALED) {
            // Nothing of a sealed scroll is known until it is opened.
            cell = kCellSealedIcon;
            values[0] = kSealedName;
            // Every line but the name shows the unknown mark, and the fixed sealed description
            // replaces the record's own.
            for (int i = 1; i < 7; ++i) values[i] = kUnknownText;
            description = kSealedDescription;
        } else {
            if (kind == ROW_KIND_SPELL)
                cell = kCellSpellIcon;
            else
                cell = it.icon < std::size(kItemIconCells) ? kItemIconCells[it.icon] : 0;
            values[0].assign(it.name, strnlen(it.name, sizeof it.name));
            values[1] = TableText(kEffectNames, it.effect);
            values[2] = TableText(kTargetNames, it.target);
            values[3] = TableText(kEnvironmentNames, it.environment);
            // Cost kind 0 prints only its name with no number; kinds inside kCostKindNames print
            // the name and a three-digit cost, and larger kinds show the unknown mark.
            if (it.costKind == 0) {
                values[4] = "なし";
            } else if (it.costKind < std::size(kCostKindNames)) {
                char cost[32];
                std::snprintf(cost, sizeof cost, "%s  %03d ", kCostKindNames[it.costKind], int(it.cost));
                values[4] = cost;
            } else {
                values[4] = kUnknownText;
            }
            values[5] = TableText(kSpellQualificationNames, it.qualification);
            values[6] = TableText(kDurationNames, it.duration);
            description.assign(it.description, strnlen(it.description, sizeof it.description));
        }
    }
    if (Ensure(&gListPages.panel)) {
        // With no cell the panel sprite only gets its depth, so no icon is placed.
        if (cell)
            gListPages.panel->Place(cell, kPanelX, kPanelY, kRowDepth);
        else
            gListPages.panel->SetDepth(kRowDepth);
    }
    for (int i = 0; i < 8; ++i) {
        const int y = kPanelLineY0 + kPanelLineStep * i;
        // Lines without a label or a value create no sprite, which is how the seven-line item
        // panel leaves its eighth line empty.
        if (labels[i] && Ensure(&gListPages.panelLabels[i])) {
            gListPages.panelLabels[i]->SetDepth(kRowDepth);
            SetTextOrClear(gListPages.panelLabels[i], kListFont, labels[i], kPanelLabelX, y);
        }
        if (!values[i].empty() && Ensure(&gListPages.panelValues[i])) {
            gListPages.panelValues[i]->SetDepth(kRowDepth);
            SetTextOrClear(gListPages.panelValues[i], kListFont, values[i], kPanelValueX, y);
        }
    }
    if (!description.empty() && Ensure(&gListPages.panelDescription)) {
        gListPages.panelDescription->SetDepth(kRowDepth);
        // The description is wrapped before display, and an empty one creates no sprite.
        SetTextOrClear(gListPages.panelDescription, kListFont, WrapTextString(description, kDescriptionWrap), kPanelX,
                       kPanelDescriptionY);
    }
}

void DestroyItemDetailPanel() {
    DestroySprite(&gListPages.panel);
    for (Sprite*& sprite : gListPages.panelLabels) DestroySprite(&sprite);
    for (Sprite*& sprite : gListPages.panelValues) DestroySprite(&sprite);
    DestroySprite(&gListPages.panelDescription);
}

void DestroyItemListRows() {
    DestroyRowSet(gListPages.itemRows);
    DestroyPageArrows();
}

void DestroyPriceListSprites() {
    DestroyRowSet(gListPages.nameRows);
    DestroyRowSet(gListPages.prices);
    DestroyPageArrows();
}

void DestroyItemSlotRows() { DestroyRowSet(gListPages.slotRows); }

// --- Hit boxes ---------------------------------------------------------------------------

int ItemLabelWidth(int kind, int id) { return 8 * static_cast<int>(LookOf(kind, id, false, true).label.size()); }

void BuildItemRowLayout(const MenuLayout* layout, MenuHitRects* out, int type,
                        const ListRow pageRows[kListPageRows + 1], int right) {
    // Every slot first gets its layout position as its rect value; list slots without a row keep
    // it, so they gain no width or height.
    for (int n = 0; n < kMenuSlotCount; ++n) out->rect[n] = {layout->pos[n].x, layout->pos[n].y};
    for (int n = 1; n <= kListPageRows; ++n) {
        const ListRow& row = pageRows[n];
        if (row.id == -1) continue;
        const MenuPos pos = layout->pos[n];
        int width;
        // With right -1 the width follows the label, plus 94 for type 1 or 166 for type 3;
        // otherwise every row reaches to right. Example: a 12-byte label with type 1 gives 96 + 94
        // = 190, so the rect's x is pos.x + 198.
        if (right == -1)
            width = ItemLabelWidth(row.kind, row.id) + (type == 1 ? 94 : type == 3 ? 166 : 0);
        else
            width = right - pos.x;
        out->rect[n] = {pos.x + width + 8, pos.y + kButtonHeight};
    }
}

void BuildItemRowLayoutValues(const MenuLayout* layout, MenuHitRects* out, int kind,
                              const int16_t ids[kListPageRows]) {
    for (int n = 0; n < kMenuSlotCount; ++n) out->rect[n] = {layout->pos[n].x, layout->pos[n].y};
    // Unlike BuildItemRowLayout, all eight rows are sized even when an id is -1, each with 174
    // added to its label width.
    for (int n = 1; n <= kListPageRows; ++n) {
        const MenuPos pos = layout->pos[n];
        out->rect[n] = {pos.x + ItemLabelWidth(kind, ids[n - 1]) + 174, pos.y + kButtonHeight};
    }
}

void BuildRowLayoutFixed(const MenuLayout* layout, MenuHitRects* out, int right, int height) {
    for (int n = 0; n < kMenuSlotCount; ++n) out->rect[n] = {layout->pos[n].x, layout->pos[n].y};
    // Every row gets the same right edge and height, whatever it holds.
    for (int n = 1; n <= kListPageRows; ++n) out->rect[n] = {right + 8, layout->pos[n].y + height};
}

// --- Paging ------------------------------------------------------------------------------

int PageItemList(int code, const MenuLayout* layout, MenuLabels labels, char* keys, const ListRow* list,
                 ListPager* pager, int priceFlag, int mode) {
    if (code == MENU_PAGE_NEXT || code == MENU_PAGE_PREV) {
        // The page number changes first, so first and the refilled rows below already belong to
        // the new page.
        TurnPageKeys(code, keys, &pager->page, pager->pages, pager->count);
        const int first = (pager->page - 1) * kListPageRows;
        PageItemRows(pager->rows, list, first, pager->count);
        if (priceFlag == 1)
            ShowPriceListPage(pager->rows, mode, first, pager->count, 1);
        else
            ShowItemListPage(pager->rows, first, pager->count, 1);
        RefreshCommandButtons(keys, layout, labels);
        // The selection index survives the turn, and rows[0] still holds its copy; only the cursor
        // and the panel are removed.
        if (pager->selection != -1) {
            // The selection stays; only its marks leave the turned page.
            HideListCursor();
            DestroyItemDetailPanel();
        }
    } else if (code >= 1 && code <= kListPageRows) {
        // The index runs across the whole list: page 3 and key 2 give 2 * 8 + 2 - 1 = 17.
        pager->selection = (pager->page - 1) * kListPageRows + code - 1;
        // Row 0 keeps the picked row, so the choice is still known after a later page turn
        // overwrites rows 1-8.
        pager->rows[0] = pager->rows[code];
        ShowListCursor(code, layout);
        ShowItemDetailPanel(pager->rows[0].id, pager->rows[0].kind);
    }
    // The code is returned unchanged, so the caller can still act on keys this function ignores.
    return code;
}

int PageNameList(int code, const MenuLayout* layout, MenuLabels labels, char* keys, const int16_t* names,
                 NamePager* pager) {
    // This list has no selection: only page turns are handled, and any other code goes straight
    // back to the caller.
    if (code != MENU_PAGE_NEXT && code != MENU_PAGE_PREV) return code;
    TurnPageKeys(code, keys, &pager->page, pager->pages, pager->count);
    const int first = (pager->page - 1) * kListPageRows;
    for (int i = 0; i < kListPageRows; ++i)
        pager->pageIds[i] = names && first + i < pager->count ? names[first + i] : int16_t(-1);
    ShowNameListPage(pager->pageIds, first, pager->count, 1);
    RefreshCommandButtons(keys, layout, labels);
    return code;
}

void ResetItemList(char* keys, int32_t* selection) {
    ClearCommandButton(0, 0);
    // Key 0 is taken out of the key set along with the cleared command button; null keys or
    // selection pointers are skipped.
    if (keys) RemoveMenuKey(keys, 0, kMenuKeySetSize);
    if (selection) *selection = -1;
    HideListCursor();
    DestroyItemDetailPanel();
    // The compare item is cleared along with the cursor and the panel, so no mark of the old
    // choice remains.
    ClearCompareItem();
}
