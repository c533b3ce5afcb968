// The scenario file: one adventure's title, texts, preset characters, the
// kingdoms of its four worlds and its own event lines.
//
// `ReadScenario` reads "data\SinaNN.dat" (NN the scenario number, two
// digits) whole into gScenario at the start of a new game; the world
// generator, the prologue, the scenario texts and the event slots read it
// from there. The game never writes a scenario file; the data generator
// writes the sample scenarios with `EncodeScenario` from these same
// definitions.
//
// File format. Fields follow each other with no gaps; integers are
// little-endian (int = 4 bytes signed, u16 = 2 bytes, byte = 1 byte).
//
//   offset 0   21 bytes   title, Shift-JIS, NUL-terminated within the field
//   21         byte       hero gender the scenario is written for (0 male,
//                         1 female): the new-game setup lists a scenario
//                         only to players of that gender; copied into the
//                         world plan
//   22         byte       prologue value (first int of the prologue file)
//   23         u32 L      intro length, then L bytes of intro text (the
//                         closing part of every prologue)
//   then       7 bytes    header bytes, kept
//              byte T     scenario text count, then T times:
//                         int N, N bytes of text
//              3 bytes    kept
//              468 bytes  13 roster presets of 36 bytes (SinaRosterPreset)
//              4 places   one per world (below)
//              3 ints     event block head; the first is the loaded mark of
//                         the event copy (the samples write 1)
//              9 lists    event lines 0-8 (below)
//              byte X     evidence count (at most 16), then X names of 24
//                         bytes (Shift-JIS, NUL-terminated)
//              7 bytes    kept
//
// A file with bytes after its end is refused.
//
// Place (one world's kingdom):
//   +0  15 bytes kingdom name      may hold one of the marks ①-④, which the
//   +15 19 bytes second name       build replaces by a random name (⑤-⑧ in
//                                  the second name)
//   +34 int      size-group flag   worlds split into two sets by this being
//                                  0 or not; each set takes the largest map
//                                  of its members (worlds joined by an edge
//                                  link, kinds 1-3, must share a size)
//   +38 int      name flag         nonzero: the world's last dungeon is
//                                  named after a character
//   +42 3 x {byte partner, byte link kind 0-5}; the partners are fixed by
//                                  the build, the kinds join the worlds
//   +48 byte     special kind      0 ordinary world; 1 a special area in the
//                                  sea or an inland lake; 2 and up a hidden
//                                  land in the mountains
//   +49 byte     special site      (signed) -1 none; 0 the area alone; 1 a
//                                  town in it; 2 a dungeon; 3 both
//   +50 byte M   group count 3-5 (also the map size: 3 -> 40, 4 -> 60,
//                5 -> 80 cells), then M groups; then 5 bytes kept
//
// Group (one place group of the world, numbered 1-M):
//   byte         group level 1-23 (the place level of its towns, dungeons
//                and overland regions)
//   32 bytes     encounter table file under Data\, NUL-terminated
//   byte A       dungeon count 0-3
//   byte B       town definition count 0-1 (every group has one town but
//                world 3's last; B = 1 only chooses its kind)
//   A dungeons, B town definitions, 5 bytes kept
//
// Dungeon definition (list A):
//   byte kind        0 labyrinth, 1 ruins, 2 tower, 3 and 4 caves (any other
//                    value: no fixed kind)
//   byte time mode   2: the clock stops inside
//   byte floor size  20-80 cells a side
//   byte floor count 3 or more (the route needs a middle floor)
//   byte in-town     1: entered from the town named by the next byte
//   byte town place  the place number (world x 5 + group, 1-20) of that town
//   int  value       1 flags the dungeon's last floors as reserved for the
//                    dungeon builder's labyrinth (one dungeon of the
//                    first sample)
//   byte P, P x 8 bytes of per-floor data, 3 bytes kept; the first five
//                    entries are items laid at the dungeon's bottom:
//                    {byte present, byte is-item (1 item.dat, else
//                    Weapon.dat), u16 number, 4 bytes kept}
//
// Town definition (list B):
//   int  kind        1 the fairy town, 0 an ordinary town
//   byte Q, Q x 8 bytes, 9 bytes kept: the first ten entries are items
//                    of the town, laid out as the dungeon's
//
// Event line (list k runs in event slot k; slot 8's leads to the ending):
//   int E, then E events:
//   u16 start chance (per mille), byte, int, u16, byte S (steps, at most 32),
//   int, S steps, 6 bytes
// Step:
//   byte; u16 world number 1-4; u16 area number 1-5; byte location kind;
//   byte dungeon number; byte occurrence code; byte condition kind;
//   int condition value; byte deadline days; byte timed flag; byte effect
//   kind; u16 member mask; 5 actor entries {byte kind, u16 a, u16 b, byte
//   extra}; byte second-script flag; int N1; int N2; N1 bytes of script 1;
//   N2 bytes of script 2; 7 bytes kept. Scripts are the event script
//   language; the lengths alone decide which bytes follow.
//
// In memory every text and script is a std::string holding exactly its
// stored bytes (and so one terminating NUL behind them).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/codec.h"

