/*
 * Moves the figures of one party departure. StartDepartureWalk fills gDeparture with one
 * WalkFigureRequest for the leaver and one for each member behind it, then starts them all.
 * WaitForWalks polls each request's done flag once per frame until all are zero. EndDepartureWalk
 * is handed to SpawnTask next to it, and is called directly if spawning fails; it frees the
 * leaver's own figures, clears running and zeroes the caller's flag. Only one departure can run at
 * a time.
 */
#include "camp/departure_walk.h"

#include "gamedata/party.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "town/facility_visit.h"
#include "town/tavern.h"

namespace {

// A figure that is neither a party slot nor a lineup entry.
constexpr int kStrayBit = 13;
// The leaver's walk uses path finder 0. Each closing-up member uses its own slot number instead,
// so no two walks share one.
constexpr int kLeaverPathFinder = 0;

struct DepartureWalk {
    // Kept so that EndDepartureWalk can zero the caller's done flag. Reset to null afterwards.
    DepartureWalkRequest* caller = nullptr;
    WalkFigureRequest walks[kPartySlotCount] = {};
    // Each entry is the done flag of the walk with the same index in walks. WaitForWalks loops
    // until every one of the first count entries is 0.
    int32_t walking[kPartySlotCount] = {};
    int count = 0;
    Sprite* strayBody = nullptr;  // the leaver's own figure when no table holds it
    Sprite* strayShadow = nullptr;
    bool running = false;
};
DepartureWalk gDeparture;

void WaitForWalks(void*) {
    for (;;) {
        bool any = false;
        for (int i = 0; i < gDeparture.count; ++i) any = any || gDeparture.walking[i] != 0;
        if (!any) break;
        WaitFrames(1);
    }
}

void EndDepartureWalk(void*) {
    DestroySprite(&gDeparture.strayBody);
    DestroySprite(&gDeparture.strayShadow);
    gDeparture.running = false;
    // Zeroing done is what releases the caller, which waits while it is 1.
    if (gDeparture.caller && gDeparture.caller->done) *gDeparture.caller->done = 0;
    gDeparture.caller = nullptr;
}

}  // namespace

void StartDepartureWalk(DepartureWalkRequest* request) {
    if (!request) return;
    // done is set to 1 first and zeroed on a refused request, so the caller always ends up seeing
    // 0 when nothing starts. Slot 0 can never leave, and a second request while running is
    // refused.
    if (request->done) *request->done = 1;
    if (gDeparture.running || request->partySlot < 1 || request->partySlot >= kPartySlotCount) {
        if (request->done) *request->done = 0;
        return;
    }
    DepartureWalk& d = gDeparture;
    d.caller = request;
    d.count = 0;
    d.running = true;
    // figureCount is clamped to the slot count so the indexes below stay in range.
    const int figures = request->figureCount < kPartySlotCount ? request->figureCount : kPartySlotCount;
    // The last place stands empty now: whoever is left walks on the figures
    // of the place it goes to.
    if (figures >= 1) {
        DestroySprite(PartyFigureBody(figures - 1));
        DestroySprite(PartyFigureShadow(figures - 1));
    }
    ResetFloorOccupancy();

    // A negative index means the leaver is not in the tavern lineup. It then walks as a stray, on
    // the figure pointers kept in gDeparture, which EndDepartureWalk destroys.
    const int entry = FindInLineup(request->rosterIndex);
    WalkFigureRequest& leaver = d.walks[d.count];
    leaver.pathFinder = kLeaverPathFinder;
    leaver.rosterIndex = request->rosterIndex;
    leaver.startCell = PartyFloorCell(request->partySlot);
    leaver.goalCell = request->goalCell;
    leaver.done = &d.walking[d.count];
    if (entry >= 0) {
        leaver.kind = 1;
        leaver.bit = kFirstLineupBit + entry;
        leaver.body = AdventurerFigureBody(entry);
        leaver.shadow = AdventurerFigureShadow(entry);
    } else {
        leaver.kind = 0;
        leaver.bit = kStrayBit;
        leaver.body = &d.strayBody;
        leaver.shadow = &d.strayShadow;
    }
    ++d.count;
    // The member now in each slot walks one cell forward, from cell slot+1 to cell slot. For
    // example, with partySlot 2 and 4 figures only slot 2 walks, from cell 3 to cell 2; figure 3
    // was destroyed above. Empty slots are skipped, so count may be lower than figures -
    // partySlot.
    for (int slot = request->partySlot; slot + 1 < figures; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        if (member == kPartySlotEmpty) continue;
        WalkFigureRequest& walk = d.walks[d.count];
        walk.pathFinder = slot;
        walk.kind = 0;
        walk.rosterIndex = static_cast<int32_t>(member);
        walk.startCell = PartyFloorCell(slot + 1);
        walk.goalCell = PartyFloorCell(slot);
        walk.bit = slot;
        walk.body = PartyFigureBody(slot);
        walk.shadow = PartyFigureShadow(slot);
        walk.done = &d.walking[d.count];
        ++d.count;
    }
    for (int i = 0; i < d.count; ++i) StartWalkFigure(&d.walks[i]);
    // EndDepartureWalk runs directly here if no task could be spawned, so running and done are
    // still reset.
    if (!SpawnTask(WaitForWalks, nullptr, EndDepartureWalk, nullptr)) EndDepartureWalk(nullptr);
}
