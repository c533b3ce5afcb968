/*
 * Builds the encyclopedia records from the character templates and the footprint records from the
 * sample event table, then writes both files. WriteCollectionData makes the templates once and
 * passes them to both builders. Each builder starts from a full set of zeroed records and fills
 * only the entries it has data for. The records are serialized with ByteWriter and written in
 * order, and the two exchange folders are made last.
 */
#include "gendata/collection_data.h"

#include "gendata/chara_data.h"
#include "gendata/event_data.h"
#include "gendata/output_files.h"
#include "platform/cp932.h"

namespace {

// Narrow literals here are Shift-JIS already.
std::string Stars(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "★";
    return s;
}

const char* PlaceOf(const CharaTemplate& t, int tier) {
    // Tier 0 marks a template that is not an ordinary monster. The royal family is placed in a
    // castle and everyone else in towns and on roads, whatever the family.
    if (tier == 0) return t.family == FAMILY_ROYAL ? "城" : "町や街道";
    switch (t.family) {
    case FAMILY_UNDEAD: return "墓所や遺跡";
    case FAMILY_DRAGON: return "山岳";
    case FAMILY_PLANT: return "森林";
    case FAMILY_INSECT: return "草原や森";
    case FAMILY_SPIRIT: return "古い遺跡";
    default: break;
    }
    // The family is checked before the tier, so a tier 3 undead is still placed in graves. Other
    // families follow the tier bands; for example, tier 12 falls past 10 and lands in caves.
    if (tier <= 5) return "平原";
    if (tier <= 10) return "森林や丘陵";
    if (tier <= 15) return "洞窟";
    if (tier <= 20) return "地下迷宮";
    return "最深部";
}

const char* ActivityOf(const CharaTemplate& t) {
    static const char* const kActivities[] = {"昼行性", "夜行性", "薄明薄暮性", "不定"};
    // This test comes first, so undead and spirits are nocturnal even when they are not monsters
    // and join for no gold.
    if (t.family == FAMILY_UNDEAD || t.family == FAMILY_SPIRIT) return "夜行性";
    // The folk and the story's figures (who never join for pay) live by
    // day: a shopkeeper's son is no creature of the night.
    if (!(t.traits & TRAIT_MONSTER) && t.joinGold == 0) return "昼行性";
    // Any other template cycles by type; for example, type 10 gives 10 % 4 = 2, which is
    // crepuscular.
    return kActivities[t.type % 4];
}

const char* ElementName(int kind) {
    switch (kind) {
    case ELEMENT_FIRE: return "炎";
    case ELEMENT_COLD: return "冷気";
    case ELEMENT_LIGHTNING: return "雷";
    // A null result lets callers skip the resist or weak sentence altogether.
    default: return nullptr;
    }
}

// Up to five lines of what the template's rules say about it.
std::vector<std::string> DescribeTemplate(const CharaTemplate& t, int tier) {
    std::vector<std::string> lines;
    const char* family = CreatureFamilyName(t.family);
    if (tier > 0) {
        lines.push_back(std::string(family ? family : "不明") + "に分類される生き物。");
        // For example, tier 7 gives 1 + 7/5 = 2 stars and tier 23 gives 5.
        lines.push_back("手ごわさ　" + Stars(1 + tier / 5));
    } else {
        lines.push_back(t.traits & TRAIT_MONSTER ? "人の言葉を解さぬ者。" : "旅の途上で出会う者。");
        lines.push_back(std::string("種族は") + (family ? family : "不明") + "。");
    }
    std::string habits;
    // Only one of pack, breath or flight is told, in that priority. The spell sentence is added on
    // its own.
    if (t.flags & CHARA_FLAG_PACK) habits += "群れをなして現れる。";
    else if (t.battleTrait == 1) habits += "息を吐いて襲いかかる。";
    else if (t.moveKind == 1) habits += "空を舞う。";
    if (t.spells[0] != kNoSpell) habits += "呪文を操る。";
    if (!habits.empty()) lines.push_back(habits);
    std::string elements;
    if (const char* resist = ElementName(t.resistKind)) elements += std::string(resist) + "に強い。";
    if (const char* weak = ElementName(t.weakKind)) elements += std::string(weak) + "に弱い。";
    if (!elements.empty()) lines.push_back(elements);
    if (t.flags & CHARA_FLAG_HP_REGEN) lines.push_back("傷はみるみるうちにふさがる。");
    return lines;
}

void Store(char* field, size_t width, const std::string& text) { StoreCp932Field(field, width, text); }

}  // namespace

