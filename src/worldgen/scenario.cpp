/*
 * Reads a scenario file into gScenario, checks its counts and limits, and encodes a scenario back
 * to bytes in the same field order. Parser wraps a ByteReader: the first failure records a message
 * with its byte offset, and after that every read yields zero. The parse functions therefore keep
 * reading, and consult Failed only to end loops. Each count read from the file must pass CountFits
 * against a minimum record size before any vector is resized. A file is accepted only when every
 * byte is consumed and ValidateScenario passes. The encoder mirrors the parse order field for
 * field, so the two must change together.
 */
#include "worldgen/scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/file_io.h"

Scenario gScenario;
ScenarioEvents gScenarioSummary;

namespace {

// Message of the last failed ReadScenario. It is cleared on success.
std::string gScenarioError;

// A scenario is a few hundred kilobytes at most; anything near this is not one.
constexpr size_t kMaxScenarioFileSize = 16u << 20;

// The smallest file image of the variable records, to refuse a count that
// the bytes left cannot hold before anything is allocated for it.
constexpr size_t kMinMemberBytes = 1 + kEncounterFileNameSize + 2 + 5;
constexpr size_t kMinDungeonBytes = 6 + 4 + 1 + 3;
constexpr size_t kMinTownBytes = 4 + 1 + 9;
constexpr size_t kMinGroupBytes = 2 + 1 + 4 + 2 + 1 + 4 + 6;
constexpr size_t kMinStepBytes = sizeof(SinaStepFields) + 4 + 4 + 7;

// Keeps the first error only. After it, reads return zero and byte reads zero their output, so
// parsing can continue without checks and stop once at the end.
class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : in_(bytes) {}

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    size_t Position() const { return in_.Position(); }
    size_t Remaining() const { return in_.Remaining(); }

    void Fail(const std::string& what) {
        // Later failures are dropped, so the message and offset point at the first cause.
        if (error_.empty()) error_ = what + " (at byte " + std::to_string(in_.Position()) + ")";
    }

    uint8_t U8(const char* what) { return Checked(in_.ReadU8(), what); }
    uint16_t U16(const char* what) { return Checked(in_.ReadU16(), what); }
    int32_t I32(const char* what) { return Checked(in_.ReadI32(), what); }
    void Bytes(void* out, size_t n, const char* what) {
        // The output is zeroed so a record read after a failure holds no stale bytes.
        if (Failed()) {
            std::memset(out, 0, n);
            return;
        }
        if (!in_.ReadBytes(out, n)) Fail(std::string(what) + ": the file ends early");
    }
    template <typename T>
    void Record(T* out, const char* what) {
        Bytes(out, sizeof(T), what);
    }

    // A text of `length` bytes; the length must fit in what is left.
    std::string Text(int64_t length, const std::string& what) {
        if (Failed()) return {};
        if (length < 0) {
            Fail(what + ": negative length " + std::to_string(length));
            return {};
        }
        // For example, a length of 10 with 4 bytes left fails here without allocating.
        if (static_cast<uint64_t>(length) > in_.Remaining()) {
            Fail(what + ": length " + std::to_string(length) + " runs past the end of the file");
            return {};
        }
        std::string text(static_cast<size_t>(length), '\0');
        // The read cannot come up short, because the length was checked against what is left.
        in_.ReadBytes(text.data(), text.size());
        return text;
    }

    // A count whose records need at least minBytes each in what is left.
    bool CountFits(int64_t count, size_t minBytes, const std::string& what) {
        if (Failed()) return false;
        if (count < 0) {
            Fail(what + ": negative count " + std::to_string(count));
            return false;
        }
        // The product is formed in 64 bits. For example, 200 town records at 14 bytes each need
        // 2800 bytes, so with 1000 left the count is refused.
        if (static_cast<uint64_t>(count) * minBytes > in_.Remaining()) {
            Fail(what + ": count " + std::to_string(count) + " is more than the file holds");
            return false;
        }
        return true;
    }

private:
    template <typename T>
    T Checked(T value, const char* what) {
        // After an earlier failure, the value read is discarded even if the reader is fine.
        if (Failed()) return T{};
        if (!in_.Ok()) {
            Fail(std::string(what) + ": the file ends early");
            return T{};
        }
        return value;
    }

    ByteReader in_;
    std::string error_;
};

std::string Where(const char* kind, size_t index) { return std::string(kind) + " " + std::to_string(index); }

