/*
 * Turns the loaded scenario into the kingdom records, the per-world block inside the game record,
 * the scenario block, the world plan and a 2-D layout grid. BuildKingdomRecords fills these in
 * fixed steps, and every random choice takes from the one Rand stream. The number and order of
 * draws therefore fixes the whole result: one draw per world for the pocket flag, the rename
 * names, the special-area choices and the layout placements. The helpers copy scenario definitions
 * into fixed-size records and cut lists to their capacity. WriteScenarioBlock and
 * ReadScenarioBlock move the scenario block to and from a byte stream.
 */
#include "worldgen/kingdoms.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "gamedata/game_record.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "ui/text_marks.h"
#include "worldgen/katakana_names.h"

ScenarioBlock gScenarioBlock;
// A cell holds 0 when free, or the 1-based number of the world placed there.
int gLayoutGrid[kLayoutGrid][kLayoutGrid];

// The per-world block is viewed directly in gGame.perWorldBlock's raw bytes, so the two sizes must
// match exactly.
static_assert(sizeof(PerWorldBlock) == kPerWorldBlockSize);

namespace {

// These lengths are in full-width characters: 7 gives a 14-byte katakana name.
constexpr int kKingdomRandomNameLength = 7;
constexpr int kCapitalRandomNameLength = 9;
constexpr int kLayoutCentre = 3;
constexpr int kPlanValue24 = 24;

// The marks ①-④ and ⑤-⑧.
const char* const kKingdomMarks[4] = {"①", "②", "③", "④"};
const char* const kCapitalMarks[4] = {"⑤", "⑥", "⑦", "⑧"};

// Scenario dungeon kinds to the generator's: 2 is the tower (4) and 4 a cave.
int MapDungeonKind(int code) {
    // Any code outside 0-4 maps to 255.
    switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    default: return 255;
    }
}

// 0 to 3 groups give 40, 4 gives 60, and 5 or more give 80.
int MapSizeOfGroups(int groups) { return groups >= 5 ? 80 : groups == 4 ? 60 : 40; }

// Only the low byte is kept, but a nonzero value whose low byte is 0, such as 256, becomes 1, so a
// set flag stays set. 0x1234 gives 0x34.
uint8_t FlagByte(int32_t v) {
    if (v == 0) return 0;
    const uint8_t low = static_cast<uint8_t>(v & 0xFF);
    return low ? low : 1;
}

void CopyKingdomDungeon(const SinaDungeonDef& from, KingdomDungeonDef* to) {
    // Zeroing first leaves every floor entry past the copied ones at zero.
    std::memset(to, 0, sizeof *to);
    to->kind = from.kind;
    to->timeMode = from.timeMode;
    to->floorSize = from.floorSize;
    to->floorCount = from.floorCount;
    to->inTown = from.inTown;
    to->townPlace = from.townPlace;
    to->value = from.value;
    // Floors beyond the record's capacity are dropped, and floorEntryCount records how many were
    // kept.
    const size_t kept = std::min(from.floors.size(), std::size(to->floorEntries));
    to->floorEntryCount = static_cast<uint8_t>(kept);
    for (size_t i = 0; i < kept; ++i) std::memcpy(&to->floorEntries[i], from.floors[i].data(), kFloorDataSize);
    std::memcpy(to->tail, from.tail, sizeof to->tail);
}

void CopyKingdomTown(const SinaTownDef& from, KingdomTownDef* to) {
    std::memset(to, 0, sizeof *to);
    // Any kind other than 1 is stored as 0.
    to->kind = from.kind == 1 ? 1 : 0;
    const size_t kept = std::min(from.entries.size(), std::size(to->entries));
    for (size_t i = 0; i < kept; ++i) std::memcpy(&to->entries[i], from.entries[i].data(), kFloorDataSize);
}

