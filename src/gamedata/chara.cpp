/*
 * Loads the character kind table from Chara.dat into a heap array of kCharaTemplateCount records,
 * hands templates out by type number, builds character records from them, and keeps this game's
 * encyclopedia seen-bits. LoadCharaTemplates must run before GetCharaTemplate returns real data;
 * until then, and for any type outside 0-399, every lookup gets the shared all-zero template.
 * InitCharaFromTemplate copies a template into a record and draws serials from
 * gCharaSerialCounter. The condition and family helpers map a single flag bit or a family number
 * to its index or display text.
 */
#include "gamedata/chara.h"

#include <cstring>
#include <vector>

#include "platform/codec.h"
#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

// Stays null until LoadCharaTemplates; GetCharaTemplate then answers with kZeroTemplate instead of
// reading through it.
CharaTemplate* gCharaTemplates = nullptr;
uint32_t gCharaSerialCounter = 0;
// Until bits is allocated, LocateZukanBit refuses every bit, so marking does nothing and every
// query reads 0.
GameZukanBits gGameZukanBits = {kZukanBitCount, kZukanByteSize, nullptr};

// IsUniqueCharaType scans this list linearly, so the order of the entries does not affect the
// result.
const uint16_t kUniqueCharaTypes[kUniqueCharaTypeCount] = {
    34,  40,  72,  77,  87,  107, 142, 144, 151, 153, 156, 160, 185, 190, 228, 250, 251, 252,
    253, 254, 259, 260, 262, 263, 264, 267, 269, 270, 271, 273, 274, 277, 279, 280, 282, 284,
    286, 289, 345, 7,   25,  27,  32,  35,  54,  83,  88,  109, 119, 123, 124, 125, 129, 132,
    149, 164, 197, 206, 255, 256, 257, 258, 261, 265, 266, 275, 276, 278, 281, 283, 213,
};

namespace {

// Handed out for a type number the table does not hold.
const CharaTemplate kZeroTemplate{};

// Indexed by bit number: COND_SLEEP 0x040 is bit 6, so it takes entry 6.
const char* const kConditionNames[] = {
    "呪封", "病毒", "魅了", "泥酔", "恐慌", "麻痺", "睡眠", "石化", "瀕死", "死亡",
};

// Indexed directly by the CreatureFamily value, so FAMILY_UNSET 16 takes the last entry.
const char* const kFamilyNames[kCreatureFamilyCount] = {
    "人型", "妖精、妖魔", "ジャム", "昆虫", "下等生物、化物系", "野獣", "魔獣", "無機質", "アンデッド",
    "幽体", "植物", "悪魔", "ドラゴン", "英雄妖精", "王族", "小妖精", "設定なし",
};

// The bit number of one single bit, -1 for 0 or several bits.
int SingleBitIndex(uint16_t bits) {
    // bits & (bits - 1) clears the lowest set bit, so any remainder means several bits: 0x0C &
    // 0x0B = 0x08 gives -1, while 0x20 shifts five times and gives 5.
    if (bits == 0 || (bits & (bits - 1)) != 0) return -1;
    int index = 0;
    while (!(bits & 1)) {
        bits >>= 1;
        ++index;
    }
    return index;
}

int ZukanBit(int type, int appearance) {
    if (type == kZukanBit401Type) return 401;
    if (type == kZukanBit402Type) return 402;
    return appearance;
}

// The byte and mask of an encyclopedia bit, false when it lies outside the
// allocated bytes.
bool LocateZukanBit(int bit, uint8_t** byte, uint8_t* mask) {
    // 51 bytes hold 408 bits, which leaves room for bits 401 and 402. The bit < 0 test must come
    // before the unsigned cast.
    if (!gGameZukanBits.bits || bit < 0 || static_cast<uint32_t>(bit) >= gGameZukanBits.byteSize * 8u) return false;
    *byte = &gGameZukanBits.bits[bit / 8];
    *mask = static_cast<uint8_t>(1u << (bit % 8));
    return true;
}

}  // namespace

int ConditionTurnIndex(uint16_t bit) {
    int index = SingleBitIndex(bit);
    // COND_DYING 0x100 gives index 8, which fails the < 8 test, so it has no turn counter.
    return index >= 0 && index < kTimedConditionCount ? index : -1;
}

const char* ConditionName(uint16_t bit) {
    if (bit == COND_NORMAL) return "正常";
    int index = SingleBitIndex(bit);
    // COND_DEAD 0x200 is index 9, the last name; any bit above it gives null.
    return index >= 0 && index < static_cast<int>(sizeof kConditionNames / sizeof kConditionNames[0])
               ? kConditionNames[index]
               : nullptr;
}

const char* CreatureFamilyName(int family) {
    return family >= 0 && family < kCreatureFamilyCount ? kFamilyNames[family] : nullptr;
}

// The () value-initialises every record to zero; a count of 0 or less allocates an empty array.
void AllocCharaTemplates(CharaTemplate** out, int count) {
    *out = new CharaTemplate[count > 0 ? count : 0]();
}

