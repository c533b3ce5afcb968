// What the generated pictures show of each kind: every picture a kind can
// show (its own, or the variants creation gives it) is drawn as that kind,
// of the sex it shows; a person's pictures are its own and man-sized; the
// heroes' portraits are the player's on the save-slot screen; a frog, a
// crab, a snake, a lizard and a rat are drawn as what they are, not as dogs;
// and a boy or a girl is drawn as a child, never grey-haired.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/chara.h"
#include "gamedata/chara_pictures.h"
#include "gendata/chara_data.h"
#include "gendata/figure_looks.h"
#include "gendata/image_catalogue.h"
#include "gendata/kind_pictures.h"
#include "gendata/picture_files.h"
#include "platform/cp932.h"

namespace {

using figure::Body;

const std::vector<CharaTemplate>& Templates() {
    static const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    return templates;
}

// Narrow literals here are Shift-JIS, as the templates' names.
std::string Name(const CharaTemplate& t) { return std::string(Cp932FieldText(t.name, sizeof t.name)); }
std::string Shown(const CharaTemplate& t) { return Cp932ToUtf8(Name(t)); }

bool IsMonster(const CharaTemplate& t) { return t.traits & TRAIT_MONSTER; }

// Who may stand in the party: no monster, none of the story's figures and
// foes (214-227), who keep a level of their own, nor the four spirits a
// summoning calls to the party's side.
bool MayJoinTheParty(const CharaTemplate& t) {
    return !IsMonster(t) && t.level == 0 && (t.type < 214 || t.type > 227) && (t.type < 230 || t.type > 233);
}

// The creatures whose body is not their family's, by name, as they are.
const std::map<std::string, Body>& CreaturesByName() {
    static const std::map<std::string, Body> bodies = [] {
        std::map<std::string, Body> m;
        m["大蛙"] = Body::Frog;
        m["大蟹"] = Body::Crab;
        m["大鼠"] = Body::Rodent;
        for (const char* n :
             {"毒蛇", "大蛇", "大海蛇", "ワーム", "キャリオンワーム", "サンドワーム", "ヒドラ", "クラーケン", "ラミア"})
            m[n] = Body::Serpent;
        for (const char* n : {"大蜥蜴", "鰐", "火蜥蜴", "バジリスク"}) m[n] = Body::Lizard;
        for (const char* n :
             {"大蝙蝠", "大鴉", "大鷲", "ファルコン", "闇鴉", "コカトリス", "ロック鳥", "ハーピー", "セイレーン"})
            m[n] = Body::Bird;
        for (const char* n : {"腐乱犬", "バーゲスト", "ブラックドッグ", "ワーラット", "ヘルハウンド", "魔猿", "氷狼",
                              "雷獣", "オルトロス", "カトブレパス", "魔狼", "バンダースナッチ", "ケルベロス",
                              "スレイプニル", "ケルピー", "ナイトメア", "ユニコーン", "妖狐", "イエティ",
                              "黒馬のプーカ", "ウェアウルフ", "フェンリル"})
            m[n] = Body::Beast;
        return m;
    }();
    return bodies;
}

// Kinds of every family with the body each is drawn in, as what it is:
// written out by hand. The other kinds of a family share that body (the
// README: "a kind is drawn in its family's body unless its name says what
// creature it is").
const std::map<std::string, Body>& KindsByName() {
    static const std::map<std::string, Body> bodies = [] {
        std::map<std::string, Body> m;
        for (const char* n : {"盗賊", "魔術師", "ダーナの王", "ダーナの姫", "ダーナの勇者", "ダーナの少年", "グレムリン",
                              "コボルト"})
            m[n] = Body::Human;
        for (const char* n : {"フェアリー", "小妖精"}) m[n] = Body::SmallFairy;
        for (const char* n : {"ジャム", "キングジャム"}) m[n] = Body::Slime;
        for (const char* n : {"大蜘蛛", "大蟻", "大カマキリ"}) m[n] = Body::Insect;
        for (const char* n : {"ゴブリン", "オーガ", "トロール", "ストーンゴーレム", "ガーゴイル"}) m[n] = Body::Bulky;
        for (const char* n : {"熊", "狼", "虎", "大猪"}) m[n] = Body::Beast;
        for (const char* n : {"グリフォン", "キマイラ"}) m[n] = Body::WingedBeast;
        for (const char* n : {"スケルトン", "ゾンビ", "リッチ"}) m[n] = Body::Undead;
        for (const char* n : {"ゴースト", "ウンディーネ", "ジン"}) m[n] = Body::Spirit;
        for (const char* n : {"トレント", "大茸", "食人花"}) m[n] = Body::Plant;
        for (const char* n : {"デーモン", "インプ", "サキュバス"}) m[n] = Body::Demon;
        for (const char* n : {"赤竜", "ワイバーン", "ボーンドラゴン"}) m[n] = Body::Dragon;
        return m;
    }();
    return bodies;
}

// The body of each family, from its kinds named above.
const std::map<int, Body>& FamilyBodies() {
    static const std::map<int, Body> bodies = [] {
        std::map<int, Body> m;
        for (const CharaTemplate& t : Templates()) {
            const auto named = KindsByName().find(Name(t));
            if (named != KindsByName().end()) m.emplace(t.family, named->second);
        }
        return m;
    }();
    return bodies;
}

// The body a kind is drawn with: the creature's or the kind's as named
// above, else its family's.
Body ExpectedBody(const CharaTemplate& t) {
    for (const auto* table : {&CreaturesByName(), &KindsByName()}) {
        const auto named = table->find(Name(t));
        if (named != table->end()) return named->second;
    }
    const auto family = FamilyBodies().find(t.family);
    return family != FamilyBodies().end() ? family->second : Body::Human;
}

// The kinds named by hand are kinds of the data, those of one family agree,
// and every family of the data has one.
TEST(KindLooks, EveryFamilyHasKindsNamedByHand) {
    std::map<std::string, int> families;
    for (const CharaTemplate& t : Templates()) families[Name(t)] = t.family;
    std::map<int, std::set<int>> bodiesOf;
    for (const auto& [name, body] : KindsByName()) {
        ASSERT_TRUE(families.count(name)) << Cp932ToUtf8(name);
        bodiesOf[families[name]].insert(static_cast<int>(body));
    }
    for (const auto& [family, bodies] : bodiesOf) EXPECT_EQ(bodies.size(), 1u) << "family " << family;
    for (const CharaTemplate& t : Templates()) EXPECT_TRUE(bodiesOf.count(t.family)) << Shown(t);
}

// Every picture a kind can show is drawn in that kind's body, as a monster
// when the kind is one, and of the sex the picture shows: no 剣の舞手 drawn
// as a firefly, no ダーナ woman as a winged demon, no 大蛙 as a dog.
TEST(KindLooks, EveryPictureOfAKindShowsThatKind) {
    const auto& templates = Templates();
    for (const CharaTemplate& t : templates) {
        for (const KindPicture& p : PicturesOfKind(t)) {
            SCOPED_TRACE("type " + std::to_string(t.type) + " " + Shown(t) + ", picture " +
                         std::to_string(p.appearance));
            const figure::Look look = figure::LookOfAppearance(p.appearance, 0, templates);
            EXPECT_EQ(static_cast<int>(look.shape.body), static_cast<int>(ExpectedBody(t)));
            EXPECT_EQ(look.monster, IsMonster(t));
            if (p.sex == GENDER_FEMALE || p.sex == GENDER_MALE) {
                EXPECT_EQ(look.shape.female, p.sex == GENDER_FEMALE);
            }
        }
    }
    // The creatures of the table are all kinds of the data.
    std::set<std::string> names;
    for (const CharaTemplate& t : templates) names.insert(Name(t));
    for (const auto& [name, body] : CreaturesByName()) EXPECT_TRUE(names.count(name)) << Cp932ToUtf8(name);
}

// A person's pictures are its own: nobody else shows them. Monsters share
// only with look-alikes of their own body (the test above). Whoever may
// join the party has a man-sized figure, so that it hides nobody who stands
// behind it.
TEST(KindLooks, APersonsPicturesAreItsOwnAndManSized) {
    const auto& templates = Templates();
    std::map<int, std::set<int>> kindsOf;
    for (const CharaTemplate& t : templates)
        for (const KindPicture& p : PicturesOfKind(t)) kindsOf[p.appearance].insert(t.type);
    for (const CharaTemplate& t : templates) {
        if (IsMonster(t)) continue;
        for (const KindPicture& p : PicturesOfKind(t)) {
            SCOPED_TRACE("type " + std::to_string(t.type) + " " + Shown(t) + ", picture " +
                         std::to_string(p.appearance));
            EXPECT_EQ(kindsOf[p.appearance].size(), 1u) << "shown by " << *kindsOf[p.appearance].rbegin();
            const AppearanceSprites* entry = AppearanceEntry(p.appearance);
            ASSERT_NE(entry, nullptr);
            EXPECT_NE(entry->field, nullptr);
            if (MayJoinTheParty(t)) {
                EXPECT_EQ(entry->bodyKind, BODY_SMALL);
            }
        }
    }
}

// The save-slot screen shows the player's portrait from fixed cells: they
// are the heroes' own, and every portrait cell is drawn from the kind of the
// picture it belongs to.
TEST(KindLooks, TheHeroesShowThePlayersPortraits) {
    int32_t cell = 0;
    ASSERT_EQ(GetAppearancePortrait(Templates()[kHeroCharaType].appearance, &cell), 1);
    EXPECT_EQ(cell, kHeroPortraitCell);
    ASSERT_EQ(GetAppearancePortrait(Templates()[kHeroineCharaType].appearance, &cell), 1);
    EXPECT_EQ(cell, kHeroinePortraitCell);
    for (int a = 0; a < kAppearanceCount; ++a)
        if (GetAppearancePortrait(a, &cell)) {
            const PictureKind kind = KindOfPicture(a, Templates());
            EXPECT_GE(kind.type, 0) << "a portrait nobody shows: " << a;
        }
}

const ImageCatalogue& Catalogue() {
    static const ImageCatalogue catalogue = BuildImageCatalogue();
    return catalogue;
}
const ArtResources& Resources() {
    static const ArtResources resources;
    return resources;
}

// Which pixels of a picture are drawn (not the key).
std::vector<bool> Mask(int cell) {
    const IndexedPicture p = DrawCellPicture(Catalogue(), cell, Resources().Context());
    std::vector<bool> mask;
    for (uint8_t index : p.pixels) mask.push_back(index != 0);
    return mask;
}

// The creatures with a body of their own are drawn with it: the figure of a
// frog, a crab, a snake, a lizard and a rat has another outline than a
// beast's of the same frame size, and the rat's face is no dog's either.
TEST(KindLooks, AFrogACrabASnakeALizardAndARatAreNoDogs) {
    // Walking south, its first step.
    auto outline = [&](int appearance) { return Mask(AppearanceEntry(appearance)->field[0] + 9); };
    auto frameSize = [](int appearance) {
        return FigureFrameSize((AppearanceEntry(appearance)->field[0] - kFigureFirstCell) / kFigureBlockCells);
    };
    for (const char* creature : {"大蛙", "大蟹", "大蛇", "大蜥蜴", "大鼠"}) {
        SCOPED_TRACE(Cp932ToUtf8(creature));
        int appearance = -1, beast = -1;
        for (const CharaTemplate& t : Templates())
            if (Name(t) == creature) appearance = t.appearance;
        ASSERT_GE(appearance, 0);
        for (const CharaTemplate& t : Templates())
            if (beast < 0 && ExpectedBody(t) == Body::Beast && frameSize(t.appearance) == frameSize(appearance))
                beast = t.appearance;
        ASSERT_GE(beast, 0) << "a beast of that size";
        EXPECT_NE(outline(appearance), outline(beast));
    }
    // The rat's face against the beasts': the beasts share one outline of
    // face (pointed ears, a round muzzle), the rat has its own. A face lies
    // on a background of one colour a row: what differs from its row's
    // colour at the left edge is the face.
    auto face = [](const char* name) {
        std::vector<bool> shape;
        for (const CharaTemplate& t : Templates()) {
            if (Name(t) != name) continue;
            const IndexedPicture p = DrawCellPicture(Catalogue(), AppearanceEntry(t.appearance)->menu[0], Resources().Context());
            for (int y = 0; y < p.height; ++y) {
                const Rgb back = p.palette[p.pixels[static_cast<size_t>(y) * p.width + 2]];
                for (int x = 0; x < p.width; ++x) {
                    const Rgb c = p.palette[p.pixels[static_cast<size_t>(y) * p.width + x]];
                    shape.push_back(c.r != back.r || c.g != back.g || c.b != back.b);
                }
            }
        }
        return shape;
    };
    const std::vector<bool> rat = face("大鼠");
    ASSERT_FALSE(rat.empty());
    for (const char* beast : {"野犬", "狼", "熊"}) {
        const std::vector<bool> other = face(beast);
        ASSERT_EQ(other.size(), rat.size()) << Cp932ToUtf8(beast);
        int differ = 0;
        for (size_t i = 0; i < rat.size(); ++i) differ += rat[i] != other[i];
        EXPECT_GT(differ, static_cast<int>(rat.size() / 50)) << Cp932ToUtf8(beast);
    }
}

// The top row a picture draws in (its height above its bottom).
int DrawnHeight(int cell) {
    const IndexedPicture p = DrawCellPicture(Catalogue(), cell, Resources().Context());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.pixels[static_cast<size_t>(y) * p.width + x]) return p.height - y;
    return 0;
}

