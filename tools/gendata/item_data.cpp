/*
 * Generates the weapon and item tables as fixed-size records and writes them as Weapon.dat and
 * item.dat. BuildWeaponTable spreads levels 1-24 evenly over the weapon numbers and fills the
 * story pieces from a set list. It fills the rest from a 33-number type cycle, deriving values,
 * effects, names and prices from a per-group counter, then picks unsellable pieces before writing
 * any description. BuildItemTable fills the spell numbers from runs, then the set items, keepsakes
 * and generated gems, and finally patches the summoning records with creature types from the
 * character templates. All text goes through StoreText, which throws rather than cut a string that
 * does not fit.
 */
#include "gendata/item_data.h"

#include <cstring>

#include "gendata/chara_data.h"

#include <stdexcept>
#include <string_view>

#include "gendata/output_files.h"
#include "platform/codec.h"
#include "platform/cp932.h"
#include "ui/list_pages.h"
#include "ui/phrase_breaks.h"

namespace {

// Narrow literals here are Shift-JIS already. A text that does not fit its
// field is a mistake in this file, never something to cut silently.
void StoreText(char* field, size_t width, std::string_view text) {
    // Requires at least one byte of the field to remain after the text. The error message converts
    // the text to UTF-8 for reading.
    if (text.size() >= width) throw std::length_error("text too long for its field: " + Cp932ToUtf8(text));
    StoreCp932Field(field, width, text);
}

// A description as the detail panel shows it: broken after a full stop,
// a comma or a phrase where the panel's lines of 32 bytes would cut a word.
std::string PanelText(std::string_view text) {
    // Breaking the text may add bytes, so every fit in this file is checked against this result
    // rather than the raw text.
    return BreakAtPhrases(text, kItemDescriptionLineBytes, WindowWrap::kBytes);
}

void StoreDescription(char* field, size_t width, std::string_view text) { StoreText(field, width, PanelText(text)); }

// Appends a sentence when the whole of it, laid out for the panel, still
// fits the field.
void AppendIfFits(std::string* text, std::string_view more, size_t width) {
    // Measures the joined text after panel layout. A sentence that would not fit is dropped whole,
    // and later, shorter sentences are still tried.
    if (PanelText(*text + std::string(more)).size() < width) text->append(more);
}

// Rounds half up to the nearest ten, with a floor of 10: 123 gives 120, 125 gives 130 and 7 gives
// 10.
int32_t RoundPrice(int64_t price) {
    if (price < 10) return 10;
    return static_cast<int32_t>((price + 5) / 10 * 10);
}

// ---------------------------------------------------------------------------
// Weapon.dat

struct WeaponTypeInfo {
    std::vector<const char*> names;  // rotated within a level tier, so every name is unique
    uint8_t attack0, attackGrowth;   // attack = attack0 + attackGrowth * level / 10
    uint8_t defence0, defenceGrowth;
    uint8_t stat;                    // requirement kind
    uint8_t priceFactor;             // tenths
    // The first sentence of every regular description of this type.
    const char* sentence;
};

const WeaponTypeInfo& TypeInfo(int type) {
    // Indexed by weapon type: the 20 weapon types, then armour, shields and gears. A long sword at
    // level 10 gets attack 6 + 85 * 10 / 10 = 91 and defence 0.
    static const WeaponTypeInfo kInfo[WEAPON_TYPE_COUNT] = {
        {{"ナックル", "セスタス", "拳甲", "闘拳"}, 3, 55, 1, 3, 6, 8, "拳にはめて殴りつける武器。素早い連打が持ち味。"},
        {{"鉤爪", "虎爪", "鷹爪", "竜爪"}, 4, 60, 0, 0, 2, 9, "手の甲に付けて敵を切り裂く鋭い爪。"},
        {{"ダガー", "ナイフ", "短刀", "スティレット"}, 4, 60, 0, 0, 3, 8, "軽くて扱いやすい短い刃物。"},
        {{"ロングソード", "サーベル", "レイピア", "シミター"}, 6, 85, 0, 0, 7, 10, "戦士が好んで使う片手持ちの剣。"},
        {{"クレイモア", "バスタード", "大剣", "斬馬刀"}, 10, 95, 0, 0, 1, 12, "両手で振るう重く大きな剣。"},
        {{"ハンマー", "戦鎚", "大槌", "モール"}, 8, 90, 0, 0, 1, 11, "重い頭で鎧ごと敵を打ち砕く槌。"},
        {{"アックス", "手斧", "戦斧", "バトルアクス"}, 8, 88, 0, 0, 1, 10, "力まかせに振り下ろす斧。"},
        {{"スピア", "ランス", "パイク", "長槍"}, 6, 80, 0, 0, 6, 10, "長い柄の先に穂先を付けた槍。"},
        {{"ハルバード", "グレイブ", "薙刀", "斧槍"}, 8, 90, 0, 0, 7, 12, "斧と槍を兼ねた長柄の武器。"},
        {{"ロッド", "ワンド", "錫杖", "魔導棒"}, 2, 35, 1, 2, 4, 9, "魔術師が使う短い杖。"},
        {{"スタッフ", "長杖", "霊杖", "賢者の杖"}, 3, 40, 2, 3, 4, 9, "長い木の杖。知恵ある者が持つ。"},
        {{"メイス", "棍棒", "戦棍", "笏"}, 6, 75, 0, 0, 1, 9, "先に重りの付いた打撃用の棍。"},
        {{"フレイル", "連接棍", "鎖分銅", "三節棍"}, 7, 80, 0, 0, 7, 10, "鎖でつないだ頭を振り回す武器。"},
        {{"ブーメラン", "円月輪", "戦輪", "投げ刃", "チャクラム", "投げ輪"}, 4, 55, 0, 0, 9, 9, "投げると弧を描いて戻ってくる。"},
        {{"ニードル", "毒針", "飛針", "千本"}, 3, 45, 0, 0, 3, 8, "投げつけて急所を突く細い針。"},
        {{"吹き矢", "吹き筒", "長吹き矢", "竹筒"}, 2, 40, 0, 0, 8, 7, "息で小さな矢を吹き飛ばす筒。"},
        {{"スリング", "投石器", "投石紐", "石投げ"}, 3, 50, 0, 0, 3, 7, "紐で石を投げ飛ばす道具。"},
        {{"短弓", "長弓", "ロングボウ", "合成弓"}, 5, 75, 0, 0, 3, 11, "遠くの敵を射抜く弓。"},
        {{"クロスボウ", "石弓", "連弩", "重弩"}, 6, 80, 0, 0, 3, 12, "引き金で矢を放つ機械仕掛けの弓。"},
        {{"鞭", "ウィップ", "茨の鞭", "鎖鞭"}, 4, 55, 0, 0, 9, 8, "しなやかに敵を打つ鞭。"},
        {{"ローブ", "法衣", "革鎧", "胸当て", "鎖帷子", "鱗鎧", "板金鎧", "胴丸", "具足", "甲冑", "全身鎧", "外套",
          "羽衣", "狩衣", "陣羽織"},
         0, 0, 4, 70, 1, 10, "体を守る鎧。"},
        {{"バックラー", "円盾", "凧盾", "大盾", "方形盾", "鏡盾", "手盾", "塔盾", "ターゲット", "亀甲盾", "紋章盾", "大円盾"},
         0, 0, 3, 45, 6, 8, "敵の攻撃を受け止める盾。"},
        {{"兜", "帽子", "腕輪", "指輪", "首飾り", "籠手", "長靴", "護符", "耳飾り", "額当て", "マント", "帯", "髪飾り"},
         0, 0, 1, 25, 0, 9, "身に付けて使う装具。"},
    };
    // type must be below WEAPON_TYPE_COUNT; callers pass types from kTypeCycle, the boomerang or
    // the special table.
    return kInfo[type];
}

// Six level tiers of four levels each.
const char* const kTierPrefix[6] = {"", "鋼の", "銀の", "魔法の", "聖なる", "伝説の"};
// Tier t covers levels 4t + 1 to 4t + 4. Its sentence is appended to regular descriptions when it
// fits.
const char* const kTierSentence[6] = {
    "ありふれた品で、どこの店でも手に入る。", "鍛えた鋼で作られた頑丈な品。", "銀で仕上げられ、魔物にもよく効く。",
    "魔法の力が込められている。",            "聖なる加護を受けた名工の逸品。", "古の英雄が用いたと伝えられる。",
};

// The type of a regular record by its number: the 20 weapon types, five
// armours, four shields and four gears in every 33 numbers, enough of each
// armour class for the deep placement of the distribution. Weapons 69, 127
// and 152 are the three boomerangs the battle draws with their own arc.
const uint8_t kTypeCycle[33] = {3, 20, 2, 7,  21, 6, 0,  22, 17, 4,  20, 10, 1,  21, 11, 22, 5,
                                13, 20, 8, 9, 22, 12, 21, 14, 20, 15, 16, 22, 18, 19, 21, 20};

// n = 69 would give 69 % 33 = 3, a spear, but becomes a boomerang. All other numbers follow
// kTypeCycle by n % 33.
int RegularWeaponType(int n) {
    if (n == 69 || n == 127 || n == 152) return WEAPON_TYPE_BOOMERANG;
    return kTypeCycle[n % 33];
}

// Weapon types come before armour in the type order, so every type below armour is a weapon.
bool IsWeaponGroupType(int type) { return type < WEAPON_TYPE_ARMOUR; }
// The ranged types form the contiguous span from boomerang to crossbow.
bool IsRangedType(int type) { return type >= WEAPON_TYPE_BOOMERANG && type <= WEAPON_TYPE_CROSSBOW; }

// The pieces the story and the new-game build place themselves.
struct SpecialWeapon {
    // Values that replace what FillWeaponValues derives from type and level; effects and text are
    // copied as given.
    uint16_t number;
    uint8_t type, level;
    uint8_t sale, discard;
    uint8_t qualification, genderRule;
    uint8_t material, element, baneFamily;
    uint16_t spell;
    uint8_t effectPlace;
    WeaponEffect effects[3];
    const char* name;
    const char* text;
};

WeaponEffect Effect(uint8_t code, uint16_t value) { return WeaponEffect{code, LeU16(value)}; }

// Looked up by number through FindSpecialWeapon. Each entry's level also uses up one slot of that
// level's share in BuildWeaponTable.
const std::vector<SpecialWeapon>& SpecialWeapons() {
    // Numbers not in the special tables (464, 470-477, 479, 480) are created
    // once at a new game: unsellable and above level 20, so no candidate
    // filter of the distribution ever collects them.
    static const std::vector<SpecialWeapon> kSpecials = {
        {452, WEAPON_TYPE_SWORD, 3, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 1, {Effect(9, 10), Effect(16, 5), {}},
         "妖精王の剣", "妖精王が勇者に授けたと伝わる剣。手にした者の身のこなしを軽くする。"},
        {453, WEAPON_TYPE_ARMOUR, 12, SALE_RETURNS, 1, 0, 0, 0, ELEMENT_ALL, 0, 0xFFFF, 1,
         {Effect(10, 15), Effect(36, 20), {}}, "妖精王の鎧", "妖精王の加護を受けた鎧。あらゆる属性の魔法を和らげる。"},
        {454, WEAPON_TYPE_SHIELD, 12, SALE_RETURNS, 1, 0, 0, 0, 0, 0, 0xFFFF, 1, {Effect(35, 10), {}, {}},
         "妖精王の盾", "妖精王の紋章が刻まれた盾。攻撃をかわしやすくなる。"},
        {455, WEAPON_TYPE_SWORD, 8, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 0, {}, "騎士団長の剣",
         "城の騎士団長に代々受け継がれてきた剣。"},
        {456, WEAPON_TYPE_SPEAR, 5, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 0, {}, "近衛兵の槍",
         "城を守る近衛兵に支給される槍。"},
        {457, WEAPON_TYPE_BOW, 5, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 0, {}, "近衛兵の弓",
         "城を守る近衛兵に支給される弓。"},
        {458, WEAPON_TYPE_SWORD, 5, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 0, {}, "近衛兵の剣",
         "城を守る近衛兵に支給される剣。"},
        {459, WEAPON_TYPE_AXE, 5, SALE_RETURNS, 1, 0, 0, 1, 0, 0, 0xFFFF, 0, {}, "近衛兵の斧",
         "城を守る近衛兵に支給される斧。"},
        {460, WEAPON_TYPE_HALBERD, 22, SALE_NEVER, 0, 0, 0, 7, 0, 0, 32, 1, {Effect(26, 2), Effect(11, 20), {}},
         "死神の鎌", "死神が振るうという大鎌。敵の命を吸うが、使い手の命もわずかずつ削る。"},
        {461, WEAPON_TYPE_STAFF, 22, SALE_NEVER, 0, 0, 0, 1, 0, 0, 0xFFFF, 1, {Effect(15, 20), Effect(4, 1), {}},
         "精霊王の杖", "四大精霊の祝福を受けた杖。精霊を呼ぶ力を秘めている。"},
        {462, WEAPON_TYPE_GREAT_SWORD, 24, SALE_NEVER, 0, 0, 0, 5, 0, 0, 0xFFFF, 1, {Effect(9, 20), {}, {}},
         "セントクレイモアー", "伝説の聖剣。並の腕では、その力を引き出すことはできない。"},
        {463, WEAPON_TYPE_GREAT_SWORD, 21, SALE_NEVER, 0, 0, 0, 5, 0, 0, 0xFFFF, 1,
         {Effect(9, 30), Effect(11, 15), {}}, "真クレイモアー", "修行の末に真の力を引き出されたセントクレイモアー。"},
        {464, WEAPON_TYPE_GEAR, 21, SALE_NEVER, 0, 0, 0, 0, 0, 0, 0xFFFF, 1, {Effect(35, 10), Effect(16, 15), {}},
         "黒竜の装具", "若き黒竜のための装具。翼を守り、身を軽くする。"},
        {465, WEAPON_TYPE_SWORD, 23, SALE_NEVER, 0, 0, 0, 2, 0, 13, 0xFFFF, 1, {Effect(9, 15), {}, {}},
         "竜殺しの剣", "竜の鱗をも断つという剣。竜を相手に真価を発揮する。"},
        {466, WEAPON_TYPE_HAMMER, 23, SALE_NEVER, 0, 0, 0, 5, ELEMENT_LIGHTNING, 0, 0xFFFF, 1,
         {Effect(12, 15), {}, {}}, "雷神の槌", "雷神が振るったという槌。打つたびに稲妻が走る。"},
        {467, WEAPON_TYPE_BOW, 22, SALE_NEVER, 0, 0, 0, 9, 0, 0, 0xFFFF, 1, {Effect(13, 15), {}, {}}, "風神の弓",
         "風神の力を宿す弓。放った矢は一列に並ぶ敵を貫く。"},
        {468, WEAPON_TYPE_WHIP, 21, SALE_NEVER, 0, 0, 2, 1, 0, 0, 0xFFFF, 1, {Effect(32, 20), {}, {}}, "魔女の鞭",
         "魔女が愛用した鞭。女性にしか扱えない。"},
        {469, WEAPON_TYPE_DAGGER, 22, SALE_NEVER, 0, 0, 0, 2, 0, 0, 0xFFFF, 9, {Effect(11, 30), {}, {}},
         "月光の短剣", "月の光を浴びて輝く短剣。夜にその力を現す。"},
        {470, WEAPON_TYPE_SWORD, 21, SALE_NEVER, 0, 3, 0, 2, 0, 0, 0xFFFF, 1, {Effect(16, 20), {}, {}}, "妖精の細剣",
         "小妖精のために鍛えられた細身の剣。"},
        {471, WEAPON_TYPE_SWORD, 22, SALE_NEVER, 0, 2, 0, 2, 0, 0, 0xFFFF, 1, {Effect(32, 15), {}, {}}, "王家の宝剣",
         "王家に伝わる宝剣。王家の者にしか扱えない。"},
        {472, WEAPON_TYPE_CLAW, 22, SALE_NEVER, 0, 5, 0, 1, 0, 0, 0xFFFF, 1, {Effect(23, 1), {}, {}}, "獣王の爪",
         "獣の王の爪から作られた武器。獣の一族にしか扱えない。"},
        {473, WEAPON_TYPE_BOW, 21, SALE_NEVER, 0, 4, 0, 3, 0, 0, 0xFFFF, 1, {Effect(13, 20), {}, {}}, "ダーナの弓",
         "ダーナの一族に伝わる弓。"},
        {474, WEAPON_TYPE_SWORD, 23, SALE_NEVER, 0, 1, 0, 5, 0, 0, 0xFFFF, 1, {Effect(9, 25), {}, {}}, "英雄の剣",
         "英雄妖精のために鍛えられた剣。"},
        {475, WEAPON_TYPE_DAGGER, 21, SALE_NEVER, 0, 0, 2, 2, 0, 0, 0xFFFF, 1, {Effect(31, 1), {}, {}}, "乙女の短剣",
         "乙女の身を守る短剣。魅了から身を守る。"},
        {476, WEAPON_TYPE_ARMOUR, 22, SALE_NEVER, 0, 2, 0, 0, ELEMENT_ALL, 0, 0xFFFF, 1, {Effect(10, 20), {}, {}},
         "王家の衣", "王家の者だけが身にまとう衣。あらゆる属性の魔法を和らげる。"},
        {477, WEAPON_TYPE_GEAR, 21, SALE_NEVER, 0, 3, 0, 0, 0, 0, 0xFFFF, 1, {Effect(15, 15), {}, {}}, "妖精の冠",
         "小妖精の女王が授ける冠。"},
        {478, WEAPON_TYPE_GEAR, 21, SALE_NEVER, 0, 0, 0, 0, 0, 0, 0xFFFF, 1, {Effect(31, 1), Effect(32, 10), {}},
         "妖精の衣", "小妖精達が織り上げた雅な衣。"},
        {479, WEAPON_TYPE_GEAR, 21, SALE_NEVER, 0, 5, 0, 0, 0, 0, 0xFFFF, 1, {Effect(12, 20), {}, {}}, "猛獣の鎖",
         "猛獣をつなぎとめていた鎖。獣の一族にしか扱えない。"},
        {480, WEAPON_TYPE_GEAR, 24, SALE_NEVER, 0, 0, 0, 0, 0, 0, 0xFFFF, 1, {Effect(9, 10), {}, {}}, "暗黒の牙",
         "闇の力を秘めた黒い牙。不吉な気配を漂わせている。"},
    };
    return kSpecials;
}

// The six pieces the stranger of the first town offers (and the sword the
// training makes of his): given to a hero of level 4 at most, they count a
// third of their value until he reaches their level, so a value from their
// type and level would multiply a new hero's attack tenfold. Theirs is that
// of a good piece of the first levels when a third of it counts: some twelve
// to fifteen more attack for a weapon, five more defence for a gear.
struct GiftValue {
    // Replacement attack and defence for these numbers, applied after FillWeaponValues.
    uint16_t number;
    uint8_t attack, defence;
};
const GiftValue kGiftValues[] = {
    {460, 44, 0}, {461, 26, 6}, {462, 44, 0}, {463, 62, 0}, {464, 0, 14}, {478, 0, 14}, {479, 0, 14},
};

// Returns null for regular numbers; each pass over the table uses this to tell the two kinds
// apart.
const SpecialWeapon* FindSpecialWeapon(int n) {
    for (const SpecialWeapon& s : SpecialWeapons())
        if (s.number == n) return &s;
    return nullptr;
}

// Offensive spells a material-7 weapon may carry, by the weapon's number.
const uint16_t kWeaponSpells[] = {0, 8, 16, 61, 83, 86, 32, 108, 1, 9, 17, 2};

// Ward spells armour carries built in (effect 24): levitation, the three
// shields and the spell screen.
const uint16_t kBuiltInWardSpells[] = {148, 159, 164, 169, 172};

// Values by type and level; `k` counts the regular pieces of the same group
// (weapons, armours, shields, gears) so that every variation reaches each.
void FillWeaponValues(WeaponRecord* w, int k, int type, int level) {
    // Growth counts in tenths per level, and the sums are capped at 250 to fit a byte.
    const WeaponTypeInfo& info = TypeInfo(type);
    w->type = static_cast<uint8_t>(type);
    w->level = static_cast<uint8_t>(level);
    int attack = info.attack0 + info.attackGrowth * level / 10;
    int defence = info.defence0 + info.defenceGrowth * level / 10;
    w->attack = static_cast<uint8_t>(attack > 250 ? 250 : attack);
    w->defence = static_cast<uint8_t>(defence > 250 ? 250 : defence);
    // 0xFFFF means no spell; FillRegularEffects sets one only for material 7.
    w->spell = 0xFFFF;
    if (IsWeaponGroupType(type)) {
        w->statRequirement = info.stat;
        // Base material by level band: 1-8, 9-12, 13-16, 17-20, then 21 and up.
        w->material = static_cast<uint8_t>(level <= 8 ? 1 : level <= 12 ? 2 : level <= 16 ? 3 : level <= 20 ? 4 : 5);
        // Later checks override earlier ones: k = 30 has 30 % 7 = 2 and 30 % 11 = 8, so it ends
        // with material 11.
        if (k % 7 == 2) w->material = 6;
        if (k % 11 == 8) w->material = 11;
        // Element 1-3 on every eleventh piece from k = 5: k = 5 gives 1, k = 16 gives 2, k = 27
        // gives 3.
        if (k % 11 == 5) w->element = static_cast<uint8_t>(k / 11 % 3 + 1);
        // Every ninth piece from k = 2 gets a bane family 1-16 (k = 2 gives 1, k = 11 gives 2).
        // Otherwise multiples of 5 get 255.
        w->baneFamily = static_cast<uint8_t>(k % 9 == 2 ? k / 9 % 16 + 1 : k % 5 == 0 ? 255 : 0);
        w->futileFamily = static_cast<uint8_t>(k % 13 == 6 ? k / 13 % 16 + 1 : k % 5 == 1 ? 255 : 0);
        // A real family (1-16) never ends up in both fields; when it would, the futile one is
        // cleared.
        if (w->futileFamily == w->baneFamily && w->baneFamily != 0 && w->baneFamily != 255) w->futileFamily = 0;
    } else if (type == WEAPON_TYPE_ARMOUR) {
        // Armour alternates by k: even k gets requirement kind 1, odd k gets 255.
        w->statRequirement = static_cast<uint8_t>(k % 2 == 0 ? 1 : 255);
    } else if (type == WEAPON_TYPE_SHIELD) {
        w->statRequirement = info.stat;
    }
    if (type == WEAPON_TYPE_ARMOUR || type == WEAPON_TYPE_SHIELD) {
        // Armour and shields get an element every thirteenth piece from k = 4. Level-10-and-up
        // pieces whose k is divisible by 29 get ELEMENT_ALL instead.
        if (k % 13 == 4) w->element = static_cast<uint8_t>(k / 13 % 3 + 1);
        if (k % 29 == 0 && level >= 10) w->element = ELEMENT_ALL;
    }
    // Qualification 1-7 goes to every nineteenth piece from k = 3. The gender rule is 2 when k %
    // 23 = 4 and 1 when k % 23 = 11.
    w->qualification = static_cast<uint8_t>(k % 19 == 3 ? k / 19 % 7 + 1 : 0);
    w->genderRule = static_cast<uint8_t>(k % 23 == 4 ? 2 : k % 23 == 11 ? 1 : 0);
    w->discard = 1;
    // Every tenth piece (k = 9, 19, ...) stays out of chance placement in towns; MarkUnsellable
    // may still replace this sale value later.
    w->sale = static_cast<uint8_t>(k % 10 == 9 ? SALE_NO_TOWN_CHANCE : SALE_RETURNS);
}

// Equipment effects of a regular piece, and the special materials. Pieces
// with effects take their places in turn, so every place 1-10 occurs.
void FillRegularEffects(WeaponRecord* w, int k, int* placeTurn) {
    // add keeps at most three effects; once three are set, later candidates are dropped.
    const int type = w->type;
    const int level = w->level;
    int count = 0;
    auto add = [&](uint8_t code, int value) {
        if (count < 3) w->effects[count++] = Effect(code, static_cast<uint16_t>(value));
    };
    if (IsWeaponGroupType(type)) {
        if (IsRangedType(type)) {
            // The branches are exclusive, so a piece gets at most one of the special materials
            // 7-10.
            if (k % 6 == 1 && level >= 4) {
                w->material = 8;  // shoots magic at the cost of MP
                // MP cost grows with level as 2 + level / 4, giving 4 at level 8.
                add(27, 2 + level / 4);
            } else if ((type == WEAPON_TYPE_BOW || type == WEAPON_TYPE_CROSSBOW) && k % 5 == 2) {
                w->material = 9;  // pierces a line
            } else if ((type == WEAPON_TYPE_BOOMERANG || type == WEAPON_TYPE_SLING) && k % 5 == 4) {
                w->material = 10;  // four ways at once
            }
        } else if (k % 15 == 7 && level >= 5) {
            w->material = 7;  // releases its spell on a struck foe
            // The spell is chosen by k / 15, stepping through the twelve entries in turn.
            w->spell = kWeaponSpells[k / 15 % (sizeof kWeaponSpells / sizeof kWeaponSpells[0])];
        } else if ((type == WEAPON_TYPE_SPEAR || type == WEAPON_TYPE_HALBERD || type == WEAPON_TYPE_WHIP) &&
                   k % 9 == 0) {
            w->material = 10;  // sweeps around
        }
        // Every fourth weapon piece from level 3 gets one of these in turn. k = 5 picks kFirst[1]
        // = 11 with value 5 + level / 2, which is 8 at level 6.
        static const uint8_t kFirst[] = {9, 11, 12, 13, 16, 23, 26, 28, 33};
        if (k % 4 == 1 && level >= 3) {
            uint8_t code = kFirst[k / 4 % (sizeof kFirst)];
            add(code, code == 23 ? 1 : code == 26 || code == 28 ? 1 + level / 6 : code == 33 ? 10 : 5 + level / 2);
        }
        static const uint8_t kSecond[] = {3, 15, 17, 35};
        // A second effect every twelfth piece from level 8. k % 12 == 5 implies k % 4 == 1, so
        // these pieces also qualify for a first effect. Code 3 gets 1, the others 5 + level / 3.
        if (k % 12 == 5 && level >= 8) {
            uint8_t code = kSecond[k / 12 % (sizeof kSecond)];
            add(code, code == 3 ? 1 : 5 + level / 3);
        }
    } else if (type == WEAPON_TYPE_ARMOUR || type == WEAPON_TYPE_SHIELD) {
        static const uint8_t kFirst[] = {10, 19, 20, 21, 22, 29, 30, 31, 34, 35, 36, 3, 4};
        if (k % 3 == 0 && level >= 2) {
            uint8_t code = kFirst[k / 3 % (sizeof kFirst)];
            // Ward codes and codes 3 and 4 are flags with value 1; the rest scale as 5 + level /
            // 2.
            bool ward = (code >= 19 && code <= 22) || code == 29 || code == 30 || code == 31 || code == 34;
            add(code, ward || code == 3 || code == 4 ? 1 : 5 + level / 2);
        }
        static const uint8_t kSecond[] = {24, 5, 6, 7, 8};
        // Every seventh piece from level 10. Code 24 carries a ward spell number, one higher from
        // level 18: k = 0 at level 10 picks code 24 with spell 148.
        if (k % 7 == 0 && level >= 10) {
            uint8_t code = kSecond[k / 7 % (sizeof kSecond)];
            if (code == 24)
                add(code, kBuiltInWardSpells[k / 35 % (sizeof kBuiltInWardSpells / sizeof kBuiltInWardSpells[0])] +
                              (level >= 18 ? 1 : 0));
            else
                add(code, code <= 6 ? 2 : 5);
        }
    } else {
        static const uint8_t kFirst[] = {14, 15, 32, 16, 12, 13, 17, 18, 1, 2, 25, 24};
        // Gears: every even k gets one of twelve codes in turn. Code 24 picks its ward spell by k
        // / 24; codes 18, 2 and 25 get 1.
        if (k % 2 == 0) {
            uint8_t code = kFirst[k / 2 % (sizeof kFirst)];
            int value = code == 24 ? kBuiltInWardSpells[k / 24 % 5] : code == 18 || code == 2 || code == 25 ? 1
                                                                                                           : 5 + level / 2;
            add(code, value);
        }
        // From level 12, every fifth gear adds code 35, which at level 12 has value 8.
        if (k % 5 == 0 && level >= 12) add(35, 5 + level / 4);
    }
    // Pieces without effects keep effectPlace 0 and do not advance the turn.
    if (count == 0) return;
    // Turns 0-17 give places 1, 2, 1, 3, 1, 4, ... 1, 10: turn 17 gives 17 / 2 + 2 = 10, so every
    // other piece with effects gets place 1.
    const int turn = (*placeTurn)++ % 18;
    w->effectPlace = static_cast<uint8_t>(turn % 2 == 0 ? 1 : turn / 2 + 2);  // 1, 2, 1, 3, ... 1, 10
}

// Sentences are added in a set order, each only if the whole text still fits, so a long early
// sentence can push later ones out.
std::string WeaponDescription(const WeaponRecord& w, int tier) {
    std::string text = TypeInfo(w.type).sentence;
    AppendIfFits(&text, kTierSentence[tier], sizeof w.description);
    if (w.material == 7) AppendIfFits(&text, "秘めた呪文が敵を襲う。", sizeof w.description);
    static const char* const kElement[] = {"", "炎の力を宿す。", "冷気の力を宿す。", "雷の力を宿す。",
                                           "あらゆる属性の魔法を防ぐ。"};
    if (w.element) AppendIfFits(&text, kElement[w.element], sizeof w.description);
    // Called after MarkUnsellable in BuildWeaponTable, so the sale value tested here is final.
    if (w.sale == SALE_NEVER) AppendIfFits(&text, "売ることはできない。", sizeof w.description);
    return text;
}

int32_t WeaponPrice(const WeaponRecord& w) {
    // (40 + 12 L²) scaled by the type's tenths: a level-10 sword (factor 10) costs 1240, or 1860
    // with an effect.
    int64_t price = (40 + 12 * w.level * w.level) * TypeInfo(w.type).priceFactor / 10;
    if (w.effects[0].code) price = price * 3 / 2;
    return RoundPrice(price);
}

// A few regular pieces of each level cannot be sold: per level one weapon;
// on odd levels one armour; on levels 2, 6, 10, ... one shield; on levels 4,
// 8, 12, 16, 20 one gear. So a level pair (1-2, 3-4, ...) holds at most two
// unsellable weapons and one armour or shield, and the gears are five.
void MarkUnsellable(std::vector<WeaponRecord>* table) {
    // A flag that starts true means this group marks nothing at this level. Armour is marked only
    // on odd levels, shields only on 2, 6, 10, ..., and gears only on 4, 8, 12, 16 and 20.
    for (int level = 1; level <= 24; ++level) {
        bool weapon = false, armour = level % 2 == 0, shield = level % 4 != 2,
             gear = level % 4 != 0 || level > 20;
        // position counts every regular piece of this level in number order, whatever its group.
        int position = 0;
        for (int n = 0; n < kWeaponCount; ++n) {
            WeaponRecord& w = (*table)[n];
            if (FindSpecialWeapon(n) || w.level != level) continue;
            ++position;
            bool* done = IsWeaponGroupType(w.type) ? &weapon
                         : w.type == WEAPON_TYPE_ARMOUR ? &armour
                         : w.type == WEAPON_TYPE_SHIELD ? &shield
                                                        : &gear;
            // The weapon marked is the first one at position 8 or later, so a level's first seven
            // regular pieces are never marked as weapons. Each group marks at most one piece per
            // level.
            if (*done || (done == &weapon && position < 8)) continue;
            *done = true;
            // This replaces any earlier sale value, including SALE_NO_TOWN_CHANCE.
            w.sale = SALE_NEVER;
        }
    }
}

// ---------------------------------------------------------------------------
// item.dat

enum ItemIcon : uint8_t {
    // The icon kind stored in each item record.
    ICON_STORY = 0,
    ICON_POTION = 1,
    ICON_TOOL = 2,
    ICON_INSTRUMENT = 3,
    ICON_VALUABLE = 4,
    ICON_MAP = 5,
    ICON_SPELL = 6,
    ICON_SCROLL = 7,
};

// A run of spells of one action: three spells of rising level and power,
// in a run of five followed by two scrolls of the upper two spells.
struct SpellRun {
    // The inclusive number range first..last.
    uint16_t first, last;
    uint8_t effect, target, secondTarget, environment, costKind;
    // level = level0 + levelStep * tier and power = power0 + powerStep * tier, with tier 0-2.
    uint8_t level0, levelStep, power0, powerStep, duration;
    std::vector<const char*> names;  // three (or one per number when the run names each)
    const char* sentence;
};

const std::vector<SpellRun>& SpellRuns() {
    // A run of five with three names gives three spells and two scrolls. A run whose names match
    // its count, or any run of up to three, gives one spell per name.
    static const std::vector<SpellRun> kRuns = {
        {0, 4, 1, 4, 0, 2, 1, 1, 4, 12, 25, 0, {"フレイム", "フレイムアロー", "フレイムランス"}, "炎の矢を放ち、一体の敵を焼く。"},
        {5, 7, 2, 5, 0, 2, 1, 4, 5, 10, 22, 0, {"ファイアウォール", "ヘルファイア", "インフェルノ"}, "燃えさかる炎で敵の一団を包み込む。"},
        {8, 12, 3, 4, 0, 2, 1, 2, 4, 14, 25, 0, {"スパーク", "サンダー", "ライトニング"}, "稲妻を呼び、一体の敵を撃つ。"},
        {13, 15, 4, 5, 0, 4, 1, 5, 5, 12, 22, 0, {"サンダーボルト", "雷雲", "雷神の怒り"}, "天から雷を落とし、敵の一団を撃つ。地上でのみ使える。"},
        {16, 20, 5, 4, 0, 2, 1, 2, 4, 13, 24, 0, {"氷の刃", "吹雪の刃", "凍気の刃"}, "凍てつく風の刃で一体の敵を切り裂く。"},
        {21, 23, 6, 5, 0, 2, 1, 5, 5, 11, 22, 0, {"氷嵐", "大吹雪", "絶対零度"}, "吹き荒れる吹雪で敵の一団を凍えさせる。"},
        {24, 28, 7, 4, 0, 2, 2, 6, 5, 20, 25, 0, {"真空刃", "死の刃", "冥府の刃"}, "命を断つ見えない刃。術者の体力を代償とする。"},
        {29, 31, 8, 5, 0, 2, 2, 8, 5, 18, 24, 0, {"真空嵐", "死の嵐", "冥府の嵐"}, "死の風を巻き起こす。術者の体力を代償とする。"},
        {32, 34, 9, 1, 4, 2, 1, 4, 4, 15, 20, 0, {"吸精", "生命吸収", "魂喰らい"}, "敵の体力を奪い、自らのものとする。"},
        {35, 37, 10, 1, 4, 2, 1, 5, 4, 10, 15, 0, {"魔力吸引", "魔力奪取", "魔力簒奪"}, "敵の魔力を奪い、自らのものとする。"},
        {38, 42, 11, 4, 0, 2, 1, 3, 4, 10, 15, 0, {"魔力減退", "魔力散逸", "魔力崩壊"}, "一体の敵の魔力を散らす。"},
        {43, 45, 11, 5, 0, 6, 1, 6, 5, 8, 12, 0, {"魔力霧散", "魔力の渦", "虚無の渦"}, "迷宮の瘴気を操り、敵の一団の魔力を散らす。迷宮でのみ使える。"},
        {46, 48, 12, 5, 0, 2, 1, 4, 5, 10, 15, 1, {"鎮魂", "浄霊", "昇天"}, "迷える死者の魂を鎮め、土に還す。"},
        {49, 49, 13, 6, 0, 2, 1, 18, 0, 60, 0, 0, {"災厄の嵐"}, "敵味方の区別なく、すべてを災厄の嵐が襲う。"},
        {50, 50, 14, 1, 0, 2, 1, 8, 0, 5, 0, 3, {"化身の術"}, "敵の一体と同じ姿に化ける。"},
        {51, 51, 14, 2, 0, 2, 1, 12, 0, 5, 0, 3, {"変装の術"}, "仲間一人を敵の一体と同じ姿に変える。"},
        {52, 52, 15, 1, 0, 2, 1, 14, 0, 5, 0, 4, {"分身の術"}, "自らの分身を作り出す。"},
        {53, 53, 16, 5, 0, 2, 1, 16, 0, 10, 0, 4, {"変化の術"}, "敵の一団の姿を別のものに変えてしまう。"},
        {54, 54, 17, 6, 0, 2, 1, 12, 0, 5, 0, 4, {"魔法消滅"}, "戦いの場から魔法の力を消し去る。"},
        {55, 55, 18, 1, 0, 2, 1, 7, 0, 5, 0, 0, {"空間移動"}, "戦場の好きな場所へ瞬時に移動する。"},
        {56, 56, 19, 5, 0, 2, 1, 3, 0, 3, 0, 4, {"煙幕"}, "煙で敵の一団の視界を奪う。"},
        {57, 57, 20, 1, 0, 4, 1, 10, 0, 20, 0, 4, {"火精召喚"}, "火の精霊を呼び出す。地上でのみ使える。"},
        {58, 58, 21, 1, 0, 2, 1, 10, 0, 20, 0, 4, {"水精召喚"}, "水の精霊を呼び出す。"},
        {59, 59, 22, 1, 0, 4, 1, 10, 0, 20, 0, 4, {"風精召喚"}, "風の精霊を呼び出す。地上でのみ使える。"},
        {60, 60, 23, 1, 0, 6, 1, 10, 0, 20, 0, 4, {"地精召喚"}, "地の精霊を呼び出す。迷宮でのみ使える。"},
        {61, 65, 24, 4, 0, 2, 1, 5, 4, 8, 10, 1, {"呪縛", "石化の鎖", "石の呪い"}, "一体の敵を石に変える。"},
        {66, 68, 24, 5, 0, 2, 1, 9, 5, 6, 8, 1, {"石化の霧", "石化の嵐", "魔眼"}, "敵の一団を石に変える。"},
        {69, 73, 25, 4, 0, 2, 1, 3, 4, 8, 10, 1, {"沈黙", "沈黙の霞", "封魔"}, "一体の敵の呪文を封じる。"},
        {74, 76, 26, 5, 0, 2, 1, 6, 5, 7, 9, 1, {"静寂の霧", "静寂の帳", "無音の世界"}, "敵の一団の呪文を封じる。"},
        {77, 79, 27, 4, 0, 2, 1, 4, 5, 8, 10, 1, {"魅了", "魅惑の瞳", "誘惑の鎖"}, "一体の敵を魅了して味方につける。"},
        {80, 82, 28, 5, 0, 2, 1, 3, 5, 7, 10, 1, {"恐慌", "恐怖の叫び", "混乱の渦"}, "敵の一団を恐慌に陥らせる。"},
        {83, 85, 29, 5, 0, 2, 1, 1, 5, 6, 10, 1, {"眠りの霧", "眠りの雲", "深き眠り"}, "敵の一団を眠りに誘う。"},
        {86, 88, 30, 4, 0, 2, 1, 2, 5, 7, 10, 1, {"麻痺", "痺れの霧", "金縛り"}, "一体の敵の体を痺れさせる。"},
        {89, 93, 31, 2, 0, 0, 1, 2, 4, 10, 15, 4, {"鼓舞", "士気高揚", "勇気の光"}, "仲間一人の士気を高める。"},
        {94, 96, 31, 3, 0, 2, 1, 5, 5, 8, 12, 4, {"戦意高揚", "鬨の声", "英雄の凱歌"}, "仲間全員の士気を高める。"},
        {97, 99, 32, 4, 0, 2, 1, 3, 5, 8, 12, 1, {"威圧", "戦意喪失", "絶望の声"}, "一体の敵の闘志を奪う。"},
        {100, 104, 33, 2, 0, 2, 1, 3, 4, 10, 15, 4, {"剛力", "怪力", "鬼神の力"}, "仲間一人の腕力を高める。"},
        {105, 107, 33, 3, 0, 2, 1, 6, 5, 8, 12, 4, {"剛力の陣", "怪力の陣", "鬼神の陣"}, "仲間全員の腕力を高める。"},
        {108, 112, 34, 4, 0, 2, 1, 3, 4, 10, 15, 1, {"脱力", "衰弱", "萎縮"}, "一体の敵の腕力を奪う。"},
        {113, 115, 34, 5, 0, 2, 1, 6, 5, 8, 12, 1, {"脱力の霧", "衰弱の霧", "萎縮の霧"}, "敵の一団の腕力を奪う。"},
        {116, 120, 35, 2, 0, 2, 1, 3, 4, 10, 15, 4, {"巧手", "名人芸", "神技"}, "仲間一人の器用さを高める。"},
        {121, 123, 35, 3, 0, 2, 1, 6, 5, 8, 12, 4, {"巧手の陣", "名人の陣", "神技の陣"}, "仲間全員の器用さを高める。"},
        {124, 128, 36, 4, 0, 2, 1, 3, 4, 10, 15, 1, {"手枷", "鈍手", "痺れ手"}, "一体の敵の器用さを奪う。"},
        {129, 131, 36, 5, 0, 2, 1, 6, 5, 8, 12, 1, {"手枷の霧", "鈍手の霧", "痺れ手の霧"}, "敵の一団の器用さを奪う。"},
        {132, 136, 37, 2, 0, 2, 1, 2, 4, 10, 15, 4, {"敏速", "疾風", "神速"}, "仲間一人の動きを素早くする。"},
        {137, 139, 37, 3, 0, 2, 1, 5, 5, 8, 12, 4, {"敏速の陣", "疾風の陣", "神速の陣"}, "仲間全員の動きを素早くする。"},
        {140, 144, 38, 4, 0, 2, 1, 2, 4, 10, 15, 1, {"鈍速", "足枷", "泥沼"}, "一体の敵の動きを鈍らせる。"},
        {145, 147, 38, 5, 0, 2, 1, 5, 5, 8, 12, 1, {"鈍速の霧", "足枷の霧", "泥沼の霧"}, "敵の一団の動きを鈍らせる。"},
        {148, 152, 39, 2, 0, 0, 1, 4, 4, 5, 5, 4, {"浮遊", "空中浮遊", "飛空"}, "仲間一人の体を宙に浮かせる。"},
        {153, 155, 39, 3, 0, 0, 1, 7, 5, 5, 5, 4, {"浮遊の陣", "天翔の陣", "飛空の陣"}, "仲間全員の体を宙に浮かせる。"},
        {156, 158, 40, 5, 0, 2, 1, 3, 5, 5, 10, 0, {"眼識", "看破", "千里眼"}, "敵の正体を見破る。"},
        {159, 163, 41, 2, 0, 2, 1, 4, 4, 5, 3, 4, {"氷壁", "氷壁の盾", "氷河の盾"}, "氷の壁で仲間一人を守る。"},
        {164, 168, 42, 2, 0, 2, 1, 4, 4, 5, 3, 4, {"空気の盾", "風の盾", "嵐の盾"}, "空気の壁で仲間一人を守る。"},
        {169, 171, 43, 2, 0, 2, 1, 7, 5, 5, 3, 4, {"光輪", "光輪の盾", "聖光の盾"}, "光の輪で仲間一人を守る。"},
        {172, 176, 44, 2, 0, 2, 1, 5, 4, 5, 3, 4, {"呪術遮蔽", "魔法障壁", "絶対障壁"}, "呪文を遮る障壁で仲間一人を守る。"},
        {177, 179, 44, 3, 0, 2, 1, 8, 5, 5, 3, 4, {"遮蔽の陣", "障壁の陣", "結界の陣"}, "呪文を遮る障壁で仲間全員を守る。"},
        {180, 180, 71, 1, 0, 2, 1, 12, 0, 5, 0, 4, {"結界方陣"}, "戦場の一か所に結界を張り、そこに立つ者は呪文をはね返す。"},
        {181, 185, 45, 2, 0, 0, 1, 1, 4, 20, 40, 0, {"治癒", "快癒", "完治"}, "仲間一人の体力を回復する。"},
        {186, 188, 45, 3, 0, 0, 1, 5, 5, 15, 30, 0, {"癒しの雨", "癒しの光", "生命の泉"}, "仲間全員の体力を回復する。"},
        {189, 193, 46, 2, 0, 0, 1, 3, 5, 10, 20, 0, {"魔力回復", "魔力充填", "魔力再生"}, "仲間一人の魔力を回復する。"},
        {194, 198, 47, 2, 0, 0, 1, 1, 4, 5, 8, 0, {"解毒", "浄化", "清浄"}, "体から毒と痺れを取り除く。"},
        {199, 203, 48, 2, 0, 0, 1, 5, 4, 5, 8, 0, {"破魔", "解呪", "石化解除"}, "石にされた体を元に戻す。"},
        {204, 208, 49, 2, 0, 0, 1, 2, 4, 5, 8, 0, {"覚醒", "気付け", "正気の光"}, "眠りや混乱から目を覚まさせる。"},
        {209, 211, 49, 3, 0, 0, 1, 5, 5, 5, 8, 0, {"目覚めの光", "覚醒の陣", "清心の陣"}, "仲間全員を眠りや混乱から目覚めさせる。"},
        {212, 216, 50, 2, 0, 0, 1, 6, 4, 8, 10, 0, {"状態治癒", "万能治癒", "聖なる癒し"}, "あらゆる状態の異常を取り除く。"},
        {217, 218, 51, 1, 0, 1, 1, 3, 6, 10, 20, 0, {"探索", "周辺探索"}, "辺りを探り、隠されたものを見つけ出す。"},
        {288, 288, 73, 4, 0, 2, 1, 15, 0, 40, 0, 0, {"四精攻撃"}, "四大精霊の力のどれかで一体の敵を撃つ。"},
        {289, 289, 74, 1, 0, 2, 1, 10, 0, 20, 0, 4, {"精霊召喚"}, "まだ呼ばれていない精霊を呼び出す。"},
        {326, 330, 72, 1, 0, 2, 1, 6, 3, 5, 5, 4, {"狼召喚", "鷹召喚", "熊召喚", "大蛇召喚", "竜召喚"}, "戦いの助けとなる生き物を呼び出す。"},
    };
    return kRuns;
}

// The weight an action adds to its user's wait in battle, stored 1-8: the
// deeper spells and items take longer.
uint8_t BattleWeight(int level) { return static_cast<uint8_t>(1 + std::min(7, std::max(0, level) / 3)); }

// Which spells of a run of five only the magic houses teach: two of its
// three lower spells, the one left to the shops, chests and loot turning
// from run to run. The magic houses of a new game each take the spells of
// their own level class, so every class needs some: spread this way the
// spells of levels 1 to 9 and above fill all ten.
bool TaughtOnlyInMagicHouses(const SpellRun& run, int runIndex, int tier) {
    // Every spell has tier 0-2. In a run of five at index i, tier (i + 1) % 3 is the one left to
    // shops: run 0 keeps tier 1 on sale and makes tiers 0 and 2 house-only, and run 2 keeps tier
    // 0.
    return run.last - run.first == 4 && tier <= 2 && tier != (runIndex + 1) % 3;
}

void FillSpell(ItemRecord* r, const SpellRun& run, int runIndex, int k, bool scroll, const std::string& name) {
    // Scrolls at k = 3 and k = 4 copy the spells of tiers 1 and 2.
    const int tier = scroll ? k - 2 : k;
    const int level = run.level0 + run.levelStep * tier;
    StoreText(r->name, sizeof r->name, name);
    r->level = static_cast<uint8_t>(level);
    r->effect = run.effect;
    r->environment = run.environment;
    r->useVerb = 1;
    r->target = run.target;
    r->secondTarget = run.secondTarget;
    r->duration = run.duration;
    // First fire run, tier 2: power 12 + 25 * 2 = 62 at level 1 + 4 * 2 = 9.
    r->power = static_cast<uint8_t>(run.power0 + run.powerStep * tier);
    r->discard = 1;
    r->sale = SALE_RETURNS;
    // Weight 1 + level / 3, capped at 8: levels 1-2 give 1, level 9 gives 4, and level 21 and
    // above give 8.
    r->battleWeight = BattleWeight(level);
    if (scroll) {
        r->scroll = 1;
        // The tier-2 scroll has two uses; the tier-1 scroll has one.
        r->uses = static_cast<uint8_t>(tier == 2 ? 2 : 1);
        r->icon = ICON_SCROLL;
        // Two thirds of the spell's price before rounding: level 5 gives 1580 * 2 / 3 = 1053,
        // rounded to 1050.
        r->price = RoundPrice((60 * level * level + 80) * 2 / 3);
    } else {
        r->costKind = run.costKind;
        // For the first fire spell: 2 + 1 + 1 % 3 = 4.
        r->cost = static_cast<uint8_t>(2 + level + run.effect % 3);
        r->icon = ICON_SPELL;
        // 60 L² + 80: 140 at level 1, 1580 at level 5.
        r->price = RoundPrice(60 * level * level + 80);
        // The town-chance rule for second spells applies only when the spell is not house-only;
        // runs starting on odd numbers keep their second spell fully on sale.
        if (TaughtOnlyInMagicHouses(run, runIndex, tier))
            r->sale = SALE_NEVER;
        else if (k == 1 && run.first % 2 == 0)  // every other second spell stays out of the chance placement in towns
            r->sale = SALE_NO_TOWN_CHANCE;
    }
    if (run.first == 49 || run.first == 52 || run.first == 180) r->qualification = 1;  // hero fairies only
    std::string text = run.sentence;
    // The scroll sentence is dropped if it would overflow the description after layout.
    if (scroll) AppendIfFits(&text, "呪文が記された巻物。", sizeof r->description);
    StoreDescription(r->description, sizeof r->description, text);
}

// One item of the fixed numbers: a tool, potion, instrument, scroll or story
// thing.
struct FixedItem {
    // The field order matches the aggregate initialisers in FixedItems and the keepsake and gem
    // records built in BuildItemTable.
    uint16_t number;
    uint8_t effect, environment, useVerb, target, scroll, uses, sale, discard, icon, level, power, duration;
    int32_t price;
    const char* name;
    const char* text;
};

// Kept by the numbers the game looks for: 219, 222, 223 and 254 are scrolls;
// 228, 233, 248 lie in the last dungeon; 255-261 are shop goods; 262 the
// special treasure; 263-270 the dragon stones; 271-279 and 290-323 story
// things created at a new game without a place (sellable, so the unsellable
// pass of the distribution never makes second copies); 280-284 the relics;
// 285-287, 324 and 325 unsellable things the events hand out.
const std::vector<FixedItem>& FixedItems() {
    // Entries are placed by their number field, not their position. The gaps between them are
    // filled by the spell runs, the keepsakes, or nothing.
    static const std::vector<FixedItem> kItems = {
        {219, 51, 1, 1, 1, 1, 1, SALE_RETURNS, 1, ICON_SCROLL, 9, 40, 0, 300, "探索の巻物", "辺りを探る呪文が記された巻物。"},
        {220, 52, 1, 3, 1, 0, 0, SALE_RETURNS, 1, ICON_TOOL, 6, 10, 0, 1200, "鍵占いの水晶", "鍵と錠のありかを教えてくれる水晶玉。"},
        {221, 54, 1, 8, 1, 0, 3, SALE_RETURNS, 1, ICON_TOOL, 5, 3, 3, 400, "魔よけの香", "辺りにまくと、しばらく魔物を寄せつけない香。"},
        {222, 56, 5, 1, 1, 1, 1, SALE_RETURNS, 1, ICON_SCROLL, 6, 5, 0, 500, "脱出の巻物", "迷宮から一瞬で外へ抜け出す呪文が記された巻物。"},
        {223, 57, 5, 1, 1, 1, 1, SALE_RETURNS, 1, ICON_SCROLL, 7, 5, 0, 600, "光明の巻物", "迷宮の階を元の姿に戻す呪文が記された巻物。"},
        {224, 45, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 1, 20, 0, 20, "薬草", "体力を少し回復する草。"},
        {225, 45, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 3, 50, 0, 60, "傷薬", "体力を回復する薬。"},
        {226, 45, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 6, 100, 0, 200, "回復の薬", "体力を大きく回復する薬。"},
        {227, 45, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 10, 180, 0, 600, "癒しの霊薬", "体力を大きく回復する霊薬。"},
        {228, 45, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 16, 250, 0, 1500, "命の霊薬", "体力をすっかり回復する霊薬。"},
        {229, 46, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 2, 10, 0, 50, "魔法の水", "魔力を少し回復する水。"},
        {230, 46, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 4, 30, 0, 150, "魔力の薬", "魔力を回復する薬。"},
        {231, 46, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 7, 60, 0, 400, "聖水", "魔力を大きく回復する清らかな水。"},
        {232, 46, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 11, 100, 0, 900, "魔力の霊薬", "魔力を大きく回復する霊薬。"},
        {233, 46, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 16, 160, 0, 2000, "賢者の霊薬", "魔力をすっかり回復する霊薬。"},
        {234, 47, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 1, 5, 0, 30, "毒消し草", "毒を消す草。"},
        {235, 47, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 3, 8, 0, 80, "毒消し", "毒と痺れを消す薬。"},
        {236, 47, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 6, 12, 0, 200, "解毒剤", "よく効く毒消しの薬。"},
        {237, 47, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 9, 16, 0, 400, "万能毒消し", "どんな毒でも消す薬。"},
        {238, 47, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 12, 20, 0, 700, "清めの薬", "体を清め、毒と痺れを消す薬。"},
        {239, 50, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 4, 8, 0, 150, "気付け薬", "体の異常を治す薬。"},
        {240, 50, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 7, 12, 0, 400, "万能薬", "あらゆる異常を治す薬。"},
        {241, 50, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 10, 16, 0, 800, "聖なる薬", "聖なる力であらゆる異常を治す薬。"},
        {242, 50, 0, 4, 2, 0, 1, SALE_NO_TOWN_CHANCE, 1, ICON_POTION, 13, 20, 0, 1200, "天使の涙", "天使の涙から作られた薬。"},
        {243, 50, 0, 4, 2, 0, 1, SALE_NO_TOWN_CHANCE, 1, ICON_POTION, 16, 25, 0, 1800, "女神の薬", "女神の恵みであらゆる異常を治す薬。"},
        {244, 62, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 5, 30, 0, 300, "活力の薬", "体力と魔力を回復する薬。"},
        {245, 62, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 8, 60, 0, 700, "力の霊薬", "体力と魔力を大きく回復する霊薬。"},
        {246, 62, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 11, 100, 0, 1300, "生命の水", "体力と魔力を大きく回復する水。"},
        {247, 62, 0, 4, 2, 0, 1, SALE_NO_TOWN_CHANCE, 1, ICON_POTION, 14, 150, 0, 2200, "不死鳥の雫", "不死鳥の力が宿る雫。"},
        {248, 62, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 18, 250, 0, 3500, "神々の美酒", "体力と魔力をすっかり回復する美酒。"},
        {249, 39, 0, 3, 2, 0, 2, SALE_RETURNS, 1, ICON_TOOL, 5, 6, 4, 500, "浮遊の羽根", "身に付けると体が宙に浮く羽根。"},
        {250, 63, 1, 3, 1, 0, 1, SALE_RETURNS, 1, ICON_POTION, 8, 5, 0, 3000, "美顔の薬", "使うと顔立ちが美しくなり、魅力が増す。"},
        {251, 56, 5, 2, 1, 0, 1, SALE_RETURNS, 1, ICON_INSTRUMENT, 6, 5, 0, 800, "帰還の鈴", "鳴らすと迷宮から一瞬で外へ抜け出せる鈴。"},
        {252, 43, 2, 3, 2, 0, 3, SALE_RETURNS, 1, ICON_TOOL, 8, 5, 4, 900, "光輪の護符", "光の輪で身を守る護符。"},
        {253, 31, 0, 4, 2, 0, 1, SALE_RETURNS, 1, ICON_POTION, 3, 20, 4, 100, "勇気の酒", "飲むと勇気がわいてくる酒。"},
        {254, 53, 1, 1, 1, 1, 1, SALE_RETURNS, 1, ICON_SCROLL, 15, 5, 0, 2500, "解封の巻物", "封印された巻物の封をすべて解く呪文が記された巻物。"},
        {255, 0, 1, 9, 1, 0, 0, SALE_RETURNS, 1, ICON_MAP, 2, 1, 0, 100, "万年暦", "広げると今日の日付がわかる暦。"},
        {256, 64, 0, 0, 0, 0, 0, SALE_RETURNS, 1, ICON_TOOL, 4, 1, 2, 600, "縄ばしご", "持っていれば、落とし穴に落ちても怪我をしない。"},
        {257, 32, 2, 2, 5, 0, 5, SALE_RETURNS, 1, ICON_INSTRUMENT, 5, 10, 1, 700, "恐怖の角笛", "鳴らすと敵の一団の闘志をくじく角笛。"},
        {258, 27, 2, 2, 4, 0, 5, SALE_RETURNS, 1, ICON_INSTRUMENT, 7, 12, 1, 1100, "魅惑の竪琴", "奏でると敵を魅了する竪琴。"},
        {259, 27, 2, 2, 4, 0, 5, SALE_RETURNS, 1, ICON_INSTRUMENT, 5, 8, 1, 700, "魅惑の笛", "吹くと敵を魅了する笛。"},
        {260, 49, 0, 2, 3, 0, 0, SALE_RETURNS, 1, ICON_INSTRUMENT, 6, 8, 0, 900, "目覚めの鈴", "鳴らすと仲間全員が眠りや混乱から目覚める鈴。"},
        {261, 72, 3, 2, 1, 0, 3, SALE_RETURNS, 1, ICON_INSTRUMENT, 4, 1, 0, 500, "呼び笛", "吹くと近くを旅する冒険者を呼び寄せる笛。"},
        {262, 65, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_VALUABLE, 10, 1, 0, 5000, "幻の珍宝", "めったに見られない珍しい宝物。"},
        {263, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "紅の竜玉", "竜の力を宿す八つの宝玉の一つ。紅く輝いている。"},
        {264, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "蒼の竜玉", "竜の力を宿す八つの宝玉の一つ。蒼く輝いている。"},
        {265, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "翠の竜玉", "竜の力を宿す八つの宝玉の一つ。翠に輝いている。"},
        {266, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "金の竜玉", "竜の力を宿す八つの宝玉の一つ。金色に輝いている。"},
        {267, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "銀の竜玉", "竜の力を宿す八つの宝玉の一つ。銀色に輝いている。"},
        {268, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "紫の竜玉", "竜の力を宿す八つの宝玉の一つ。紫に輝いている。"},
        {269, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "白の竜玉", "竜の力を宿す八つの宝玉の一つ。白く輝いている。"},
        {270, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 2, 100, "黒の竜玉", "竜の力を宿す八つの宝玉の一つ。黒く輝いている。"},
        {271, 58, 3, 3, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 12, 5, 0, 100, "山砕きの槌", "隣り合う山を崩し、道を開く槌。"},
        {272, 59, 3, 3, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 12, 5, 0, 100, "水退けの杖", "隣り合う水を退け、橋を架ける杖。"},
        {273, 60, 3, 9, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_MAP, 8, 1, 0, 100, "世界地図", "広げると行きたい町や迷宮へ飛んでゆける地図。"},
        {274, 61, 3, 3, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 12, 5, 0, 100, "凍結の宝珠", "周りの水を凍らせ、道を作る宝珠。"},
        {275, 67, 3, 6, 1, 0, 1, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 18, 1, 0, 100, "女神の涙", "涙を水に落とすと、虹の橋が架かるという。"},
        {276, 0, 3, 9, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 14, 1, 0, 100, "古の石版", "古の文字が刻まれた石版。"},
        {277, 0, 3, 2, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 14, 1, 0, 100, "竜の角笛", "吹くと竜を呼ぶという角笛。"},
        {278, 66, 3, 3, 1, 0, 1, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 14, 1, 0, 100, "幻の町の鍵", "隠された町への門を開く鍵。"},
        {279, 55, 1, 3, 1, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 10, 1, 0, 100, "時の砂時計", "返すと時が一気に流れ去る砂時計。"},
        {280, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 20, 1, 2, 100, "光の宝珠", "世界の行く末を左右するという五つの秘宝の一つ。"},
        {281, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 20, 1, 2, 100, "闇の宝珠", "世界の行く末を左右するという五つの秘宝の一つ。"},
        {282, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 20, 1, 2, 100, "大地の宝珠", "世界の行く末を左右するという五つの秘宝の一つ。"},
        {283, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 20, 1, 2, 100, "天空の宝珠", "世界の行く末を左右するという五つの秘宝の一つ。"},
        {284, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 20, 1, 2, 100, "生命の宝珠", "世界の行く末を左右するという五つの秘宝の一つ。"},
        {285, 27, 2, 5, 4, 0, 0, SALE_NEVER, 0, ICON_INSTRUMENT, 8, 12, 1, 100, "魅了の歌", "聞く者を魅了する不思議な歌。"},
        {286, 27, 2, 7, 4, 0, 0, SALE_NEVER, 0, ICON_INSTRUMENT, 8, 12, 1, 100, "誘惑の舞", "見る者を魅了する妖しい舞。"},
        {287, 28, 2, 2, 5, 0, 0, SALE_NEVER, 0, ICON_INSTRUMENT, 8, 10, 1, 100, "狂乱の太鼓", "打ち鳴らすと敵の一団が恐慌に陥る太鼓。"},
        {290, 50, 0, 4, 2, 0, 1, SALE_NO_TOWN_CHANCE, 0, ICON_POTION, 12, 20, 0, 100, "聖なる泉の水", "聖なる泉からくんだ水。あらゆる異常を治す。"},
        {291, 50, 0, 3, 3, 0, 1, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 14, 25, 0, 100, "天使の羽根", "仲間全員のあらゆる異常を治す羽根。"},
        {292, 47, 0, 8, 2, 0, 3, SALE_NO_TOWN_CHANCE, 0, ICON_TOOL, 6, 10, 0, 100, "清めの塩", "まくと毒と痺れを清める塩。"},
        {293, 49, 0, 2, 3, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_INSTRUMENT, 10, 10, 0, 100, "黄金の鐘", "澄んだ音で眠りや混乱を払う黄金の鐘。"},
        {294, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 5, 1, 0, 100, "古びた鍵", "どこの扉の鍵かわからない古い鍵。"},
        {295, 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0, ICON_STORY, 5, 1, 0, 100, "王家の紋章", "王家の者であることを示す紋章。"},
        {296, 29, 2, 8, 5, 0, 3, SALE_NO_TOWN_CHANCE, 0, ICON_TOOL, 6, 10, 1, 100, "眠りの香", "まくと敵の一団を眠りに誘う香。"},
        {303, 45, 0, 3, 2, 0, 1, SALE_NO_TOWN_CHANCE, 0, ICON_POTION, 15, 200, 0, 100, "命の木の実", "命の木に実る不思議な実。体力を大きく回復する。"},
        {324, 16, 1, 3, 1, 0, 0, SALE_NEVER, 0, ICON_STORY, 10, 1, 3, 100, "変化の仮面", "かぶると別の姿に変わる仮面。"},
        {325, 16, 1, 3, 1, 0, 0, SALE_NEVER, 0, ICON_STORY, 10, 1, 3, 100, "変身の腕輪", "はめると姿を変えたり戻したりできる腕輪。"},
        {331, 60, 3, 9, 1, 0, 3, SALE_RETURNS, 1, ICON_MAP, 9, 1, 0, 2000, "魔法の地図", "広げると行きたい町や迷宮へ飛んでゆける地図。"},
        {332, 54, 1, 8, 1, 0, 3, SALE_RETURNS, 1, ICON_TOOL, 8, 5, 3, 800, "聖なる香", "辺りにまくと、長い間魔物を寄せつけない香。"},
        {333, 54, 1, 2, 1, 0, 0, SALE_RETURNS, 1, ICON_INSTRUMENT, 12, 8, 3, 3000, "魔よけの鈴", "鳴らすと魔物を寄せつけない鈴。"},
    };
    return kItems;
}

// Story keepsakes of 297-302 and 304-323: nothing to use, nothing to sell.
const char* const kKeepsakes[] = {
    "竜の鱗",   "妖精の羽",   "聖騎士の証", "賢者の手紙", "王女の首飾り", "魔女の水晶",                  // 297-302
    "古文書",   "封印の書",   "王の手紙",   "星の砂",     "月の石",       "太陽の石",   "風の羽根",   // 304-310
    "炎の欠片", "氷の欠片",   "雷の欠片",   "大地の欠片", "古代の硬貨",   "銀の鍵",     "金の鍵",     // 311-317
    "魔法の鏡", "妖精の鈴",   "竜の涙",     "聖なる灰",   "英雄の勲章",   "約束の指輪",                // 318-323
};

// Valuables 334-399: gems in six forms, sold for gold.
const char* const kGems[] = {"ルビー", "サファイア", "エメラルド", "ダイヤ", "真珠", "琥珀",
                             "翡翠",   "瑪瑙",       "水晶",       "黒曜石", "紫水晶"};

void FillFixedItem(ItemRecord* r, const FixedItem& f) {
    // Name and description are stored first; StoreText throws on any text that does not fit.
    StoreText(r->name, sizeof r->name, f.name);
    StoreDescription(r->description, sizeof r->description, f.text);
    r->level = f.level;
    r->effect = f.effect;
    r->environment = f.environment;
    r->useVerb = f.useVerb;
    r->target = f.target;
    r->duration = f.duration;
    r->power = f.power;
    r->price = f.price;
    r->discard = f.discard;
    r->sale = f.sale;
    r->uses = f.uses;
    r->scroll = f.scroll;
    // Battle weight comes from the item level, as it does for spells.
    r->battleWeight = BattleWeight(f.level);
    r->icon = f.icon;
    if (f.useVerb == 0) r->qualification = 2;  // kept, never put into a tool slot
}

}  // namespace