void BuildDefinition(const KingdomDungeonDef& from, int placeNumber, DungeonDefinition* to) {
    std::memset(to, 0, sizeof *to);
    to->kind = MapDungeonKind(from.kind);
    to->timeMode = from.timeMode;
    to->floorSize = from.floorSize;
    to->floorCount = from.floorCount;
    to->value = from.value;
    to->placeNumber = placeNumber;
    to->inTown = from.inTown;
    to->townPlace = from.townPlace;
    // Only the first 4 bytes of each floor entry are kept, packed at 4 * f: entry 2 fills bytes 8
    // to 11.
    for (int f = 0; f < from.floorEntryCount; ++f) std::memcpy(to->floorData + 4 * f, &from.floorEntries[f], 4);
}

// Replaces the first of the four marks found in the field by the random name
// of the same number; the result is cut to the field on a character boundary.
void RenameMarked(char* field, const char* const marks[4], const std::string names[4]) {
    const std::string_view text = Cp932FieldText(field, kKingdomNameSize);
    for (int m = 0; m < 4; ++m) {
        const std::string_view mark = marks[m];
        bool found = false;
        // The search steps two bytes at a time, so a mark matches only at an even offset from the
        // field's start.
        for (size_t i = 0; i + 1 < text.size() && !found; i += 2) found = text.substr(i, mark.size()) == mark;
        if (!found) continue;
        // text views the field itself, so the heap copy has to exist before StoreCp932Field
        // overwrites that field.
        char* heap = NewHeapText(text);
        ReplaceMarkInText(text.size(), &heap, marks[m], names[m].c_str());
        StoreCp932Field(field, kKingdomNameSize, heap);
        delete[] heap;
        return;
    }
}

// d is the direction in which world t lies from world w: 0 above, 1 below, 2 left, 3 right. Each
// side stores its partner 1-based under the facing link slot. For kinds 2 and 3, w's slot must not
// already carry a mark. If it does, nothing is linked at all; otherwise w gets the origin mark and
// t the arrival mark.
void LinkWorlds(int d, int kind, int flag, int t, int w) {
    static constexpr int kSlots[4][2] = {
        {LINK_NORTH, LINK_SOUTH}, {LINK_SOUTH, LINK_NORTH}, {LINK_WEST, LINK_EAST}, {LINK_EAST, LINK_WEST}};
    WorldLink& mine = gWorldPlan.worlds[w].links[kSlots[d][0]];
    WorldLink& theirs = gWorldPlan.worlds[t].links[kSlots[d][1]];
    if (kind == 2 || kind == 3) {
        if (mine.originMark || mine.arrivalMark) return;
        mine.originMark = 1;
        theirs.arrivalMark = 1;
    }
    mine.partner = t + 1;
    mine.flag = flag;
    mine.kind = kind;
    theirs.partner = w + 1;
    theirs.flag = flag;
    theirs.kind = kind;
}

// Places world t beside world w in a direction drawn until one is free.
void PlaceWorldBeside(int w, int t, int kind) {
    const int col = gWorldPlan.worlds[w].gridColumn;
    const int row = gWorldPlan.worlds[w].gridRow;
    static constexpr int kMoves[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // above, below, left, right
    auto free = [&](int d) {
        // A side is free when it lies inside the grid and no world is placed there.
        const int c = col + kMoves[d][0], r = row + kMoves[d][1];
        return c >= 0 && c < kLayoutGrid && r >= 0 && r < kLayoutGrid && gLayoutGrid[r][c] == 0;
    };
    // A world whose four sides are all taken or off the grid gets no partner
    // beside it (the draw would never end); otherwise the draws are as ever.
    if (!free(0) && !free(1) && !free(2) && !free(3)) return;
    int d;
    do {
        d = Rand() % 4;
    } while (!free(d));
    const int c = col + kMoves[d][0], r = row + kMoves[d][1];
    // t + 1 is stored, so world 0 shows as 1 and a free cell stays 0.
    gLayoutGrid[r][c] = t + 1;
    gWorldPlan.worlds[t].gridColumn = c;
    gWorldPlan.worlds[t].gridRow = r;
    // The link flag is the placing world's size-group flag, and it is stored on both sides.
    LinkWorlds(d, kind, gKingdoms[w].sizeGroupFlag, t, w);
}

}  // namespace

// std::launder is needed because the block is reached through a pointer into the game record's
// byte array.
PerWorldBlock& GamePerWorld() { return *std::launder(reinterpret_cast<PerWorldBlock*>(gGame.perWorldBlock)); }

