#include "gendata/kind_pictures.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gamedata/chara_create.h"
#include "gamedata/chara_pictures.h"
#include "platform/cp932.h"

namespace {

// Monsters that look like another kind and show its picture: the first of
// each pair shares the second's. Narrow literals here are Shift-JIS already.
const std::pair<const char*, const char*> kLookAlikes[] = {
    {"兵隊蟻", "大蟻"}, {"砂漠蟻", "大蟻"}, {"働き蜂", "キラービー"}, {"毒蜘蛛", "大蜘蛛"},
    {"死の蠍", "大サソリ"}, {"デスビートル", "大甲虫"}, {"ゴブリン兵", "ゴブリン"},
    {"ゴブリン弓兵", "ゴブリン"}, {"ゴブリン騎兵", "ゴブリン"}, {"オーク戦士", "オーク"},
    {"キャリオンワーム", "ワーム"}, {"洞窟トロール", "トロール"}, {"サハギンロード", "サハギン"},
    {"狂犬", "野犬"}, {"砂漠狼", "狼"}, {"大熊", "熊"}, {"洞窟熊", "熊"}, {"毒蛇", "大蛇"},
    {"骸骨兵", "スケルトン"}, {"スケルトン弓兵", "スケルトン"}, {"ゾンビ兵", "ゾンビ"},
    {"ボーンナイト", "スケルトンナイト"}, {"屍鬼", "グール"}, {"山賊", "盗賊"}, {"追い剥ぎ", "盗賊"},
    {"傭兵崩れ", "盗賊"}, {"盗賊頭", "山賊頭"}, {"黒魔術師", "邪術士"}, {"闇の従者", "邪教徒"},
    {"大茸", "毒茸"}, {"デーモン", "レッサーデーモン"}, {"悪魔騎士", "ヘルナイト"},
};

std::string_view NameOf(const CharaTemplate& t) { return Cp932FieldText(t.name, sizeof t.name); }

int TypeNamed(const std::vector<CharaTemplate>& templates, std::string_view name) {
    for (const CharaTemplate& t : templates)
        if (NameOf(t) == name) return t.type;
    throw std::logic_error("no kind named " + Cp932ToUtf8(name));
}

bool IsPerson(const CharaTemplate& t) { return !(t.traits & TRAIT_MONSTER); }

bool HasPortrait(int appearance) {
    int32_t cell = 0;
    return GetAppearancePortrait(appearance, &cell) != 0;
}

bool IsManSized(int appearance) {
    const AppearanceSprites* entry = AppearanceEntry(appearance);
    return entry && entry->field && entry->bodyKind == BODY_SMALL;
}

// The variants of a kind for one sex: the count written into out.
int Variants(const CharaTemplate& t, bool female, uint16_t out[2]) { return AppearanceVariantsOf(t.type, female, out); }

bool HasVariants(const CharaTemplate& t) {
    uint16_t unused[2];
    return Variants(t, false, unused) > 0;
}

}  // namespace

std::vector<KindPicture> PicturesOfKind(const CharaTemplate& kind) {
    std::vector<KindPicture> pictures;
    if (!HasVariants(kind)) {
        pictures.push_back({kind.appearance, kind.gender});
        return pictures;
    }
    for (const bool female : {false, true}) {
        if (kind.gender == GENDER_FEMALE && !female) continue;
        if (kind.gender != GENDER_FEMALE && kind.gender != GENDER_RANDOM && female) continue;
        uint16_t out[2];
        const int n = Variants(kind, female, out);
        for (int i = 0; i < n; ++i)
            pictures.push_back({out[i], static_cast<uint8_t>(female ? GENDER_FEMALE : GENDER_MALE)});
    }
    return pictures;
}

PictureKind KindOfPicture(int appearance, const std::vector<CharaTemplate>& templates) {
    if (appearance < 0 || appearance >= kAppearanceCount) return {};
    // Every cell of 41,000 asks: the answers are worked out once for the
    // templates at hand.
    static std::mutex mutex;
    static std::vector<uint32_t> key;
    static std::vector<PictureKind> kinds;
    std::vector<uint32_t> now;
    now.reserve(templates.size());
    for (const CharaTemplate& t : templates) now.push_back(uint32_t{t.appearance} << 16 | uint32_t{t.gender} << 8);
    std::lock_guard<std::mutex> lock(mutex);
    if (now != key || kinds.empty()) {
        key = now;
        kinds.assign(kAppearanceCount, PictureKind{});
        for (const CharaTemplate& t : templates)
            if (t.appearance < kAppearanceCount && kinds[t.appearance].type < 0)
                kinds[t.appearance] = {t.type, t.gender};
        for (const CharaTemplate& t : templates) {
            if (!HasVariants(t)) continue;
            for (const KindPicture& p : PicturesOfKind(t))
                if (p.appearance < kAppearanceCount) kinds[p.appearance] = {t.type, p.sex};
        }
    }
    return kinds[appearance];
}