void ParseFloorData(Parser& p, std::vector<std::array<uint8_t, kFloorDataSize>>* out, const std::string& what) {
    // A one-byte count, then that many fixed entries of kFloorDataSize bytes each.
    const uint8_t count = p.U8("entry count");
    if (!p.CountFits(count, kFloorDataSize, what)) return;
    out->resize(count);
    for (auto& entry : *out) p.Bytes(entry.data(), entry.size(), "entry");
}

void ParseMember(Parser& p, SinaPlaceMember* m, const std::string& where) {
    m->level = p.U8("group level");
    p.Bytes(m->encounterFile, sizeof m->encounterFile, "encounter file name");
    // Both counts come before any record, the dungeons' and then the towns', matching the order
    // the encoder writes them in.
    const uint8_t a = p.U8("dungeon count");
    const uint8_t b = p.U8("town count");
    if (!p.CountFits(a, kMinDungeonBytes, where + " dungeons")) return;
    m->dungeons.resize(a);
    // If a failure occurs mid-list, the loop stops and the remaining records keep their default
    // values.
    for (size_t i = 0; i < m->dungeons.size() && !p.Failed(); ++i) {
        SinaDungeonDef& d = m->dungeons[i];
        d.kind = p.U8("dungeon kind");
        d.timeMode = p.U8("time mode");
        d.floorSize = p.U8("floor size");
        d.floorCount = p.U8("floor count");
        d.inTown = p.U8("in-town flag");
        d.townPlace = p.U8("town place");
        d.value = p.I32("dungeon value");
        ParseFloorData(p, &d.floors, where + " " + Where("dungeon", i) + " floor data");
        p.Bytes(d.tail, sizeof d.tail, "dungeon");
    }
    if (!p.CountFits(b, kMinTownBytes, where + " towns")) return;
    m->towns.resize(b);
    for (size_t i = 0; i < m->towns.size() && !p.Failed(); ++i) {
        SinaTownDef& t = m->towns[i];
        t.kind = p.I32("town kind");
        ParseFloorData(p, &t.entries, where + " " + Where("town", i) + " entries");
        p.Bytes(t.tail, sizeof t.tail, "town");
    }
    p.Bytes(m->tail, sizeof m->tail, "group");
}

void ParsePlace(Parser& p, SinaPlace* place, size_t w) {
    p.Record(&place->head, "place");
    const uint8_t members = p.U8("group count");
    const std::string where = Where("world", w);
    if (!p.CountFits(members, kMinMemberBytes, where + " groups")) return;
    place->members.resize(members);
    for (size_t g = 0; g < place->members.size() && !p.Failed(); ++g)
        ParseMember(p, &place->members[g], where + " " + Where("group", g + 1));
    p.Bytes(place->tail, sizeof place->tail, "place");
}

void ParseStep(Parser& p, SinaEventEntry* step, const std::string& where) {
    p.Record(&step->fields, "step");
    // Both lengths precede both scripts. A negative length fails in Text.
    const int32_t n1 = p.I32("script length");
    const int32_t n2 = p.I32("script length");
    step->script1 = p.Text(n1, where + " script 1");
    step->script2 = p.Text(n2, where + " script 2");
    p.Bytes(step->tail, sizeof step->tail, "step");
}

void ParseEventList(Parser& p, std::vector<SinaGroup>* list, size_t k) {
    const int32_t count = p.I32("event count");
    const std::string where = Where("event line", k);
    if (!p.CountFits(count, kMinGroupBytes, where)) return;
    list->resize(static_cast<size_t>(count));
    for (size_t e = 0; e < list->size() && !p.Failed(); ++e) {
        SinaGroup& g = (*list)[e];
        g.startChance = p.U16("start chance");
        g.byte2 = p.U8("event");
        g.int3 = p.I32("event");
        g.u16At7 = p.U16("event");
        const uint8_t steps = p.U8("step count");
        g.intAfterCount = p.I32("event");
        const std::string event = where + " " + Where("event", e);
        if (!p.CountFits(steps, kMinStepBytes, event + " steps")) return;
        g.steps.resize(steps);
        for (size_t s = 0; s < g.steps.size() && !p.Failed(); ++s)
            ParseStep(p, &g.steps[s], event + " " + Where("step", s + 1));
        p.Bytes(g.tail, sizeof g.tail, "event");
    }
}