std::vector<ZukanRecord> BuildZukanRecords(const std::vector<CharaTemplate>& templates) {
    // Templates beyond the record count are ignored. With fewer templates, the trailing records
    // stay zeroed.
    std::vector<ZukanRecord> records(kZukanRecordCount, ZukanRecord{});
    for (size_t n = 0; n < records.size() && n < templates.size(); ++n) {
        const CharaTemplate& t = templates[n];
        const std::string_view name = Cp932FieldText(t.name, sizeof t.name);
        // An unnamed template leaves its record fully zeroed, including templateId.
        if (name.empty()) continue;
        ZukanRecord& record = records[n];
        Store(record.name, sizeof record.name, std::string(name));
        record.templateId = static_cast<int16_t>(t.type);
        record.number = t.appearance;
        const int tier = CharaMonsterTier(t.type);
        const std::vector<std::string> lines = DescribeTemplate(t, tier);
        for (size_t k = 0; k < lines.size() && k < kZukanLineCount; ++k)
            Store(record.lines[k], kZukanLineSize, lines[k]);
        Store(record.place, sizeof record.place, PlaceOf(t, tier));
        Store(record.activity, sizeof record.activity, ActivityOf(t));
    }
    return records;
}

std::vector<EvFtMkRecord> BuildEvFtMkRecords(const std::vector<CharaTemplate>& templates) {
    const std::vector<EventRecord> events = BuildEventTable();
    std::vector<EvFtMkRecord> records(kEvFtMkRecordCount, EvFtMkRecord{});
    for (size_t n = 0; n < records.size() && n < events.size(); ++n) {
        EvFtMkRecord& record = records[n];
        // An undrawn event gets an empty name and no lines from DescribeSampleEvent, so its record
        // stays blank apart from the pictures.
        const EventFootprintText text = DescribeSampleEvent(static_cast<int>(n));
        Store(record.name, sizeof record.name, text.name);
        for (size_t k = 0; k < text.lines.size() && k < kEvFtMkLineCount; ++k)
            Store(record.lines[k], kEvFtMkLineSize, text.lines[k]);
        // The characters of its first step, by their pictures: a template
        // character's own, a townsperson's the picture its actor names.
        const EventStepFields& first = events[n].steps[0].fields;
        for (int k = 0; k < kEvFtMkPictureCount; ++k) {
            const EventActorEntry& actor = first.actors[k];
            int picture = -1;
            // A template actor's a indexes the templates, and an out-of-range index keeps -1.
            // Kinds 2 to 10 store a as the picture itself, and any other kind stores -1.
            if (actor.kind == 1 && actor.a < templates.size()) picture = templates[actor.a].appearance;
            if (actor.kind >= 2 && actor.kind <= 10) picture = actor.a;
            record.pictures[k] = static_cast<int16_t>(picture);
        }
    }
    return records;
}

bool WriteCollectionData(const std::string& root, std::string* error) {
    const std::vector<CharaTemplate> templates = BuildCharaTemplates();
    ByteWriter zukan, footprints;
    for (const ZukanRecord& record : BuildZukanRecords(templates)) zukan.WriteRecord(record);
    for (const EvFtMkRecord& record : BuildEvFtMkRecords(templates)) footprints.WriteRecord(record);
    // The && chain stops at the first failure, so a failed Zukan write skips the rest. The failing
    // call's message is left in *error.
    return WriteFile(FileUnder(root, kZukanDataPath), zukan.Bytes(), error) &&
           WriteFile(FileUnder(root, kEvFtMkDataPath), footprints.Bytes(), error) &&
           MakeFolder(root + "/ev_regi", error) && MakeFolder(root + "/ev_trade", error);
}