// The index is clamped, so -1 gives world 0 and any index past the end gives the last world.
PerWorldEntry& PerWorld(int w) { return GamePerWorld().worlds[std::clamp(w, 0, kWorldCount - 1)]; }

void ClearKingdomRecords() {
    std::memset(&gScenarioBlock, 0, sizeof gScenarioBlock);
    std::memset(gGame.perWorldBlock, 0, sizeof gGame.perWorldBlock);
    std::memset(gLayoutGrid, 0, sizeof gLayoutGrid);
}

void RenameMarkedKingdoms() {
    std::string names[4];
    // Four names are drawn even when no kingdom holds a mark, so these draws always take the same
    // share of the stream. ② in any kingdom gets the same name.
    for (std::string& name : names) name = MakeRandomKatakanaName(KATAKANA_MODE_PERSON, kKingdomRandomNameLength);
    for (int w = 0; w < kWorldCount; ++w) RenameMarked(gKingdoms[w].name, kKingdomMarks, names);
}

void RenameMarkedCapitals() {
    std::string names[4];
    for (std::string& name : names) name = MakeRandomKatakanaName(KATAKANA_MODE_PERSON, kCapitalRandomNameLength);
    for (int w = 0; w < kWorldCount; ++w) RenameMarked(gKingdoms[w].secondName, kCapitalMarks, names);
}