inline constexpr int kScenarioTitleSize = 21;
// The hero gender byte of a scenario written for a heroine (0: for a hero).
inline constexpr uint8_t kScenarioForHeroine = 1;
inline constexpr int kScenarioRosterPresetCount = 13;
inline constexpr int kScenarioPlaceCount = 4;
inline constexpr int kScenarioEventListCount = 9;
inline constexpr int kScenarioMinGroups = 3;
inline constexpr int kScenarioMaxGroups = 5;
inline constexpr int kScenarioMaxGroupDungeons = 3;
inline constexpr int kScenarioMaxGroupTowns = 1;
inline constexpr int kScenarioMaxDungeons = 40;
inline constexpr int kScenarioMinFloors = 3;
inline constexpr int kScenarioMinFloorSize = 20;
inline constexpr int kScenarioMaxFloorSize = 80;
inline constexpr int kScenarioMaxSteps = 32;
inline constexpr int kScenarioMaxEvidence = 16;
inline constexpr int kKingdomNameFieldSize = 15;
inline constexpr int kKingdomSecondNameFieldSize = 19;
inline constexpr int kEncounterFileNameSize = 32;
inline constexpr int kEvidenceNameSize = 24;
inline constexpr int kFloorDataSize = 8;

struct SinaRosterPreset {
    LeU16 type;            // character template
    uint8_t nameGiven;     // 1: the name below is the character's
    uint8_t unused3[3];
    char name[21];
    uint8_t secondCode;
    uint8_t unused28[3];
    uint8_t placement;     // placement code of the new-game roster
    uint8_t unused32[4];
};
VM5_CHECK_RECORD(SinaRosterPreset, 36);
VM5_CHECK_OFFSET(SinaRosterPreset, name, 6);
VM5_CHECK_OFFSET(SinaRosterPreset, secondCode, 27);
VM5_CHECK_OFFSET(SinaRosterPreset, placement, 31);

struct SinaDungeonDef {
    uint8_t kind = 0;
    uint8_t timeMode = 0;
    uint8_t floorSize = 40;
    uint8_t floorCount = 3;
    uint8_t inTown = 0;
    uint8_t townPlace = 0;
    int32_t value = 0;
    std::vector<std::array<uint8_t, kFloorDataSize>> floors;
    uint8_t tail[3] = {};
};

struct SinaTownDef {
    int32_t kind = 0;
    std::vector<std::array<uint8_t, kFloorDataSize>> entries;
    uint8_t tail[9] = {};
};

struct SinaPlaceMember {
    uint8_t level = 1;
    char encounterFile[kEncounterFileNameSize] = {};
    std::vector<SinaDungeonDef> dungeons;  // list A
    std::vector<SinaTownDef> towns;        // list B
    uint8_t tail[5] = {};
};

// The fixed head of a place, as the file holds it.
struct SinaPlaceHead {
    char name[kKingdomNameFieldSize];
    char secondName[kKingdomSecondNameFieldSize];
    LeI32 sizeGroupFlag;
    LeI32 namesCharacterFlag;
    uint8_t links[6];  // partner, kind; three times
    uint8_t specialKind;
    int8_t specialSite;
};
VM5_CHECK_RECORD(SinaPlaceHead, 50);
VM5_CHECK_OFFSET(SinaPlaceHead, sizeGroupFlag, 34);
VM5_CHECK_OFFSET(SinaPlaceHead, namesCharacterFlag, 38);
VM5_CHECK_OFFSET(SinaPlaceHead, links, 42);
VM5_CHECK_OFFSET(SinaPlaceHead, specialKind, 48);

struct SinaPlace {
    SinaPlaceHead head{};
    std::vector<SinaPlaceMember> members;  // the place groups, 3-5
    uint8_t tail[5] = {};
};