// A boy and a girl (ダーナの少年, ダーナの少女: the shopkeeper's son among the
// children of a town) stand clearly shorter than the grown people of the
// same frame, a head at least (a sixth of a grown-up's height); and whoever
// is young (a 少年, a 少女, a princess, a dancer) has hair of a young colour,
// never the grey or the white of the old.
TEST(KindLooks, AChildIsDrawnAsAChildAndTheYoungAreNotGrey) {
    const auto& templates = Templates();
    int children = 0;
    for (const CharaTemplate& t : templates) {
        const std::string name = Name(t);
        const bool child = name.find("少年") != std::string::npos || name.find("少女") != std::string::npos;
        const figure::Look look = figure::LookOfAppearance(t.appearance, 0, templates);
        if (child || (t.traits & TRAIT_YOUTH)) {
            const Rgb hair = look.colours[figure::HAIR];
            const int spread = std::max({hair.r, hair.g, hair.b}) - std::min({hair.r, hair.g, hair.b});
            EXPECT_FALSE(spread < 24 && hair.r > 150) << Shown(t) << " is grey-haired";
        }
        if (!child || IsMonster(t)) continue;
        ++children;
        const int cell = AppearanceEntry(t.appearance)->field[0] + 9;
        const int frame = FigureFrameSize((AppearanceEntry(t.appearance)->field[0] - kFigureFirstCell) / kFigureBlockCells);
        int grown = 0, count = 0;
        for (const CharaTemplate& other : templates) {
            if (IsMonster(other) || (other.traits & (TRAIT_YOUTH | TRAIT_ELDER)) || figure::BodyOfKind(other) != Body::Human)
                continue;
            const AppearanceSprites* entry = AppearanceEntry(other.appearance);
            if (!entry || !entry->field) continue;
            const int block = (entry->field[0] - kFigureFirstCell) / kFigureBlockCells;
            if (FigureFrameSize(block) != frame || other.family == FAMILY_SMALL_FAIRY) continue;
            grown += DrawnHeight(entry->field[0] + 9);
            ++count;
        }
        ASSERT_GT(count, 0) << Shown(t);
        EXPECT_LE(DrawnHeight(cell) * 6, grown * 5 / count) << Shown(t) << " beside grown people of its frame";
    }
    EXPECT_EQ(children, 2);
}

}  // namespace