std::vector<WeaponRecord> BuildWeaponTable() {
    // Records start value-initialised, so any field no pass sets stays zero.
    std::vector<WeaponRecord> table(kWeaponCount);
    // Levels 1-24 hold equal shares of the table; the regular pieces fill
    // what the special ones leave of each level's share, in number order.
    std::vector<int> regularLevels;
    for (int level = 1; level <= 24; ++level) {
        // Shares telescope: level L gets floor(L N / 24) - floor((L - 1) N / 24) numbers, and the
        // 24 shares sum to exactly N = kWeaponCount.
        int share = level * kWeaponCount / 24 - (level - 1) * kWeaponCount / 24;
        // Each special of this level uses up one of the level's slots.
        for (const SpecialWeapon& s : SpecialWeapons()) share -= s.level == level;
        // regularLevels holds one level per regular piece in ascending order, so regular pieces
        // rise in level with their number.
        regularLevels.insert(regularLevels.end(), share, level);
    }
    size_t regular = 0;
    // tierUses rotates names per tier and type; groupUses counts pieces per group to produce k.
    int tierUses[6][WEAPON_TYPE_COUNT] = {};
    int groupUses[5] = {};
    int placeTurn = 0;
    for (int n = 0; n < kWeaponCount; ++n) {
        WeaponRecord& w = table[n];
        w.number = static_cast<uint16_t>(n);
        if (const SpecialWeapon* s = FindSpecialWeapon(n)) {
            // Specials use their own number as k. Attack, defence and requirement kind come from
            // this call, and the other derived fields are replaced below.
            FillWeaponValues(&w, n, s->type, s->level);
            for (const GiftValue& gift : kGiftValues)
                if (gift.number == n) {
                    w.attack = gift.attack;
                    w.defence = gift.defence;
                }
            w.qualification = s->qualification;
            w.genderRule = s->genderRule;
            w.material = s->material;
            w.element = s->element;
            w.baneFamily = s->baneFamily;
            w.futileFamily = 0;
            w.spell = s->spell;
            w.effectPlace = s->effectPlace;
            for (int i = 0; i < 3; ++i) w.effects[i] = s->effects[i];
            w.discard = s->discard;
            w.sale = s->sale;
            StoreText(w.name, sizeof w.name, s->name);
            StoreDescription(w.description, sizeof w.description, s->text);
            // Specials cost twice the regular formula: 2 * 1240 = 2480 for a level-10 sword
            // without effects.
            w.price = RoundPrice(int64_t{WeaponPrice(w)} * 2);
            continue;
        }
        const int type = RegularWeaponType(n);
        // at throws if the shares leave too few levels for the regular numbers.
        const int level = regularLevels.at(regular++);
        const int tier = (level - 1) / 4;
        // All weapons share counter 1; armour, shields and gears get their own counters at type -
        // 18.
        const int k = groupUses[type < WEAPON_TYPE_ARMOUR ? 1 : type - 18]++;
        FillWeaponValues(&w, k, type, level);
        FillRegularEffects(&w, k, &placeTurn);
        const auto& names = TypeInfo(type).names;
        // The name is the tier prefix plus the next name of this type within this tier. With four
        // names, the fifth sword of a tier repeats the first.
        std::string name = std::string(kTierPrefix[tier]) + names[tierUses[tier][type]++ % names.size()];
        StoreText(w.name, sizeof w.name, name);
        w.price = WeaponPrice(w);
    }
    // Must run before the descriptions are written, because they mention when a piece cannot be
    // sold.
    MarkUnsellable(&table);
    for (int n = 0; n < kWeaponCount; ++n) {
        WeaponRecord& w = table[n];
        if (!FindSpecialWeapon(n))
            StoreDescription(w.description, sizeof w.description, WeaponDescription(w, (w.level - 1) / 4));
    }
    return table;
}