struct SinaActorEntry {
    uint8_t kind;
    LeU16 a;
    LeU16 b;
    uint8_t extra;
};
VM5_CHECK_RECORD(SinaActorEntry, 6);

// The fixed fields of a step, as the file holds them before its lengths.
struct SinaStepFields {
    uint8_t first;
    LeU16 worldNumber;
    LeU16 areaNumber;
    uint8_t locationKind;
    uint8_t dungeonNumber;
    uint8_t occurrence;
    uint8_t conditionKind;
    LeI32 conditionValue;
    uint8_t deadlineDays;
    uint8_t timedFlag;
    uint8_t effectKind;
    LeU16 memberMask;
    SinaActorEntry actors[5];
    uint8_t secondScript;
};
VM5_CHECK_RECORD(SinaStepFields, 49);
VM5_CHECK_OFFSET(SinaStepFields, conditionValue, 9);
VM5_CHECK_OFFSET(SinaStepFields, actors, 18);

struct SinaEventEntry {
    SinaStepFields fields{};
    std::string script1;
    std::string script2;
    uint8_t tail[7] = {};
};

struct SinaGroup {
    uint16_t startChance = 0;  // per mille
    uint8_t byte2 = 0;
    int32_t int3 = 0;
    uint16_t u16At7 = 0;
    int32_t intAfterCount = 0;
    std::vector<SinaEventEntry> steps;
    uint8_t tail[6] = {};
};

struct SinaEvidence {
    char name[kEvidenceNameSize];
};
VM5_CHECK_RECORD(SinaEvidence, 24);

// The event block; gScenarioSummary is the copy the event slots run from and
// the save keeps. ints[0] is the copy's loaded mark.
struct ScenarioEvents {
    int32_t ints[3] = {};
    std::vector<SinaGroup> lists[kScenarioEventListCount];
    std::vector<SinaEvidence> evidence;
    uint8_t tail[7] = {};
};

struct Scenario {
    char title[kScenarioTitleSize] = {};
    uint8_t heroGender = 0;
    uint8_t prologueValue = 0;
    std::string intro;
    uint8_t header[7] = {};
    std::vector<std::string> texts;
    uint8_t afterTexts[3] = {};
    SinaRosterPreset roster[kScenarioRosterPresetCount] = {};
    SinaPlace places[kScenarioPlaceCount];
    ScenarioEvents events;
};

extern Scenario gScenario;
extern ScenarioEvents gScenarioSummary;

// The file name of scenario `number`: "data\Sina%02d.dat".
std::string ScenarioFileName(int number);

// Parses a whole scenario file into *out. 1 on success; 0 with a one-line
// reason (what is wrong and where) when a length or count cannot be right,
// the bytes end early or run on past the end, or the scenario breaks what
// the world build relies on (see ValidateScenario).
int ParseScenario(std::span<const uint8_t> bytes, Scenario* out, std::string* reason);

// What the world build relies on: 3-5 groups per world, at most 3 dungeons
// and one town definition per group, at most 40 dungeons in all, at least 3
// floors and a floor size of 20-80 per dungeon, maps of one size for worlds
// joined at their borders, at most 32 steps per event, at most 16 evidence
// names. 1 when all hold, else 0 with the reason.
int ValidateScenario(const Scenario& scenario, std::string* reason);

// The event tables alone (ints, the nine lines, the evidence names and the
// trailing bytes), in the layout of the scenario file's event block; save
// slots carry the summary copy this way.
void WriteScenarioEvents(ByteWriter* out, const ScenarioEvents& events);
// Reads exactly that layout (no byte may follow) and checks it as
// ValidateScenario checks the events: 1 on success, else 0 with the reason
// and *out untouched.
int ParseScenarioEvents(std::span<const uint8_t> bytes, ScenarioEvents* out, std::string* reason);
int ValidateEvents(const ScenarioEvents& events, std::string* reason);

// The file image of a scenario (the data generator's writer).
std::vector<uint8_t> EncodeScenario(const Scenario& scenario);

// Reads scenario `number` into gScenario and, on success, copies its event
// block into gScenarioSummary. 1 on success; 0 when the file is missing,
// damaged or invalid: gScenario is then empty, the summary is left as it
// was, and ScenarioError() says why ("vm5: " is the caller's to add).
int ReadScenario(int number);
const std::string& ScenarioError();

// Empties gScenario and the summary copy, whose event tables it shared (the
// new-game set-up calls it after the first save; a load fills the copy
// again from the save).
void FreeScenario();
