/*
 * Builds a whole new game through the game's per-frame build driver and writes its state as UTF-8
 * text, one "== " section after another, following the worlds' dump. BuildRequestedNewGame resets
 * the game record and party, starts the build and steps it until the step counter falls back to
 * zero. DumpNewGame then reads the globals the build filled (roster, party, item instances and
 * where they lie, letters, texts, side and scenario events, game record) and appends each section
 * to one string. DumpBuiltGame rebuilds the request from the game's own state and, for the length
 * of the dump, puts the random stream back where the build left it, restoring the played stream
 * afterwards.
 */
#include "world/game_dump.h"

#include <cstdio>
#include <cstring>

#include "events/event_records.h"
#include "field/field_state.h"
#include "gamedata/game_record.h"
#include "gamedata/item_instances.h"
#include "gamedata/item_lists.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/new_game.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "world/dump_text.h"
#include "worldgen/game_texts.h"
#include "worldgen/letters.h"
#include "worldgen/new_game_steps.h"
#include "worldgen/place_records.h"
#include "worldgen/scenario.h"

namespace {

// FNV-1a of a block of records: a character record is long; the dump keeps
// its digest so that any change shows.
template <typename T>
uint64_t Digest(const std::vector<T>& records) {
    // 64-bit FNV-1a offset basis and prime, run over the raw bytes of the whole vector; an empty
    // vector yields the basis unchanged.
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const uint8_t*>(records.data());
    for (size_t i = 0; i < records.size() * sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Each id is written with a leading space, so an empty list adds nothing and its label line ends
// right after the colon.
std::string Ids(const ItemIdList& list) {
    std::string out;
    for (int32_t id : list.ids) out += Format(" %d", id);
    return out;
}

void DumpRoster(std::string& out) {
    out += "== roster\n";
    // A null entries pointer means there is no roster to walk; the party line below is still
    // written in either case.
    if (!gRoster.entries) {
        out += "none\n";
    } else {
        for (int i = 0; i < kRosterCount; ++i) {
            const RosterEntry* e = GetRosterEntry(i);
            const CharaRecord* c = GetRosterChara(i);
            // A slot is skipped only when it is empty and its record has serial 0; an empty slot
            // that still holds a record with a serial is listed.
            if (e->state == ROSTER_EMPTY && c->serial == 0) continue;
            // The single record is wrapped in a vector so that the same Digest template covers it.
            std::vector<CharaRecord> record = {*c};
            out += Format("%d: state %d/%d origin %d party %d town %d \"%s\" true \"%s\" serial %d record %016llx\n", i,
                          e->state, e->subState, e->origin, e->partyMark, e->town,
                          Text(c->personalName, kCharaNameSize).c_str(), Text(e->trueName, kCharaNameSize).c_str(),
                          static_cast<int>(c->serial), static_cast<unsigned long long>(Digest(record)));
        }
    }
    out += "party:";
    for (int s = 0; s < kPartySlotCount; ++s) out += Format(" %u", GetPartyMember(s));
    out += Format(" gold %d\n", static_cast<int>(gParty.gold));
}

void DumpItems(std::string& out) {
    const int count = CountItemInstances();
    out += Format("== items (%d instances)\n", count);
    // Ids are probed from 0 until all counted instances are found or the bound is hit: with 10
    // instances, ids 0 through 55 are tried. An instance whose id lies past that bound is not
    // reached.
    for (int32_t id = 0, found = 0; found < count && id < 4 * count + 16; ++id) {
        const ItemInstance* item = FindInstanceById(id);
        if (!item) continue;
        ++found;
        out += Format("item %d: kind %d number %d state %d limited %u uses %d\n", id, item->kind,
                      static_cast<int>(item->number), item->state, static_cast<unsigned>(item->limited),
                      item->usesLeft);
    }
    out += "bag:" + Ids(gBag) + "\nstored:" + Ids(gStoredItems) + "\n";
    for (int level = 0; level < kPlaceLevelCount; ++level)
        if (gPlaceDrops[level].Count()) out += Format("place level %d:", level) + Ids(gPlaceDrops[level]) + "\n";
    // Each town has two stock lists, printed on one line with " /" between them; a chest line
    // needs a treasure entry at the same town index.
    for (size_t t = 0; t < gTownStock.size(); ++t) {
        if (gTownStock[t][0].Count() || gTownStock[t][1].Count())
            out += Format("town %zu stock:", t) + Ids(gTownStock[t][0]) + " /" + Ids(gTownStock[t][1]) + "\n";
        if (t < gTownTreasure.size() && gTownTreasure[t].items.Count())
            out += Format("town %zu chest (%d, %d):", t, gTownTreasure[t].x, gTownTreasure[t].y) +
                   Ids(gTownTreasure[t].items) + "\n";
    }
    // The floors come from the treasure table; loot is listed only where the drop table also has
    // that dungeon and floor, so its sizes may be smaller.
    for (size_t d = 0; d < gFloorTreasure.size(); ++d)
        for (size_t f = 0; f < gFloorTreasure[d].size(); ++f) {
            const TreasureSpot& spot = gFloorTreasure[d][f];
            if (spot.items.Count())
                out += Format("dungeon %zu floor %zu chest (%d, %d):", d, f, spot.x, spot.y) + Ids(spot.items) + "\n";
            if (d < gFloorDrops.size() && f < gFloorDrops[d].size() && gFloorDrops[d][f].Count())
                out += Format("dungeon %zu floor %zu loot:", d, f) + Ids(gFloorDrops[d][f]) + "\n";
        }
}

void DumpLetters(std::string& out) {
    // Not the next id: it runs on across the games of a session.
    out += Format("== letters (%zu)\n", gLetterBook.letters.size());
    for (const LetterRecord& l : gLetterBook.letters)
        out += Format("letter %d to %d from \"%s\" to \"%s\"%s: %s\n", static_cast<int>(l.id),
                      static_cast<int>(l.addresseeSerial), Text(l.sender, sizeof l.sender).c_str(),
                      Text(l.addressee, sizeof l.addressee).c_str(), Text(l.honorific, sizeof l.honorific).c_str(),
                      Text(l.body, sizeof l.body).c_str());
    // Only the sizes of these three collections are written, not their contents.
    out += Format("kept %zu in transit %zu arrived %zu\n", gLetterBook.kept.size(), gLetterBook.inTransit.size(),
                  gLetterBook.arrived.size());
}

// Converts to UTF-8, drops every CR and follows each LF with four spaces, so "a\r\nb" becomes "a\n
// b" and every line lines up under the section's first indented line.
std::string Lines(const std::string& cp932) {
    std::string text = Cp932ToUtf8(cp932), out;
    for (char c : text) {
        if (c == '\r') continue;
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

void DumpTexts(std::string& out) {
    out += "== texts\n";
    int value = -1, length = -1;
    std::string prologue;
    // The prologue is written only when its value, length and text can all be read; the text is
    // cut at its first NUL before conversion.
    if (ReadPrologueValue(&value) && ReadPrologueLength(&length) && ReadPrologueText(length, &prologue)) {
        out += Format("prologue value %d length %d:\n    ", value, length);
        out += Lines(prologue.substr(0, prologue.find('\0'))) + "\n";
    } else {
        out += "prologue: none\n";
    }
    for (size_t i = 0; i < gScenario.texts.size(); ++i) {
        std::string text;
        // One entry per text slot of the scenario, with "none" where the whole text cannot be
        // read.
        if (ReadWholeScenarioText(static_cast<int>(i), &text)) out += Format("text %zu:\n    ", i) + Lines(text) + "\n";
        else out += Format("text %zu: none\n", i);
    }
}

void DumpRecord(std::string& out) {
    out += "== game record\n";
    out += Format("seeds %d %d %d %d %d phases", gGame.worldSeeds[0], gGame.worldSeeds[1], gGame.worldSeeds[2],
                  gGame.worldSeeds[3], gGame.worldSeeds[4]);
    // Every phase offset is appended, as many as the record holds.
    for (uint8_t p : gGame.phaseOffsets) out += Format(" %d", p);
    out += Format(" battle draw %d\n", gGame.battleDrawOffset);
    out += Format("calendar %d/%d/%d of %d months of %d days, start %d/%d/%d, era \"%s\" clock %u\n",
                  static_cast<int>(gGame.year), static_cast<int>(gGame.month), static_cast<int>(gGame.day),
                  static_cast<int>(gGame.monthsPerYear), static_cast<int>(gGame.daysPerMonth),
                  static_cast<int>(gGame.startYear), static_cast<int>(gGame.startMonth),
                  static_cast<int>(gGame.startDay), Text(gGame.eraName, sizeof gGame.eraName).c_str(),
                  static_cast<unsigned>(gGame.clock));
    out += Format("field kind %d at (%d, %d) facing %d site %d town %d dungeon %d scene %d world %d\n",
                  static_cast<int>(gFieldState.fieldKind), static_cast<int>(gFieldState.overlandX),
                  static_cast<int>(gFieldState.overlandY), static_cast<int>(gFieldState.overlandFacing),
                  gFieldState.siteKind, static_cast<int>(gFieldState.townIndex),
                  static_cast<int>(gFieldState.dungeonIndex), static_cast<int>(gCurrentScene), gCurrentWorld);
}

void DumpEvents(std::string& out) {
    out += "== side events\n";
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        const SideEventSlot& s = gSideEventSlots[slot];
        out += Format("slot %d event %d state %d credit %d step %d area %d kind %d occurrence %d\n", slot,
                      static_cast<int>(s.eventNumber), s.state, static_cast<int>(s.drawCredit),
                      static_cast<int>(s.cursor.step), static_cast<int>(s.cursor.area),
                      static_cast<int>(s.cursor.locationKind), static_cast<int>(s.cursor.occurrence));
        for (int i = 0; i < kSideEventSteps; ++i) {
            const SideStepMarker& m = s.markers[i];
            // A step is left out when every area, dungeon and region field and the marker key hold
            // -1 and its first actor name is empty.
            if (s.stepAreas[i] == -1 && s.stepDungeons[i] == -1 && s.stepRegions[i] == -1 && m.key == -1 &&
                s.actorNames[i][0][0] == 0)
                continue;
            out += Format("  step %d area %d dungeon %d region %d marker %d %d (%d, %d) %d names", i + 1,
                          static_cast<int>(s.stepAreas[i]), static_cast<int>(s.stepDungeons[i]),
                          static_cast<int>(s.stepRegions[i]), static_cast<int>(m.key), static_cast<int>(m.fieldKind),
                          static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(m.floor));
            for (const auto& name : s.actorNames[i])
                if (name[0]) out += " " + Text(name, sizeof name);
            out += "\n";
        }
    }
    out += "used";
    for (int32_t event : gUsedSideEvents) out += Format(" %d", event);
    out += Format("\nhero level %d\n", gSideEventHeroLevel);
    // The giver's personal name is used when its first byte is set; otherwise the template's name
    // is.
    out += Format("== story quest giver (%d, %d) type %d \"%s\"\n", static_cast<int>(gStoryQuest.giverX),
                  static_cast<int>(gStoryQuest.giverY), static_cast<int>(gStoryQuest.giver.templ.type),
                  Text(gStoryQuest.giver.personalName[0] ? gStoryQuest.giver.personalName
                                                         : gStoryQuest.giver.templ.name,
                       kCharaNameSize)
                      .c_str());
    {
        // The sage is kept as raw bytes in the story state; they are copied into a zeroed record
        // so its template type can be read.
        CharaRecord sage{};
        std::memcpy(&sage, gStoryState.sage, sizeof gStoryState.sage);
        out += Format("== sage state %d town %d (%d, %d) type %d other world start (%d, %d)\n",
                      static_cast<int>(gStoryState.sageState), static_cast<int>(gStoryState.sageTown),
                      static_cast<int>(gStoryState.sageTownX), static_cast<int>(gStoryState.sageTownY),
                      static_cast<int>(sage.templ.type), static_cast<int>(gStoryState.otherWorldX),
                      static_cast<int>(gStoryState.otherWorldY));
    }
    out += "== scenario events\n";
    for (int slot = 0; slot < kScenarioEventSlots; ++slot) {
        const EventSlot& s = gEventSlots[slot];
        const EventCursor& c = s.cursor;
        out += Format("slot %d state %d step %d world %d area %d kind %d dungeon %d occurrence %d\n", slot, s.state,
                      static_cast<int>(c.step), static_cast<int>(c.world), static_cast<int>(c.area),
                      static_cast<int>(c.locationKind), static_cast<int>(c.dungeon), static_cast<int>(c.occurrence));
        for (int i = 0; i < kScenarioEventSteps; ++i) {
            const EventStepMarker& m = s.markers[i];
            // A scenario step counts as unused on a different test than a side step: region -1,
            // marker field kind -1 and an empty first actor name.
            if (s.stepRegions[i] == -1 && m.fieldKind == -1 && s.actorNames[i][0][0] == 0) continue;
            out += Format("  step %d region %d marker %d %d (%d, %d) %d kind %d names", i + 1,
                          static_cast<int>(s.stepRegions[i]), static_cast<int>(m.key), static_cast<int>(m.fieldKind),
                          static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(m.floor),
                          static_cast<int>(m.markerKind));
            for (const auto& name : s.actorNames[i])
                if (name[0]) out += " " + Text(name, sizeof name);
            out += "\n";
        }
    }
}

// Set only by a successful BuildRequestedNewGame.
WorldBuildRequest gLastRequest;

}  // namespace

bool BuildRequestedNewGame(const WorldBuildRequest& request, std::string* error) {
    // The game record and the party of a game just started: their defaults,
    // player 0, slot 0.
    ResetGameRecordDefaults();
    ResetParty();
    gGame.player = 0;
    gGame.saveSlot = 0;
    StartNewGameBuild(request.scenario, request.difficulty, request.seeds);
    // A bound far past any build: nine steps and one call per dungeon attempt.
    for (long calls = 0; gNewGameBuildStep != 0 && calls < 1000000; ++calls) RunNewGameBuildStep();
    // The build's own error is reported when it failed; otherwise the loop hit its bound with the
    // build still running. A null error pointer just gets no reason.
    if (!gNewGameBuildDone) {
        if (error) *error = NewGameBuildFailed() ? NewGameBuildError() : "the build did not end";
        return false;
    }
    // Kept only on success; a failed build leaves the previous request in place.
    gLastRequest = request;
    return true;
}

// The sections always come in this order after the worlds' dump, so two dumps can be compared line
// by line.
std::string DumpNewGame(const WorldBuildRequest& request) {
    std::string out = DumpWorlds(request);
    DumpRoster(out);
    DumpItems(out);
    DumpLetters(out);
    DumpTexts(out);
    DumpEvents(out);
    DumpRecord(out);
    return out;
}

std::string DumpBuiltGame() {
    WorldBuildRequest request;
    request.scenario = GetChosenScenario();
    request.difficulty = NewGameBuildDifficulty();
    // The seeds are taken from the game record, not from any request, since the game starts the
    // build itself.
    std::memcpy(request.seeds, gGame.worldSeeds, sizeof request.seeds);
    // The stream as the build left it: the game's tasks may have drawn from
    // it since, in the frame the build ended.
    const GameRand played = gGameRand;
    // The dump runs on a stream rebuilt from the state saved when the build ended; restoring the
    // copy afterwards leaves the game's stream as it was.
    gGameRand = GameRand(NewGameBuildRandState());
    std::string dump = DumpNewGame(request);
    gGameRand = played;
    return dump;
}