int ReadCharaTemplates(CharaTemplate* buffer, int count, int first, std::string* why) {
    // Bad arguments return before the memset, so the buffer is left untouched in that case only.
    if (!buffer || count <= 0 || first < 0) return 0;
    const size_t size = static_cast<size_t>(count) * sizeof(CharaTemplate);
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(kCharaDatPath, &bytes, 64u << 20, why)) {
        ByteReader reader(bytes);
        // A failed read leaves the whole buffer zero.
        if (reader.Skip(static_cast<size_t>(first) * sizeof(CharaTemplate)) && reader.ReadBytes(buffer, size))
            return 1;
        // Reached only when the file was read but ends before the requested records.
        if (why)
            *why = std::to_string(bytes.size()) + " bytes, at least " +
                   std::to_string(static_cast<size_t>(first) * sizeof(CharaTemplate) + size) + " expected";
    }
    // Reached both on an unreadable file and on a short one, so the caller never sees a
    // half-filled buffer.
    std::memset(static_cast<void*>(buffer), 0, size);
    return 0;
}

int LoadCharaTemplates() {
    // Freeing first lets a reload replace the table without leaking the old one.
    FreeCharaTemplates();
    AllocCharaTemplates(&gCharaTemplates, kCharaTemplateCount);
    std::string why;
    if (ReadCharaTemplates(gCharaTemplates, kCharaTemplateCount, 0, &why)) return 1;
    ReportOnce("cannot read the character table " + ResolveGamePath(kCharaDatPath) + " (" + why +
               "); every character starts as zeros");
    return 0;
}

void FreeCharaTemplates() {
    delete[] gCharaTemplates;
    gCharaTemplates = nullptr;
}

const CharaTemplate* GetCharaTemplate(int type) {
    if (!gCharaTemplates || type < 0 || type >= kCharaTemplateCount) return &kZeroTemplate;
    return &gCharaTemplates[type];
}

const CharaTemplate* GetCharaTemplate(const CharaTemplate** out, int type) {
    const CharaTemplate* templ = GetCharaTemplate(type);
    if (out) *out = templ;
    return templ;
}

// The serial counter advances only on a fresh record. With keep set, only templ is overwritten.
int InitCharaFromTemplate(CharaRecord* rec, int type, int keep) {
    if (!keep) {
        std::memset(static_cast<void*>(rec), 0, sizeof *rec);
        rec->serial = static_cast<int32_t>(gCharaSerialCounter++);
    }
    rec->templ = *GetCharaTemplate(type);
    // The check runs after the copy, so zero templates and the keep path also get a name.
    if (rec->templ.name[0] == '\0') StoreCp932Field(rec->templ.name, sizeof rec->templ.name, kDefaultKindName);
    if (!keep) {
        // Needed because the memset made these slots 0, which would otherwise read as item 0.
        for (LeI32& slot : rec->equip) slot = kEmptySlot;
        for (LeI32& slot : rec->spellScroll) slot = kEmptySlot;
        for (LeI32& slot : rec->tools) slot = kEmptySlot;
    }
    return keep;
}

int IsCreatureFamily(const CharaRecord* rec, int family) { return rec->templ.family == family; }
int HasImmunityKind(const CharaRecord* rec, int kind) { return rec->templ.immunity == kind; }
int HasBattleTrait(const CharaRecord* rec, int trait) { return rec->templ.battleTrait == trait; }
int IsMoveKind(const CharaRecord* rec, int kind) { return rec->templ.moveKind == kind; }
int IsCharaAttr68(const CharaRecord* rec, int value) { return rec->templ.kinGroup == value; }
int TestCharaFlags(const CharaRecord* rec, int mask) { return rec->templ.flags & mask; }
int IsCharaType243(const CharaRecord* rec) { return rec->templ.type == 243; }
int IsCharaType244(const CharaRecord* rec) { return rec->templ.type == 244; }
int IsCharaType245(const CharaRecord* rec) { return rec->templ.type == 245; }
int IsCharaType246(const CharaRecord* rec) { return rec->templ.type == 246; }
int IsCharaType380(const CharaRecord* rec) { return rec->templ.type == 380; }
int IsCharaType381(const CharaRecord* rec) { return rec->templ.type == 381; }
int IsCharaType382(const CharaRecord* rec) { return rec->templ.type == 382; }

int IsUniqueCharaType(int type) {
    for (uint16_t unique : kUniqueCharaTypes)
        if (unique == type) return 1;
    return 0;
}

void MarkGameZukanSeen(int type, int appearance) {
    uint8_t* byte;
    uint8_t mask;
    if (LocateZukanBit(ZukanBit(type, appearance), &byte, &mask)) *byte |= mask;
}

int IsGameZukanSeen(int type, int appearance) {
    uint8_t* byte;
    uint8_t mask;
    return LocateZukanBit(ZukanBit(type, appearance), &byte, &mask) && (*byte & mask) ? 1 : 0;
}

int32_t GetEquipSlot(const CharaRecord* rec, int kind) {
    // No offset is subtracted because SLOT_WEAPON1 is 0, so kind indexes equip directly.
    if (kind < SLOT_WEAPON1 || kind >= SLOT_WEAPON1 + kEquipSlotCount) return kEmptySlot;
    return rec->equip[kind];
}

int32_t GetSpellScrollSlot(const CharaRecord* rec, int kind) {
    if (kind < SLOT_SPELL1 || kind >= SLOT_SPELL1 + kSpellScrollSlotCount) return kEmptySlot;
    int32_t value = rec->spellScroll[kind - SLOT_SPELL1];
    // A spell slot written from a 16-bit "none" also reads as empty.
    if (kind <= SLOT_SPELL3 && value == 0xFFFF) return kEmptySlot;
    return value;
}

int32_t GetToolSlot(const CharaRecord* rec, int kind) {
    if (kind < SLOT_TOOL1 || kind >= SLOT_TOOL1 + kToolSlotCount) return kEmptySlot;
    return rec->tools[kind - SLOT_TOOL1];
}