std::vector<ItemRecord> BuildItemTable() {
    std::vector<ItemRecord> table(kItemCount);
    for (size_t i = 0; i < SpellRuns().size(); ++i) {
        const SpellRun& run = SpellRuns()[i];
        const int runIndex = static_cast<int>(i);
        const int count = run.last - run.first + 1;
        for (int k = 0; k < count; ++k) {
            ItemRecord& r = table[run.first + k];
            // Runs whose names match their count, and runs of up to three, name every number
            // directly. Otherwise a run of five becomes spells 0-2 and scrolls named after spells
            // 1 and 2 with a suffix.
            if (static_cast<int>(run.names.size()) == count || count <= 3) {
                FillSpell(&r, run, runIndex, k, false, run.names[k]);
            } else {  // a run of five: three spells, then the scrolls of the upper two
                bool scroll = k >= 3;
                std::string name = scroll ? std::string(run.names[k - 2]) + "の書" : run.names[k];
                FillSpell(&r, run, runIndex, k, scroll, name);
            }
        }
    }
    // Each set item goes to the record its number names.
    for (const FixedItem& f : FixedItems()) FillFixedItem(&table[f.number], f);
    const int keepsakeNumbers[] = {297, 298, 299, 300, 301, 302, 304, 305, 306, 307, 308, 309, 310,
                                   311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323};
    // Checks at compile time that the two lists have the same length.
    static_assert(sizeof keepsakeNumbers / sizeof keepsakeNumbers[0] == sizeof kKeepsakes / sizeof kKeepsakes[0]);
    for (size_t i = 0; i < sizeof kKeepsakes / sizeof kKeepsakes[0]; ++i) {
        // Level 5 + i % 10 cycles through 5-14: the thirteenth keepsake (i = 12) is level 7.
        FixedItem keepsake{static_cast<uint16_t>(keepsakeNumbers[i]), 0, 0, 0, 0, 0, 0, SALE_NO_TOWN_CHANCE, 0,
                           ICON_STORY, static_cast<uint8_t>(5 + i % 10), 1, 0, 100, kKeepsakes[i],
                           "旅の途中で手に入れた大切な品。物語の鍵を握っている。"};
        FillFixedItem(&table[keepsake.number], keepsake);
    }
    static const char* const kGemForms[] = {"%sの原石", "%s", "大粒の%s", "%sの指輪", "%sの首飾り", "%sの冠"};
    static const char* const kGemTexts[] = {
        "磨けば光る宝石の原石。", "美しい宝石。高く売れる。", "ひときわ大きな宝石。高く売れる。",
        "宝石をあしらった指輪。高く売れる。", "宝石をあしらった首飾り。高く売れる。", "宝石をちりばめた冠。とても高く売れる。",
    };
    const int gemCount = sizeof kGems / sizeof kGems[0];
    // For the numbers from 334 to the end, i / 11 gives the form and i % 11 the gem, so 334-344
    // are the first form and 345 starts the second. The six forms cover 66 numbers, 334-399.
    for (int n = 334; n < kItemCount; ++n) {
        const int i = n - 334;
        const int form = i / gemCount, gem = i % gemCount;
        std::string name = kGemForms[form];
        // A plain substring replacement, not printf: the first %s takes the gem name.
        name.replace(name.find("%s"), 2, kGems[gem]);
        // Level 1 + 3 form + gem % 3 and price (form + 1)(gem + 2) * 150. n = 350 is i = 16, form
        // 1, gem 5, giving level 6 and price 2100.
        FixedItem valuable{static_cast<uint16_t>(n), 0, 0, 0, 0, 0, 0, SALE_RETURNS, 1, ICON_VALUABLE,
                           static_cast<uint8_t>(1 + form * 3 + gem % 3), 1, 0, (form + 1) * (gem + 2) * 150, "", ""};
        FillFixedItem(&table[n], valuable);
        // The empty name and text given to FillFixedItem are replaced here.
        StoreText(table[n].name, sizeof table[n].name, name);
        StoreDescription(table[n].description, sizeof table[n].description, kGemTexts[form]);
    }
    // The summoning items call the creature whose type their record keeps
    // in the last two bytes of the description field.
    static const char* const kSummoned[] = {"狼", "大鷲", "熊", "大蛇", "赤竜"};
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    for (int i = 0; i < 5; ++i) {
        uint16_t type = 0;
        // The type ends up as that of the last template whose name equals the wanted one, or 0 if
        // none matches.
        for (const CharaTemplate& t : templates)
            if (std::string(t.name, strnlen(t.name, sizeof t.name)) == kSummoned[i]) type = t.type;
        // Bytes 161 and 162 of records 326-330 hold the type, low byte first. This runs after
        // every text store for those records, so no later store writes over it.
        uint8_t* raw = reinterpret_cast<uint8_t*>(&table[326 + i]);
        raw[161] = static_cast<uint8_t>(type & 0xFF);
        raw[162] = static_cast<uint8_t>(type >> 8);
    }
    // Numbers are set last for every record, including those no earlier pass filled.
    for (int n = 0; n < kItemCount; ++n) table[n].number = static_cast<uint16_t>(n);
    return table;
}

// Records are written back to back in table order.
std::vector<uint8_t> EncodeWeaponDat(const std::vector<WeaponRecord>& table) {
    ByteWriter out;
    for (const WeaponRecord& w : table) out.WriteRecord(w);
    return out.Bytes();
}

std::vector<uint8_t> EncodeItemDat(const std::vector<ItemRecord>& table) {
    ByteWriter out;
    for (const ItemRecord& r : table) out.WriteRecord(r);
    return out.Bytes();
}

bool WriteItemTables(const std::string& root, std::string* error) {
    // Both tables are built before anything is written. The loop stops at the first failed write,
    // leaving error as WriteFile set it, so item.dat is not attempted when Weapon.dat fails.
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"/Data/Weapon.dat", EncodeWeaponDat(BuildWeaponTable())},
        {"/Data/item.dat", EncodeItemDat(BuildItemTable())},
    };
    for (const auto& [name, bytes] : files)
        if (!WriteFile(root + name, bytes, error)) return false;
    return true;
}