void ParseEventBlock(Parser& p, ScenarioEvents* events) {
    // The fixed integers come first, then each event line, then the evidence names and trailing
    // bytes.
    for (int32_t& v : events->ints) v = p.I32("event block");
    for (size_t k = 0; k < kScenarioEventListCount && !p.Failed(); ++k) ParseEventList(p, &events->lists[k], k);
    const uint8_t evidence = p.U8("evidence count");
    if (p.CountFits(evidence, sizeof(SinaEvidence), "evidence names")) {
        events->evidence.resize(evidence);
        // The evidence records are read in one block straight into the vector's storage, as raw
        // bytes in the same form the encoder writes them.
        p.Bytes(events->evidence.data(), evidence * sizeof(SinaEvidence), "evidence names");
    }
    p.Bytes(events->tail, sizeof events->tail, "trailing bytes");
}

void WriteFloorData(ByteWriter& out, const std::vector<std::array<uint8_t, kFloorDataSize>>& entries) {
    // The count is narrowed to one byte, matching the single byte ParseFloorData reads.
    out.WriteU8(static_cast<uint8_t>(entries.size()));
    for (const auto& e : entries) out.WriteBytes(e.data(), e.size());
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char line[256];
    // Output longer than 255 characters is cut off by snprintf.
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

}  // namespace

// The number is printed with two digits, so 7 gives "data\\Sina07.dat".
std::string ScenarioFileName(int number) { return Format("data\\Sina%02d.dat", number); }

int ParseScenario(std::span<const uint8_t> bytes, Scenario* out, std::string* reason) {
    // The scenario is parsed into a local copy, so *out is written only when parsing and
    // validation both succeed.
    Scenario s;
    Parser p(bytes);
    p.Bytes(s.title, sizeof s.title, "title");
    s.heroGender = p.U8("hero gender");
    s.prologueValue = p.U8("prologue value");
    // A length stored as -1 becomes 4294967295 after the cast, so Text rejects it as running past
    // the end.
    const uint32_t introLength = static_cast<uint32_t>(p.I32("intro length"));
    s.intro = p.Text(introLength, "intro text");
    p.Bytes(s.header, sizeof s.header, "header");
    const uint8_t texts = p.U8("text count");
    // Each text needs at least its 4-byte length field.
    if (p.CountFits(texts, 4, "scenario texts")) {
        s.texts.resize(texts);
        for (size_t i = 0; i < s.texts.size() && !p.Failed(); ++i)
            s.texts[i] = p.Text(p.I32("text length"), Where("scenario text", i));
    }
    p.Bytes(s.afterTexts, sizeof s.afterTexts, "header");
    p.Bytes(s.roster, sizeof s.roster, "roster presets");
    for (size_t w = 0; w < kScenarioPlaceCount && !p.Failed(); ++w) ParsePlace(p, &s.places[w], w);
    ParseEventBlock(p, &s.events);
    // Bytes left after the event block make the file fail.
    if (!p.Failed() && p.Remaining() != 0) p.Fail(std::to_string(p.Remaining()) + " bytes after the end of the scenario");
    if (p.Failed()) {
        if (reason) *reason = p.Error();
        return 0;
    }
    if (!ValidateScenario(s, reason)) return 0;
    *out = std::move(s);
    return 1;
}