void BuildKingdomRecords(int /*difficulty*/) {
    const Scenario& s = gScenario;
    // 1. The plan, the title copies and the preset characters.
    ClearKingdomRecords();
    // The plan is cleared separately, because ClearKingdomRecords does not touch it.
    std::memset(&gWorldPlan, 0, sizeof gWorldPlan);
    std::memcpy(gWorldPlan.title, s.title, sizeof gWorldPlan.title);
    gWorldPlan.scenarioByte = s.heroGender;
    std::memcpy(gScenarioBlock.title, s.title, sizeof gScenarioBlock.title);
    for (int i = 0; i < kScenarioRosterPresetCount; ++i) {
        const SinaRosterPreset& p = s.roster[i];
        ScenarioCharacter& c = gScenarioBlock.characters[i];
        c.type = p.type;
        c.nameGiven = p.nameGiven;
        StoreCp932Field(c.name, sizeof c.name, Cp932FieldText(p.name, sizeof p.name));
        c.placement = p.placement;
        c.secondCode = p.secondCode;
    }

    // 2. Map sizes: the largest of each size group.
    int setSize[2] = {0, 0};
    for (const SinaPlace& place : s.places) {
        const int set = place.head.sizeGroupFlag != 0;
        // Each size group takes the largest map size of all its places. Groups of 3 and 5 members
        // in the same group both give 80.
        setSize[set] = std::max(setSize[set], MapSizeOfGroups(static_cast<int>(place.members.size())));
    }

    // 3. The kingdom records.
    for (int w = 0; w < kWorldCount; ++w) {
        const SinaPlace& place = s.places[w];
        KingdomRecord& k = gKingdoms[w];
        StoreCp932Field(k.name, sizeof k.name, Cp932FieldText(place.head.name, kKingdomNameFieldSize));
        StoreCp932Field(k.secondName, sizeof k.secondName,
                        Cp932FieldText(place.head.secondName, kKingdomSecondNameFieldSize));
        k.sizeGroupFlag = FlagByte(place.head.sizeGroupFlag);
        k.mapSize = setSize[place.head.sizeGroupFlag != 0];
        k.namesCharacterFlag = FlagByte(place.head.namesCharacterFlag);
        // The three link slots list the other worlds in order, skipping w itself. For w = 1 the
        // partners are worlds 0, 2 and 3, stored as 1, 3 and 4. Each kind comes from the odd
        // entries of the place head's links.
        for (int e = 0, partner = 0; e < 3; ++e, ++partner) {
            if (partner == w) ++partner;
            k.links[e].partner = static_cast<uint8_t>(partner + 1);
            k.links[e].kind = place.head.links[2 * e + 1];
        }
        k.specialKind = place.head.specialKind;
        k.specialSite = place.head.specialSite;
        k.groupCount = static_cast<uint8_t>(std::min<size_t>(place.members.size(), kMaxGroups));
        // One draw per world, made before any name is drawn.
        k.pocketFlag = Rand() % 2;
        for (int g = 0; g < k.groupCount; ++g) {
            const SinaPlaceMember& m = place.members[g];
            KingdomGroup& group = k.groups[g];
            group.dungeonCount = static_cast<uint8_t>(std::min<size_t>(m.dungeons.size(), kGroupDungeons));
            group.level = m.level;
            std::memcpy(group.encounterFile, m.encounterFile, sizeof group.encounterFile);
            // The last byte is forced to NUL so the copied file name is always terminated.
            group.encounterFile[kEncounterFileNameSize - 1] = '\0';
            for (int d = 0; d < group.dungeonCount; ++d) CopyKingdomDungeon(m.dungeons[d], &group.dungeons[d]);
            // Only the first town of a group is kept.
            if (!m.towns.empty()) CopyKingdomTown(m.towns[0], &group.town);
        }
    }

    // 4. Random names for the marks.
    RenameMarkedKingdoms();
    RenameMarkedCapitals();

    // 5. The per-world block.
    PerWorldBlock& block = GamePerWorld();
    block.worldCount = kWorldCount;
    for (int w = 0; w < kWorldCount; ++w) {
        const KingdomRecord& k = gKingdoms[w];
        PerWorldEntry& e = block.worlds[w];
        e.mapSize = static_cast<uint8_t>(static_cast<int>(k.mapSize));
        e.sizeGroupFlag = k.sizeGroupFlag;
        for (int i = 0; i < 3; ++i) {
            e.links[i].partner = k.links[i].partner;
            e.links[i].kind = k.links[i].kind;
        }
        e.groupCount = k.groupCount;
        e.isSpecial = k.specialKind > 0 ? 1 : 0;
        e.specialAreaType = kNoSpecialArea;
        e.specialSite = static_cast<uint8_t>(k.specialSite);
        e.storyFlagToSet = kNoStoryFlag;
        // A negative site means the world has none. The site is still narrowed into the byte
        // field.
        e.hasSpecialSite = k.specialSite >= 0 ? 1 : 0;
        e.specialKind = k.specialKind;
        e.pocketFlag = k.pocketFlag;
        e.groupCountInt = k.groupCount;
        e.namesCharacterFlag = k.namesCharacterFlag;
        for (int g = 0; g < k.groupCount; ++g) {
            const KingdomGroup& kg = k.groups[g];
            PlaceGroup& pg = e.groups[g];
            // Five place numbers are set aside per world: world 1, group 2 gets 8.
            pg.placeNumber = static_cast<uint8_t>(w * 5 + g + 1);
            pg.level = static_cast<uint8_t>(static_cast<int>(kg.level));
            // The last group of the last world gets no town.
            pg.townCount = (w == kWorldCount - 1 && g == k.groupCount - 1) ? 0 : 1;
            pg.townKind = kg.town.kind == 1 ? TOWN_FAIRY : 0;
            // The first group of world 0 is the capital, whatever its town kind.
            if (w == 0 && g == 0) pg.townKind = TOWN_CAPITAL;
            pg.dungeonCount = kg.dungeonCount;
            for (int d = 0; d < kg.dungeonCount; ++d) BuildDefinition(kg.dungeons[d], pg.placeNumber, &pg.dungeons[d]);
        }
    }

    // 6. Special worlds: the kind of area and the story flag the world sets.
    for (int w = 0; w < kWorldCount; ++w) {
        PerWorldEntry& e = block.worlds[w];
        if (!e.hasSpecialSite) continue;
        e.specialAreaType = kNoSpecialArea;
        e.storyFlagToSet = kNoStoryFlag;
        // Kind 1 takes two draws: an area type of 0 or 1, and one of three story flags. Any other
        // kind uses area type 2 and takes a draw only when the last group has three dungeons.
        if (e.specialKind == 1) {
            e.specialAreaType = static_cast<uint8_t>(Rand() % 2);
            static constexpr uint8_t kFlags[3] = {54, 55, 57};
            e.storyFlagToSet = kFlags[Rand() % 3];
        } else {
            e.specialAreaType = 2;
            // With no groups, groups[0] is used, so the index never goes below 0.
            const PlaceGroup& last = e.groups[std::max(0, e.groupCount - 1)];
            e.storyFlagToSet = last.dungeonCount == 3 ? (Rand() % 2 ? 58 : 56) : 52;
        }
    }

    // 7. The world plan.
    gWorldPlan.worldCount = kWorldCount;
    gWorldPlan.world0SizeGroupFlag = gKingdoms[0].sizeGroupFlag;
    gWorldPlan.inTownDungeon = -1;
    gWorldPlan.value24 = kPlanValue24;
    int lastNormalSize = -1;
    for (int w = 0; w < kWorldCount; ++w)
        if (gKingdoms[w].sizeGroupFlag == 0) lastNormalSize = w;
    // Zero when no world has a size-group flag of 0. Flags of {0, 0, 1, 1} give 2.
    gWorldPlan.specialDungeonWorld = static_cast<uint8_t>(1 + lastNormalSize);
    int townRow = 0, dungeonCopy = 0;
    for (int w = 0; w < kWorldCount; ++w) {
        const PerWorldEntry& e = block.worlds[w];
        int dungeons = 0, towns = 0;
        for (int g = 0; g < e.groupCount; ++g) {
            const PlaceGroup& pg = e.groups[g];
            dungeons += pg.dungeonCount;
            towns += pg.townCount;
            // Town rows and dungeon copies run on across worlds and stop at the plan's capacity.
            // The per-world counts still include every place.
            for (int t = 0; t < pg.townCount && townRow < kPlanTownRows; ++t, ++townRow) {
                gWorldPlan.townPlan[townRow].kind = pg.townKind;
                gWorldPlan.townPlan[townRow].placeNumber = pg.placeNumber;
            }
            for (int d = 0; d < pg.dungeonCount && dungeonCopy < kPlanDungeonCopies; ++d, ++dungeonCopy) {
                DungeonDefinition& copy = gWorldPlan.dungeonCopies[dungeonCopy];
                copy = pg.dungeons[d];
                // The plan's dungeon copies carry no place number.
                copy.placeNumber = 0;
            }
        }
        gWorldPlan.worlds[w].dungeonCount = dungeons;
        gWorldPlan.worlds[w].townCount = towns;
        SetPlanMapSize(w, e.mapSize);
    }
    gWorldPlan.worlds[0].gridColumn = kLayoutCentre;
    gWorldPlan.worlds[0].gridRow = kLayoutCentre;
    gScenarioBlock.worldCount = kWorldCount;
    gScenarioBlock.specialDungeonWorld = gWorldPlan.specialDungeonWorld;

    // 8. The layout: each pair of linked worlds once, in world order.
    gLayoutGrid[kLayoutCentre][kLayoutCentre] = 1;
    // A pair is marked in both directions, so a link listed by both worlds is placed only from the
    // lower-numbered world.
    bool handled[kWorldCount][kWorldCount] = {};
    for (int w = 0; w < kWorldCount; ++w)
        for (int e = 0; e < 3; ++e) {
            const int t = gKingdoms[w].links[e].partner - 1;
            const int kind = gKingdoms[w].links[e].kind;
            // Partners outside 0..kWorldCount-1, kinds outside 1-5 and pairs already placed are
            // skipped.
            if (t < 0 || t >= kWorldCount || kind < 1 || kind > 5 || handled[w][t]) continue;
            PlaceWorldBeside(w, t, kind);
            handled[w][t] = handled[t][w] = true;
        }
}

void WriteScenarioBlock(ByteWriter* out) { out->WriteRecord(gScenarioBlock); }

int ReadScenarioBlock(ByteReader* in) {
    // The block is read into a local copy, so a failed read leaves gScenarioBlock as it was.
    ScenarioBlock block;
    if (!in->ReadRecord(&block)) return 0;
    gScenarioBlock = block;
    return 1;
}