void AssignKindPictures(std::vector<CharaTemplate>& templates) {
    const int count = static_cast<int>(templates.size());
    // The heroes show the appearances whose portraits the save-slot screen
    // shows for a player of their sex.
    for (const auto& [type, cell] : {std::pair<int, int32_t>{kHeroCharaType, kHeroPortraitCell},
                                     std::pair<int, int32_t>{kHeroineCharaType, kHeroinePortraitCell}})
        for (int a = 0; a < kAppearanceCount; ++a) {
            int32_t portrait = 0;
            if (GetAppearancePortrait(a, &portrait) && portrait == cell)
                templates[type].appearance = static_cast<uint16_t>(a);
        }
    std::vector<int> holder(kAppearanceCount, -1);
    auto hold = [&](int appearance, int type) {
        if (holder[appearance] != -1 && holder[appearance] != type)
            throw std::logic_error("picture " + std::to_string(appearance) + " given twice");
        holder[appearance] = type;
    };
    // The variants' pictures and the pictures set before (the changed forms):
    // a kind with variants shows its first picture unless its own is one of
    // them.
    std::vector<bool> placed(count, false);
    for (CharaTemplate& t : templates) {
        if (HasVariants(t)) {
            bool own = false;
            for (const KindPicture& p : PicturesOfKind(t)) {
                hold(p.appearance, t.type);
                own = own || p.appearance == t.appearance;
            }
            if (!own) t.appearance = static_cast<uint16_t>(PicturesOfKind(t).front().appearance);
            placed[t.type] = true;
        } else if (t.appearance != t.type) {
            hold(t.appearance, t.type);
            placed[t.type] = true;
        }
    }
    std::map<int, int> twinOf;
    for (const auto& [sharer, twin] : kLookAlikes) twinOf[TypeNamed(templates, sharer)] = TypeNamed(templates, twin);
    // Every other kind keeps its own number when nobody's picture stands there.
    std::vector<int> homeless;
    for (CharaTemplate& t : templates) {
        if (placed[t.type] || twinOf.count(t.type)) continue;
        if (holder[t.type] == -1) {
            hold(t.type, t.type);
            placed[t.type] = true;
        } else {
            homeless.push_back(t.type);
        }
    }
    // A person without a number takes a free one with a portrait, first the
    // heroine, who shows hers on the status screen; where none is free, one
    // that a monster holds, which then looks for another.
    std::stable_partition(homeless.begin(), homeless.end(), [&](int type) { return type == kHeroineCharaType; });
    auto take = [&](int type, int appearance) {
        holder[appearance] = type;
        templates[type].appearance = static_cast<uint16_t>(appearance);
        placed[type] = true;
    };
    std::vector<int> monsters;
    for (int type : homeless) {
        if (!IsPerson(templates[type])) {
            monsters.push_back(type);
            continue;
        }
        int free = -1, held = -1;
        for (int a = 0; a < kAppearanceCount && free < 0; ++a) {
            if (!HasPortrait(a) || !IsManSized(a)) continue;
            if (holder[a] == -1) free = a;
            else if (held < 0 && holder[a] == a && !IsPerson(templates[a]) && !twinOf.count(a)) held = a;
        }
        if (free < 0 && held >= 0) {
            monsters.push_back(held);
            free = held;
        }
        if (free < 0) throw std::logic_error("no picture left for kind " + std::to_string(type));
        take(type, free);
    }
    // Monsters take what is left, those without a portrait first.
    for (int type : monsters) {
        int free = -1;
        for (int pass = 0; pass < 2 && free < 0; ++pass)
            for (int a = 0; a < kAppearanceCount && free < 0; ++a)
                if (holder[a] == -1 && HasPortrait(a) == (pass == 1)) free = a;
        if (free < 0) throw std::logic_error("no picture left for kind " + std::to_string(type));
        take(type, free);
    }
    for (const auto& [sharer, twin] : twinOf) {
        if (twinOf.count(twin)) throw std::logic_error("a look-alike's twin shares a picture itself");
        templates[sharer].appearance = templates[twin].appearance;
    }
}