int ValidateScenario(const Scenario& s, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return 0;
    };
    int dungeons = 0;
    for (int w = 0; w < kScenarioPlaceCount; ++w) {
        const SinaPlace& place = s.places[w];
        const int groups = static_cast<int>(place.members.size());
        // The limits come from kScenarioMinGroups and kScenarioMaxGroups, and the message quotes
        // them.
        if (groups < kScenarioMinGroups || groups > kScenarioMaxGroups)
            return fail(Format("world %d has %d place groups; a world needs 3 to 5", w, groups));
        for (int g = 0; g < groups; ++g) {
            const SinaPlaceMember& m = place.members[g];
            if (m.dungeons.size() > kScenarioMaxGroupDungeons)
                return fail(Format("world %d group %d has %d dungeons; a group holds at most 3", w, g + 1,
                                   static_cast<int>(m.dungeons.size())));
            if (m.towns.size() > kScenarioMaxGroupTowns)
                return fail(Format("world %d group %d has %d town definitions; a group has at most 1", w, g + 1,
                                   static_cast<int>(m.towns.size())));
            for (size_t d = 0; d < m.dungeons.size(); ++d) {
                const SinaDungeonDef& def = m.dungeons[d];
                if (def.floorCount < kScenarioMinFloors)
                    return fail(Format("world %d group %d dungeon %d has %d floors; a dungeon needs at least 3", w,
                                       g + 1, static_cast<int>(d), def.floorCount));
                if (def.floorSize < kScenarioMinFloorSize || def.floorSize > kScenarioMaxFloorSize)
                    return fail(Format("world %d group %d dungeon %d has floors of %d cells; 20 to 80 fit", w, g + 1,
                                       static_cast<int>(d), def.floorSize));
            }
            dungeons += static_cast<int>(m.dungeons.size());
        }
    }
    // The dungeon total is summed over all worlds.
    if (dungeons > kScenarioMaxDungeons)
        return fail(Format("the scenario has %d dungeons; at most 40 share the keys", dungeons));
    // Worlds joined at their borders line their passages up cell for cell:
    // their maps must be of one size. A pair takes the kind the lower world
    // gives it, else the one the higher world gives.
    int setGroups[2] = {0, 0};
    for (const SinaPlace& place : s.places) {
        // Keeps the largest group count among worlds with a zero sizeGroupFlag and among the rest.
        // A world's map size is taken to be its set's largest count.
        int& most = setGroups[place.head.sizeGroupFlag != 0];
        most = std::max(most, static_cast<int>(place.members.size()));
    }
    auto linkKind = [&](int w, int t) {
        // Each world holds two entries per other world, skipping itself, and the kind is the
        // second entry of the pair. For example, world 2 reads links[1] for world 0 and links[5]
        // for world 3. Kinds outside 1-5 count as no link.
        const int kind = s.places[w].head.links[2 * (t < w ? t : t - 1) + 1];
        return kind >= 1 && kind <= 5 ? kind : 0;
    };
    for (int a = 0; a < kScenarioPlaceCount; ++a)
        for (int b = a + 1; b < kScenarioPlaceCount; ++b) {
            const int kind = linkKind(a, b) ? linkKind(a, b) : linkKind(b, a);
            const int sizeA = setGroups[s.places[a].head.sizeGroupFlag != 0];
            const int sizeB = setGroups[s.places[b].head.sizeGroupFlag != 0];
            // Only border links, kinds 1 to 3, need both worlds' sets to share a size.
            if (kind >= 1 && kind <= 3 && sizeA != sizeB)
                return fail(Format("worlds %d and %d meet at their borders (link kind %d) but their maps differ in "
                                   "size (%d and %d groups); join them inside the land (kinds 4 and 5) instead",
                                   a, b, kind, sizeA, sizeB));
        }
    return ValidateEvents(s.events, reason);
}

int ValidateEvents(const ScenarioEvents& events, std::string* reason) {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return 0;
    };
    for (int k = 0; k < kScenarioEventListCount; ++k)
        for (size_t e = 0; e < events.lists[k].size(); ++e)
            if (events.lists[k][e].steps.size() > kScenarioMaxSteps)
                return fail(Format("event line %d event %d has %d steps; at most 32 fit", k, static_cast<int>(e),
                                   static_cast<int>(events.lists[k][e].steps.size())));
    if (events.evidence.size() > kScenarioMaxEvidence)
        return fail(Format("the scenario has %d evidence names; at most 16 fit",
                           static_cast<int>(events.evidence.size())));
    return 1;
}

