/*
 * Turns an appearance number into a Look: the body, weapon, flags and part colours a figure is
 * drawn with. Owners is built once, on first use through AllOwners, by walking every appearance's
 * field and menu picture lists, so a figure block or menu face can be traced back to the
 * appearance and list slot that use it. LookOfAppearance hashes the appearance number for varied
 * but repeatable colour choices, reads the kind's template through KindOfPicture, applies family
 * colouring, and then applies any body the kind's name implies via BodyOfKind. LookOfFigureBlock
 * chains the two: block to owner to look.
 */
#include "gendata/figure_looks.h"

#include "gamedata/chara_pictures.h"
#include "gamedata/item_tables.h"
#include "gendata/kind_pictures.h"
#include "gendata/pixel_canvas.h"
#include "platform/cp932.h"

namespace figure {

namespace {

constexpr int kFirstFace = 3646;
constexpr int kFaceCount = 1062;
constexpr int kFirstFigure = 4708;
constexpr int kBlockCells = 39;
constexpr int kBlockCount = 1060;

// Maps each figure block and each menu face to the appearance and slot pointing at it; entries
// nothing points at keep appearance -1.
struct Owners {
    std::vector<PictureOwner> blocks = std::vector<PictureOwner>(kBlockCount);
    std::vector<PictureOwner> faces = std::vector<PictureOwner>(kFaceCount);
    Owners() {
        for (int a = 0; a < kAppearanceCount; ++a) {
            const AppearanceSprites* entry = AppearanceEntry(a);
            // An appearance lacking either list contributes no owners at all.
            if (!entry || !entry->field || !entry->menu) continue;
            for (int i = 0; i < kPictureListSize; ++i) {
                // Integer division truncates toward zero, so a cell up to 38 below 4708 also gives
                // block 0; the >= check on the next line is what excludes it.
                const int block = (entry->field[i] - kFirstFigure) / kBlockCells;
                // When two appearances share a block or face, the later one overwrites the
                // earlier.
                if (entry->field[i] >= kFirstFigure && block < kBlockCount) blocks[block] = {a, i};
                const int face = entry->menu[i] - kFirstFace;
                if (entry->menu[i] >= kFirstFace && face < kFaceCount) faces[face] = {a, i};
            }
        }
    }
};

const Owners& AllOwners() {
    // A function-local static, so the table is built on the first call only, and the language
    // makes that first construction safe across threads.
    static const Owners owners;
    return owners;
}

// Chooses by h modulo the list length: with 5 entries and h 12, the third entry. Callers shift h
// by different amounts so separate choices draw on different bits.
Rgb Pick(const std::initializer_list<Rgb>& list, uint32_t h) { return *(list.begin() + h % list.size()); }

const std::initializer_list<Rgb> kSkins = {{248, 214, 180}, {236, 192, 150}, {214, 160, 118}, {170, 116, 80}, {252, 226, 206}};
const std::initializer_list<Rgb> kHairs = {{86, 56, 34}, {40, 32, 30}, {222, 186, 96}, {176, 74, 40}, {120, 80, 50},
                                           {60, 60, 110}, {200, 200, 210}, {140, 40, 50}};
const std::initializer_list<Rgb> kFighter = {{178, 52, 48}, {52, 84, 168}, {150, 150, 164}, {60, 120, 70}, {150, 96, 40}};
const std::initializer_list<Rgb> kCaster = {{100, 50, 150}, {40, 60, 140}, {30, 100, 120}, {130, 30, 60}};
const std::initializer_list<Rgb> kHealer = {{236, 236, 228}, {210, 226, 244}, {244, 230, 200}};
const std::initializer_list<Rgb> kScout = {{70, 110, 50}, {110, 80, 50}, {70, 90, 80}};
const std::initializer_list<Rgb> kRoyal = {{150, 30, 60}, {90, 40, 140}, {40, 70, 150}};
const std::initializer_list<Rgb> kRags = {{110, 96, 72}, {86, 80, 70}, {120, 70, 50}, {70, 80, 60}};
const std::initializer_list<Rgb> kFur = {{150, 100, 60}, {120, 120, 120}, {230, 226, 210}, {70, 60, 56}, {190, 150, 80}};
const std::initializer_list<Rgb> kSlimes = {{80, 200, 110}, {80, 140, 230}, {230, 110, 170}, {200, 200, 70}};
const std::initializer_list<Rgb> kShells = {{120, 80, 40}, {60, 60, 70}, {70, 140, 60}, {150, 40, 40}};

// Fire, cold and lightning have fixed colours; any other element, including 0, takes one of four
// by hash.
Rgb ElementColour(int element, uint32_t h) {
    switch (element) {
    case ELEMENT_FIRE: return {214, 70, 40};
    case ELEMENT_COLD: return {110, 170, 230};
    case ELEMENT_LIGHTNING: return {220, 190, 60};
    default: return Pick({{90, 150, 80}, {120, 90, 160}, {60, 110, 130}, {160, 120, 70}}, h);
    }
}

// Spells 181 through 190 count as healing; LookOfAppearance treats any other spell as casting.
bool IsHealSpell(int spell) { return spell >= 181 && spell <= 190; }

// Whether a Shift-JIS text holds the word, matched on character boundaries
// (a byte search could start on a second byte).
bool Cp932Contains(std::string_view text, std::string_view word) {
    // The loop steps two bytes past a lead byte so comparisons start only on character starts; a
    // word whose bytes would span the tail of one character and the head of the next is never
    // matched.
    for (size_t i = 0; i + word.size() <= text.size();) {
        if (text.compare(i, word.size(), word) == 0) return true;
        i += IsCp932LeadByte(static_cast<uint8_t>(text[i])) ? 2 : 1;
    }
    return false;
}

}  // namespace

Weapon WeaponOfType(int t) {
    switch (t) {
    case WEAPON_TYPE_DAGGER:
    case WEAPON_TYPE_SWORD: return Weapon::Blade;
    case WEAPON_TYPE_GREAT_SWORD: return Weapon::LongBlade;
    case WEAPON_TYPE_HAMMER:
    case WEAPON_TYPE_AXE:
    case WEAPON_TYPE_MACE:
    case WEAPON_TYPE_FLAIL: return Weapon::Blunt;
    case WEAPON_TYPE_SPEAR:
    case WEAPON_TYPE_HALBERD: return Weapon::Pole;
    case WEAPON_TYPE_ROD:
    case WEAPON_TYPE_STAFF: return Weapon::Staff;
    case WEAPON_TYPE_BOW:
    case WEAPON_TYPE_CROSSBOW: return Weapon::Bow;
    case WEAPON_TYPE_BOOMERANG:
    case WEAPON_TYPE_NEEDLE:
    case WEAPON_TYPE_BLOWPIPE:
    case WEAPON_TYPE_SLING:
    case WEAPON_TYPE_WHIP: return Weapon::Light;
    case WEAPON_TYPE_SHIELD: return Weapon::Shield;
    default: return Weapon::None;
    }
}

// Body goes in bits 0-7, weapon in bits 8-15 and the seven flags in bits 16-22; both enums fit in
// a byte, so different shapes give different keys.
uint32_t Shape::Key() const {
    return static_cast<uint32_t>(body) | static_cast<uint32_t>(weapon) << 8 | female << 16 | elder << 17 |
           youth << 18 | robe << 19 | ears << 20 | hood << 21 | child << 22;
}

bool IsChildKind(const CharaTemplate& kind) {
    const std::string_view name = Cp932FieldText(kind.name, sizeof kind.name);
    // Only non-monsters can be children.
    return !(kind.traits & TRAIT_MONSTER) && (Cp932Contains(name, "少年") || Cp932Contains(name, "少女"));
}

Body BodyOfKind(const CharaTemplate& kind) {
    // Narrow literals here are Shift-JIS already.
    struct Word {
        const char* word;
        Body body;
    };
    static const Word kWords[] = {
        {"蛙", Body::Frog},         {"蟹", Body::Crab},         {"蛇", Body::Serpent},
        {"ワーム", Body::Serpent},   {"ヒドラ", Body::Serpent},   {"クラーケン", Body::Serpent},
        {"ラミア", Body::Serpent},   {"蜥蜴", Body::Lizard},      {"鰐", Body::Lizard},
        {"バジリスク", Body::Lizard}, {"鴉", Body::Bird},         {"鳥", Body::Bird},
        {"鷲", Body::Bird},         {"蝙蝠", Body::Bird},        {"コカトリス", Body::Bird},
        {"ハーピー", Body::Bird},    {"セイレーン", Body::Bird},  {"犬", Body::Beast},
        {"狼", Body::Beast},        {"ウルフ", Body::Beast},     {"ハウンド", Body::Beast},
        {"ドッグ", Body::Beast},     {"バーゲスト", Body::Beast}, {"馬", Body::Beast},
        {"ケルピー", Body::Beast},   {"ナイトメア", Body::Beast}, {"ユニコーン", Body::Beast},
        {"狐", Body::Beast},        {"猿", Body::Beast},        {"獣", Body::Beast},
        {"ケルベロス", Body::Beast}, {"オルトロス", Body::Beast}, {"スレイプニル", Body::Beast},
        {"バンダースナッチ", Body::Beast}, {"フェンリル", Body::Beast}, {"ワーラット", Body::Beast},
        {"カトブレパス", Body::Beast}, {"イエティ", Body::Beast},   {"鼠", Body::Rodent},
    };
    const bool person = !(kind.traits & TRAIT_MONSTER);
    const std::string_view name = Cp932FieldText(kind.name, sizeof kind.name);
    // Persons of the folk and the changed forms keep their family's body.
    const bool creature = kind.family == FAMILY_BEAST || kind.family == FAMILY_MAGIC_BEAST ||
                          kind.family == FAMILY_LOWER || kind.family == FAMILY_UNDEAD ||
                          (kind.family == FAMILY_FAIRY && !person);
    // Only creature families, and fairies that are monsters, consult their name; the first word of
    // kWords found in it wins, so table order decides for a name holding two words. Everyone else,
    // and any name without a match, gets the family's body below.
    if (creature)
        for (const Word& w : kWords)
            if (Cp932Contains(name, w.word)) return w.body;
    switch (kind.family) {
    case FAMILY_FAIRY:
    case FAMILY_HERO_FAIRY:
    case FAMILY_ROYAL: return Body::Human;
    case FAMILY_SMALL_FAIRY: return Body::SmallFairy;
    case FAMILY_LOWER:
    case FAMILY_INORGANIC: return Body::Bulky;
    case FAMILY_UNDEAD: return Body::Undead;
    case FAMILY_DEMON: return Body::Demon;
    // Beasts with moveKind 1 are drawn as birds.
    case FAMILY_BEAST: return kind.moveKind == 1 ? Body::Bird : Body::Beast;
    case FAMILY_MAGIC_BEAST: return Body::WingedBeast;
    case FAMILY_DRAGON: return Body::Dragon;
    case FAMILY_JAM: return Body::Slime;
    case FAMILY_INSECT: return Body::Insect;
    case FAMILY_SPIRIT: return Body::Spirit;
    case FAMILY_PLANT: return Body::Plant;
    default: return Body::Human;
    }
}

Look LookOfAppearance(int appearance, int listSlot, const std::vector<CharaTemplate>& templates) {
    Look look;
    // Every random choice below comes from this one hash of the appearance number, so the same
    // appearance always gets the same look.
    const uint32_t h = Hash(static_cast<uint32_t>(appearance), 0x5eed);
    // List slot 0 is unarmed (-1); slot 1 + t holds weapon type t.
    look.weaponType = listSlot > 0 ? listSlot - 1 : -1;
    // Bits 20 and up pick one of four hair styles.
    look.hairStyle = static_cast<int>(h >> 20) % 4;
    auto& c = look.colours;
    c[OUTLINE] = Rgb{24, 20, 28};
    c[DARK] = Rgb{34, 26, 30};
    c[WHITE] = Rgb{250, 250, 244};
    c[METAL] = Rgb{206, 212, 226};
    c[WOOD] = Rgb{128, 84, 44};
    c[GLOW] = Rgb{255, 240, 150};
    c[ACCENT] = Rgb{120, 210, 250};
    c[BOOT] = Rgb{90, 60, 36};
    c[TRIM] = Rgb{226, 186, 90};
    c[SKIN] = Pick(kSkins, h);
    c[HAIR] = Pick(kHairs, h >> 4);
    c[EXTRA] = Rgb{236, 228, 200};
    c[EXTRA_D] = Rgb{200, 220, 250};
    look.eyes = Pick({{60, 40, 30}, {40, 80, 150}, {50, 110, 60}, {110, 60, 140}}, h >> 8);

    const PictureKind kind = KindOfPicture(appearance, templates);
    // An out-of-range kind type leaves t null; the fallbacks below then describe a male humanoid
    // with no traits, element or spell.
    const CharaTemplate* t =
        kind.type >= 0 && kind.type < static_cast<int>(templates.size()) ? &templates[kind.type] : nullptr;
    const int family = t ? int{t->family} : int{FAMILY_HUMANOID};
    const int gender = t ? int{kind.sex} : int{GENDER_MALE};
    const bool monster = t && (t->traits & TRAIT_MONSTER);
    const int element = t ? t->resistKind : 0;
    const int spell = t ? static_cast<int>(t->spells[0]) : kNoSpell;
    // A heal spell marks a healer and any other spell a caster, so the two never hold at once.
    const bool caster = spell != kNoSpell && !IsHealSpell(spell);
    const bool healer = spell != kNoSpell && IsHealSpell(spell);
    look.monster = monster;

    Shape& s = look.shape;
    // A kind of random sex is female when the hash's lowest bit is set.
    s.female = gender == GENDER_FEMALE || (gender == GENDER_RANDOM && (h & 1));
    s.elder = t && (t->traits & TRAIT_ELDER);
    s.youth = t && (t->traits & TRAIT_YOUTH);
    s.child = t && IsChildKind(*t);
    s.weapon = look.weaponType >= 0 ? WeaponOfType(look.weaponType) : Weapon::None;
    // An elder's hair goes grey, but a youth or child flag below replaces it again.
    if (s.elder) c[HAIR] = Pick({{216, 216, 220}, {180, 180, 186}, {236, 232, 220}}, h >> 4);
    // The young are never grey: their hair is one of the colours of youth.
    if (s.youth || s.child)
        c[HAIR] = Pick({{86, 56, 34}, {40, 32, 30}, {222, 186, 96}, {176, 74, 40}, {120, 80, 50}, {60, 60, 110}}, h >> 4);

    // Clothing by calling.
    Rgb cloth = Pick(kFighter, h >> 12);
    // Each later line overrides the cloth set before it: scouts (kinGroup 1) over casters and
    // healers, royal families over scouts, the hero fairy's fixed blue over the royal pick, and
    // monster rags last.
    if (caster) cloth = Pick(kCaster, h >> 12), s.robe = true, s.hood = (h >> 16) % 3 == 0;
    if (healer) cloth = Pick(kHealer, h >> 12), s.robe = true, c[TRIM] = Pick({{70, 110, 200}, {200, 160, 60}}, h >> 14);
    if (t && t->kinGroup == 1) cloth = Pick(kScout, h >> 12);
    if (family == FAMILY_ROYAL || family == FAMILY_HERO_FAIRY) cloth = Pick(kRoyal, h >> 12);
    if (family == FAMILY_HERO_FAIRY) cloth = Rgb{40, 90, 170}, c[TRIM] = Rgb{236, 200, 90};
    if (monster && (family == FAMILY_HUMANOID || family == FAMILY_LOWER)) cloth = Pick(kRags, h >> 12);

    // FAMILY_BEAST and FAMILY_MAGIC_BEAST leave the body at Human here; the name step below always
    // replaces it, since BodyOfKind never returns Human for those families.
    switch (family) {
    case FAMILY_FAIRY:
    case FAMILY_HERO_FAIRY:
    case FAMILY_ROYAL:
        s.body = Body::Human;
        s.ears = family == FAMILY_FAIRY || family == FAMILY_HERO_FAIRY;
        break;
    case FAMILY_SMALL_FAIRY:
        s.body = Body::SmallFairy;
        s.ears = true;
        c[EXTRA_D] = Rgb{200, 236, 250};
        break;
    case FAMILY_LOWER:
        s.body = Body::Bulky;
        c[SKIN] = Pick({{120, 150, 80}, {150, 120, 90}, {110, 130, 110}}, h);
        break;
    case FAMILY_INORGANIC:
        s.body = Body::Bulky;
        s.weapon = Weapon::None;
        c[SKIN] = Pick({{150, 140, 130}, {120, 110, 100}, {170, 160, 120}, {110, 130, 150}}, h);
        // Inorganic kinds take cloth, hair, trim and boots from the picked skin tone at falling
        // shade percents, so the figure reads as one material.
        cloth = Shade(c[SKIN], 80);
        c[HAIR] = Shade(c[SKIN], 65);
        c[TRIM] = Shade(c[SKIN], 60);
        c[BOOT] = Shade(c[SKIN], 55);
        c[DARK] = Rgb{255, 120, 60};
        break;
    case FAMILY_UNDEAD:
        s.body = Body::Undead;
        c[SKIN] = Pick({{210, 214, 196}, {170, 190, 170}, {190, 180, 200}}, h);
        c[HAIR] = Rgb{70, 70, 80};
        cloth = Pick({{70, 60, 80}, {60, 70, 70}, {90, 40, 50}}, h >> 12);
        c[DARK] = Rgb{200, 40, 40};
        break;
    case FAMILY_DEMON:
        s.body = Body::Demon;
        c[SKIN] = Pick({{180, 70, 80}, {130, 90, 170}, {200, 140, 120}}, h);
        c[HAIR] = Rgb{40, 30, 40};
        cloth = Pick({{60, 20, 40}, {30, 30, 60}}, h >> 12);
        c[EXTRA] = Rgb{230, 220, 190};
        c[EXTRA_D] = Rgb{90, 40, 70};
        break;
    case FAMILY_BEAST:
        s.weapon = Weapon::None;
        cloth = Pick(kFur, h >> 12);
        break;
    case FAMILY_MAGIC_BEAST:
        s.weapon = Weapon::None;
        // A magic beast with an element wears that element's colour; one without wears fur.
        cloth = element ? ElementColour(element, h) : Pick(kFur, h >> 12);
        c[EXTRA_D] = Shade(cloth, 130);
        c[EXTRA] = Rgb{240, 230, 180};
        break;
    case FAMILY_DRAGON:
        s.body = Body::Dragon;
        s.weapon = Weapon::None;
        cloth = ElementColour(element, h);
        c[TRIM] = Shade(cloth, 140);
        c[EXTRA_D] = Shade(cloth, 70);
        c[GLOW] = Rgb{255, 230, 80};
        break;
    case FAMILY_JAM:
        s.body = Body::Slime;
        s.weapon = Weapon::None;
        cloth = Pick(kSlimes, h >> 12);
        break;
    case FAMILY_INSECT:
        s.body = Body::Insect;
        s.weapon = Weapon::None;
        cloth = Pick(kShells, h >> 12);
        c[GLOW] = Rgb{250, 60, 40};
        break;
    case FAMILY_SPIRIT:
        s.body = Body::Spirit;
        s.weapon = Weapon::None;
        cloth = ElementColour(element, h);
        c[GLOW] = Shade(cloth, 160);
        break;
    case FAMILY_PLANT:
        s.body = Body::Plant;
        s.weapon = Weapon::None;
        cloth = Pick({{60, 150, 60}, {90, 170, 70}, {150, 160, 60}}, h >> 12);
        break;
    default:
        s.body = Body::Human;
        break;
    }
    // A creature its name tells: its own body, in the colours of its kind
    // (a frog green, a crab red, a dog of the undead rotten).
    if (t) {
        const Body body = BodyOfKind(*t);
        // Only when the name step gives a different body does the figure drop its weapon and
        // perhaps recolour: an undead kind whose name holds 犬 gets Body::Beast and one of two
        // undead hues.
        if (body != s.body) {
            s.body = body;
            s.weapon = Weapon::None;
            switch (body) {
            case Body::Frog: cloth = Pick({{96, 150, 70}, {120, 140, 60}, {80, 120, 90}}, h >> 12); break;
            case Body::Crab: cloth = Pick({{190, 70, 50}, {170, 100, 60}}, h >> 12); break;
            case Body::Serpent:
            case Body::Lizard:
                // Serpents and lizards recolour only in the beast and lower families; elsewhere
                // they keep the family's cloth.
                if (family == FAMILY_BEAST || family == FAMILY_LOWER)
                    cloth = Pick({{110, 130, 60}, {140, 110, 60}, {90, 100, 80}, {150, 140, 90}}, h >> 12);
                break;
            case Body::Rodent:
                cloth = Pick({{130, 120, 112}, {110, 84, 60}, {90, 86, 84}, {150, 130, 100}}, h >> 12);
                c[TRIM] = Rgb{232, 156, 164};  // the nose, the ears' insides and the bare tail
                break;
            case Body::Beast:
            case Body::Bird:
                if (family == FAMILY_UNDEAD) cloth = Pick({{120, 130, 100}, {110, 100, 110}}, h >> 12);
                else if (family == FAMILY_FAIRY) cloth = Pick({{40, 40, 50}, {60, 56, 64}}, h >> 12);
                break;
            default: break;
            }
        }
    }
    // The dark variants come last so they follow every override above.
    c[CLOTH] = cloth;
    c[CLOTH_D] = Shade(cloth, 72);
    c[SKIN_D] = Shade(c[SKIN], 80);
    c[HAIR_D] = Shade(c[HAIR], 75);
    return look;
}

PictureOwner OwnerOfFigureBlock(int block) {
    // Blocks outside 0-1059 get the default owner, appearance -1.
    return block >= 0 && block < kBlockCount ? AllOwners().blocks[block] : PictureOwner{};
}

PictureOwner OwnerOfMenuFace(int cell) {
    // Face numbers are cell numbers counted from 3646; cells outside the 1062 faces give
    // appearance -1.
    const int face = cell - kFirstFace;
    return face >= 0 && face < kFaceCount ? AllOwners().faces[face] : PictureOwner{};
}

Look LookOfFigureBlock(int block, const std::vector<CharaTemplate>& templates) {
    const PictureOwner owner = OwnerOfFigureBlock(block);
    // An unowned block passes appearance -1 and slot 0 on.
    return LookOfAppearance(owner.appearance, owner.listSlot, templates);
}

}  // namespace figure