std::vector<uint8_t> EncodeScenario(const Scenario& s) {
    ByteWriter out;
    // Fields are written in exactly the order ParseScenario reads them.
    out.WriteBytes(s.title, sizeof s.title);
    out.WriteU8(s.heroGender);
    out.WriteU8(s.prologueValue);
    out.WriteU32(static_cast<uint32_t>(s.intro.size()));
    out.WriteBytes(s.intro.data(), s.intro.size());
    out.WriteBytes(s.header, sizeof s.header);
    out.WriteU8(static_cast<uint8_t>(s.texts.size()));
    for (const std::string& text : s.texts) {
        out.WriteI32(static_cast<int32_t>(text.size()));
        out.WriteBytes(text.data(), text.size());
    }
    out.WriteBytes(s.afterTexts, sizeof s.afterTexts);
    out.WriteBytes(s.roster, sizeof s.roster);
    for (const SinaPlace& place : s.places) {
        out.WriteRecord(place.head);
        out.WriteU8(static_cast<uint8_t>(place.members.size()));
        for (const SinaPlaceMember& m : place.members) {
            out.WriteU8(m.level);
            out.WriteBytes(m.encounterFile, sizeof m.encounterFile);
            out.WriteU8(static_cast<uint8_t>(m.dungeons.size()));
            out.WriteU8(static_cast<uint8_t>(m.towns.size()));
            for (const SinaDungeonDef& d : m.dungeons) {
                // The six single-byte fields, in their parse order.
                const uint8_t fixed[6] = {d.kind, d.timeMode, d.floorSize, d.floorCount, d.inTown, d.townPlace};
                out.WriteBytes(fixed, sizeof fixed);
                out.WriteI32(d.value);
                WriteFloorData(out, d.floors);
                out.WriteBytes(d.tail, sizeof d.tail);
            }
            for (const SinaTownDef& t : m.towns) {
                out.WriteI32(t.kind);
                WriteFloorData(out, t.entries);
                out.WriteBytes(t.tail, sizeof t.tail);
            }
            out.WriteBytes(m.tail, sizeof m.tail);
        }
        out.WriteBytes(place.tail, sizeof place.tail);
    }
    WriteScenarioEvents(&out, s.events);
    return out.Bytes();
}

void WriteScenarioEvents(ByteWriter* out, const ScenarioEvents& events) {
    // Mirrors ParseEventBlock. Step and evidence counts are narrowed to one byte, and
    // ValidateEvents keeps them within its limits.
    for (int32_t v : events.ints) out->WriteI32(v);
    for (const std::vector<SinaGroup>& list : events.lists) {
        out->WriteI32(static_cast<int32_t>(list.size()));
        for (const SinaGroup& g : list) {
            out->WriteU16(g.startChance);
            out->WriteU8(g.byte2);
            out->WriteI32(g.int3);
            out->WriteU16(g.u16At7);
            out->WriteU8(static_cast<uint8_t>(g.steps.size()));
            out->WriteI32(g.intAfterCount);
            for (const SinaEventEntry& step : g.steps) {
                out->WriteRecord(step.fields);
                out->WriteI32(static_cast<int32_t>(step.script1.size()));
                out->WriteI32(static_cast<int32_t>(step.script2.size()));
                out->WriteBytes(step.script1.data(), step.script1.size());
                out->WriteBytes(step.script2.data(), step.script2.size());
                out->WriteBytes(step.tail, sizeof step.tail);
            }
            out->WriteBytes(g.tail, sizeof g.tail);
        }
    }
    out->WriteU8(static_cast<uint8_t>(events.evidence.size()));
    out->WriteBytes(events.evidence.data(), events.evidence.size() * sizeof(SinaEvidence));
    out->WriteBytes(events.tail, sizeof events.tail);
}

int ParseScenarioEvents(std::span<const uint8_t> bytes, ScenarioEvents* out, std::string* reason) {
    // Parses an event block on its own, with the same check for trailing bytes and the same
    // validation as a full scenario.
    Parser p(bytes);
    ScenarioEvents events;
    ParseEventBlock(p, &events);
    if (!p.Failed() && p.Remaining() != 0) p.Fail(std::to_string(p.Remaining()) + " bytes after the event tables");
    if (p.Failed()) {
        if (reason) *reason = p.Error();
        return 0;
    }
    if (!ValidateEvents(events, reason)) return 0;
    *out = std::move(events);
    return 1;
}

int ReadScenario(int number) {
    // Cleared first, so a failed read leaves an empty scenario rather than the previous one.
    gScenario = Scenario{};
    const std::string name = ScenarioFileName(number);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(name, &bytes, kMaxScenarioFileSize)) {
        gScenarioError = "scenario file " + name + " is missing or unreadable";
        return 0;
    }
    std::string reason;
    Scenario parsed;
    if (!ParseScenario(bytes, &parsed, &reason)) {
        gScenarioError = "scenario file " + name + ": " + reason;
        return 0;
    }
    gScenario = std::move(parsed);
    // gScenarioSummary gets its own copy of the events, separate from gScenario.
    gScenarioSummary = gScenario.events;
    gScenarioError.clear();
    return 1;
}

const std::string& ScenarioError() { return gScenarioError; }

void FreeScenario() {
    // Resets both globals. The last error message is left as it is.
    gScenario = Scenario{};
    gScenarioSummary = ScenarioEvents{};
}
