/*
 * Runs the tavern visit: TavernTask refills the lineup of adventurers at the tables, resets the
 * visit's bar state and then dispatches on gSubScreenState to the menu, the bar, recruiting, talk
 * or parting until a state outside 0-4 or the ending scene stops it. The lineup in gTavernLineup
 * keeps each present adventurer's roster index and floor cell, plus a list of free table cells;
 * the figure sprites in gAdventurerBodies and gAdventurerShadows are indexed by the same lineup
 * entry, so adding, removing and shifting entries must move the sprites too. Recruiting offers the
 * willing candidates one at a time, makes room by dismissal when the party is full, joins them and
 * walks them from their table into the party. StartTavernVisit spawns the open or closed task, and
 * EndTavernVisit tears the scene down when the task ends.
 */
#include "town/tavern.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "camp/departure_walk.h"
#include "camp/party_dismissal.h"
#include "camp/sub_screen.h"
#include "events/event_queries.h"
#include "events/event_triggers.h"
#include "events/field_triggers.h"
#include "events/story_training.h"
#include "field/field_dialogs.h"
#include "field/field_state.h"
#include "field/party_affinity.h"
#include "gamedata/chara.h"
#include "gamedata/chara_create.h"
#include "gamedata/game_record.h"
#include "gamedata/levels.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/chronicle.h"
#include "meta/save_slots.h"
#include "meta/system_data.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"
#include "platform/sound_manager.h"
#include "platform/sprite.h"
#include "platform/task.h"
#include "platform/text_log.h"
#include "town/chara_profile.h"
#include "town/facilities.h"
#include "town/facility_modes.h"
#include "town/facility_visit.h"
#include "town/party_joining.h"
#include "town/tavern_bar.h"
#include "town/town_common.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"
#include "ui/message_window.h"
#include "ui/phrase_breaks.h"
#include "ui/prompt_window.h"
#include "ui/speech_marks.h"
#include "worldgen/encounter_table.h"
#include "worldgen/place_records.h"

// Shared with the bar code: NewcomerArrives adds from its candidates and DrinkTogether bonds the
// whole candidate list.
TavernLineup gTavernLineup;
// Reset to its defaults by TavernTask at the start of every visit, so drinks, bill and pending
// events never carry over between visits.
TavernVisit gTavernVisit;

namespace {

// The sound number passed to StartSound; it is restarted after each event or scene that interrupts
// the menu.
constexpr int kTavernMusic = 11;
// The WillingnessScore at or above which a candidate would join.
constexpr int kWilling = 100;
// Percent chance that a willing candidate is left out of the lineup at refill; unwilling ones are
// never left out this way.
constexpr int kAwayChance = 30;
constexpr int kBodyDepth = 5000;
constexpr int kShadowDepth = 5002;
// The body cell is offset by three cells per facing, so this facing starts at bodyCell + 9.
constexpr int kFacingDown = 3;
constexpr int kTavernPlace = 7;  // the tavern's place code, by which a dialog hides and redraws it

// TavernMainMenu stores the chosen menu slot straight into gSubScreenState, so states 1-4 depend
// on the slots for keys 1-4 having those same values.
enum TavernState : int {
    TAVERN_MENU = 0,
    TAVERN_BAR = 1,
    TAVERN_RECRUIT = 2,
    TAVERN_TALK = 3,
    TAVERN_PART = 4,
    TAVERN_LEFT = 6,
};

// One position per menu slot, indexed by slot; -1 marks a slot with no board, and the key string
// "12349" picks slots 1-4 and 9.
constexpr MenuLayout kTavernLayout = {
    {{-1, -1}, {849, 245}, {801, 97}, {275, 252}, {745, 49}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {263, 393}}};
const char* const kTavernLabels[kMenuSlotCount] = {"",   "酒を頼む", "仲間募集", "情報収集", "仲間離別",
                                                   "",   "",         "",         "",         "外に出る"};

Sprite* gAdventurerBodies[kLineupSize] = {};
[[maybe_unused]] const int kAdventurerBodiesKept = KeepSpriteHandles(gAdventurerBodies);
Sprite* gAdventurerShadows[kLineupSize] = {};
[[maybe_unused]] const int kAdventurerShadowsKept = KeepSpriteHandles(gAdventurerShadows);

// A missing record counts as zero charm in WillingnessScore.
int Charm(const CharaRecord* rec) { return rec ? rec->effStats[STAT_CHARM] : 0; }

// FindPartySlot gives a value of kPartySlotCount or more for a character outside the party.
bool InParty(int rosterIndex) { return static_cast<int>(FindPartySlot(rosterIndex)) < kPartySlotCount; }

// Draws nothing for an empty entry or when the figure's cells are not found. Sprites are created
// only when the entry has none, so repeated calls re-place the same sprites at the entry's table
// cell.
void PlaceAdventurer(int entry) {
    const int rosterIndex = gTavernLineup.roster[entry];
    int bodyCell = 0, shadowCell = 0, size = 0;
    if (rosterIndex < 0 || !GetFigureCells(rosterIndex, &bodyCell, &shadowCell, &size)) return;
    if (!gAdventurerBodies[entry]) CreateSprite(&gAdventurerBodies[entry]);
    if (!gAdventurerShadows[entry]) CreateSprite(&gAdventurerShadows[entry]);
    int x = 0, y = 0;
    FloorCellPoint(gTavernLineup.cell[entry], size, &x, &y);
    if (gAdventurerShadows[entry]) {
        gAdventurerShadows[entry]->Place(shadowCell, x, y, kShadowDepth);
        gAdventurerShadows[entry]->Animate(9, 8, 2, 0, -1);
    }
    if (gAdventurerBodies[entry]) {
        gAdventurerBodies[entry]->Place(bodyCell + 3 * kFacingDown, x, y, kBodyDepth);
        gAdventurerBodies[entry]->Animate(3, 8, 2, 0, -1);
    }
}

// --- The screen and the menu -----------------------------------------------------------

void DrawTavern() {
    // The fairy town uses its own background picture.
    DrawFacilityBackground(InFairyTown() ? 3117 : 3106, "酒場");
    ShowPartyFigures(kPartySlotCount);
    ShowAdventurerFigures();
}

// When the next state is recruiting or talk, the background and all figures stay up, because those
// steps run over the scene already shown; every other state tears it down.
void CloseTavernScene() {
    LeaveMenu();
    DestroyAltCommandButtons();
    if (gSubScreenState != TAVERN_RECRUIT && gSubScreenState != TAVERN_TALK) {
        HideFacilityBackground();
        DestroyPartyFigures();
        DestroyAdventurerFigures();
    }
}

void TavernEntryChatter() {
    // Values 0-3 of ten go on, so chatter happens on about 40% of entries.
    if (Rand() % 10 > 3) return;
    std::vector<int> unhappy;
    // Only members after the hero are considered, and only those at morale 50 or lower.
    for (int slot = 1; slot < kPartySlotCount; ++slot) {
        const CharaRecord* rec = GetPartyChara(slot);
        if (rec && rec->morale <= 50) unhappy.push_back(slot);
    }
    if (unhappy.empty()) return;
    const int slot = unhappy[static_cast<size_t>(Rand()) % unhappy.size()];
    const CharaRecord* rec = GetPartyChara(slot);
    if (!rec || rec->morale > 50) return;
    static const char* const kLines[9] = {"今日はゆっくりとお酒を飲みたい②。", "⑤、心行くまで飲ませて③。",
                                          "⑤、くつろがせて③。",               "美味しいお酒が飲みたい②。",
                                          "⑤！美味い酒はあ⑲？",               "⑤、飲ませてもらう②。",
                                          "今夜は飲み明かしたい②！",           "倒れるまで飲みたい気分④。",
                                          "▲○☆↓？！"};
    int line = 8;
    if (rec->templ.speechKind == SPEECH_SPEAKS) line = (rec->templ.traits & 0x80) ? Rand() % 4 : 4 + Rand() % 4;
    const char* said = SpeechTextForMember(slot, kLines[line]);
    if (said) {
        const std::string text = LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(slot))});
        SayAndWait(0, slot, text.c_str());
    }
}

void TavernMainMenu() {
    ShowTavernScreen();
    WaitFrames(1);
    // When an entry event runs, the menu is skipped entirely and choice stays at slot 9, so the
    // visit ends as if the player left.
    const bool entryEvent = RunEntryEvent(7, ENTRY_MENU_DOWN) != 0;
    // Events held back by Drink (an event at 13 when a drink was ordered) run now, before the
    // menu; each loop repeats one frame at a time until the runner reports it is done.
    if (gTavernVisit.eventPending)
        while (!RunHeldEvents()) WaitFrames(1);
    if (gTavernVisit.sidePending)
        while (!RunHeldSideEvents()) WaitFrames(1);
    int choice = MENU_SLOT_9;
    if (!entryEvent) {
        StartSound(kTavernMusic, nullptr, 0);
        for (;;) {
            choice = RunMenuPoll("12349", &kTavernLayout, kTavernLabels);
            // Choosing recruit while a training return is due plays that scene instead, saves,
            // redraws and returns to the menu.
            if (choice == MENU_SLOT_2 && IsTrainingReturnDue(gFieldState.townIndex)) {
                // The swordsman back from training waits here.
                ClearMenuHover();
                PlayTrainingReturnScene();
                AutoSave();
                StartSound(kTavernMusic, nullptr, 0);
                ShowTavernScreen();
                continue;
            }
            // Choosing gather information while an event or side event is at 14 runs the held
            // events instead of the talk.
            if (choice == MENU_SLOT_3 && (HasEventAt105(14) || HasSideEventAt105(14))) {
                ClearMenuHover();
                while (!RunHeldEvents()) WaitFrames(1);
                while (!RunHeldSideEvents()) WaitFrames(1);
                StartSound(kTavernMusic, nullptr, 0);
                ShowTavernScreen();
                continue;
            }
            break;
        }
    }
    // Cleared on every exit from the menu, whether or not the held events ran.
    gTavernVisit.eventPending = gTavernVisit.sidePending = 0;
    // Slots 1-4 become the next tavern state directly.
    if (choice != MENU_SLOT_9) {
        gSubScreenState = choice;
        CloseTavernScene();
        return;
    }
    gSubScreenState = TAVERN_LEFT;
    CloseTavernScene();
    // Leaving with drinks on the tab settles the bill on the way out.
    if (gTavernVisit.drinks > 0) PayTavernBill();
}

// --- Recruiting --------------------------------------------------------------------------

// Broken at its phrases where the member's words would make the balloon cut
// a word; a line they did not change is left to the balloon's wrap.
void Say(int slot, const char* line) {
    const char* said = SpeechTextForMember(slot, line);
    if (!said) return;
    // When the speech text comes back identical to the line, it is shown without breaking at
    // phrases.
    const std::string text = std::string_view(said) == line
                                 ? std::string(said)
                                 : LaidOutForMessage(said, MESSAGE_SIZE_AUTO, {SpeakerSelfWord(GetPartyChara(slot))});
    SayAndWait(0, slot, text.c_str());
}

constexpr MenuLayout kYesNoAt463 = {
    {{-1, -1}, {378, 463}, {538, 463}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};

// The recruiting's marked button over the scene.
void MarkCommand(int slot) { ShowAltCommandButtonsOnBoards("12349", &kTavernLayout, kTavernLabels, slot); }

// 3 join, 2 room needed, 1 next candidate, -1 the last was declined.
int OfferCandidate(int rosterIndex, bool last) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    // A character that does not speak greets with notes only, and that greeting is never broken at
    // phrases.
    std::string greeting = "♪♪♪♪♪♪♪";
    if (rec && rec->templ.speechKind == SPEECH_SPEAKS) {
        const char* said = SpeechTextFor(rec, CandidateGreeting(rosterIndex));
        // A null speech result leaves an empty greeting.
        greeting = said ? said : "";
    }
    ShowCharaProfile(rec, 0, 0);
    Sprite* box = nullptr;
    // Broken at its phrases where the candidate's words would make the box
    // (58 or 40 bytes a line) cut a word; the babble is left to its wrap.
    const bool wide = greeting.size() > 80;
    if (rec && rec->templ.speechKind == SPEECH_SPEAKS)
        greeting = BreakAtPhrases(greeting, wide ? 58 : 40, WindowWrap::kBytes, {GetSpeechWord(1, kLeaderNameMark)});
    if (wide)
        ShowCaptionBoxWide(&box, 264, 224, greeting.c_str());
    else
        ShowCaptionBox(&box, 336, 224, greeting.c_str());
    // "情報収集" lies under the greeting: no cut board beside it.
    HideAltCommandButtonsUnder(box, &kTavernLayout, kTavernLabels);
    OpenPromptWindow("仲間に加えますか？", 0, 0);
    ShowYesNoButtons(0);
    const int answer = AskYesNo(0, 0);
    HideYesNoButtons();
    ClosePromptWindow();
    DestroySprite(&box);
    MarkCommand(MENU_SLOT_2);
    CloseCharaProfile();
    // A yes gives 3 when a slot is free and 2 when the party is full; any other answer moves to
    // the next candidate, or ends with -1 after the last.
    if (answer == 1) return CountPartyMembers() < kPartySlotCount ? 3 : 2;
    return last ? -1 : 1;
}

// The party is full: the dismissal makes room (a member who refuses sends
// the player back to choosing). 3 when a member left (its roster index and
// old party slot go out), 1 back to the offer.
int MakeRoomForRecruit(int candidate, int32_t* dismissed, int32_t* dismissedSlot) {
    int roster = -1, slot = -1;
    const int made = ArrangePartyForRecruit(kTavernPlace, 1, 0, GetRosterChara(candidate), &roster, &slot);
    LeaveMenu();
    MarkCommand(MENU_SLOT_2);
    // Any result other than 2, such as a refusal, leaves both outputs untouched and returns to the
    // same candidate's offer.
    if (made != 2) return 1;
    *dismissed = roster;
    *dismissedSlot = slot;
    return 3;
}

// The joiner walks from its table to the party's new last place; a member
// dismissed to make room walks off to a table (or the door) meanwhile.
void RecruitWalk(int joiner, int dismissed, int dismissedSlot) {
    // Counted after JoinParty, so the joiner holds party slot d - 1 and the departure walk is
    // given the party's current size.
    const int d = CountPartyMembers();
    int32_t departing = 0;
    DepartureWalkRequest departure{&departing, dismissed, dismissedSlot, d, 0};
    // Only a member dismissed to make room walks off, toward the table SeatPartedMember gives it
    // or the door.
    if (dismissed >= 0) {
        departure.goalCell = SeatPartedMember(dismissed);
        StartDepartureWalk(&departure);
    }
    const int entry = FindInLineup(joiner);
    int32_t walking = 0;
    WalkFigureRequest walk{5, 0, joiner, 0, d + 231, d - 1, PartyFigureBody(d - 1), PartyFigureShadow(d - 1), &walking};
    // The joiner's table sprites are destroyed before the walk, and the occupancy is rebuilt first
    // so the walk sees the current floor.
    if (entry >= 0 && d >= 1) {
        ResetFloorOccupancy();
        DestroySprite(AdventurerFigureBody(entry));
        DestroySprite(AdventurerFigureShadow(entry));
        walk.startCell = gTavernLineup.cell[entry];
        StartWalkFigure(&walk);
    }
    // Waits for both walks to clear their flags, but never more than 3600 frames.
    for (int guard = 0; (walking != 0 || departing != 0) && guard < 3600; ++guard) WaitFrames(1);
    RemoveFromLineup(joiner);
    // A joiner that was not in the lineup never walked, so the party figures are redrawn to show
    // it.
    if (entry < 0) ShowPartyFigures(kPartySlotCount);
}

void TavernRecruit() {
    int32_t willing[kLineupSize];
    // The willing list is built once, so a member parted during this loop is never offered back in
    // it.
    const int n = ListWillingCandidates(willing);
    MarkCommand(MENU_SLOT_2);
    Say(0, "一緒に冒険に出る者はいないか？");
    int i = 0;
    // Step 1 offers, 2 makes room, 3 joins and walks; -1 ends the loop, and an empty list ends it
    // at once after the call to the room.
    int step = n == 0 ? -1 : 1;
    int32_t dismissed = -1, dismissedSlot = -1;
    while (step != -1 && i < n) {
        const int candidate = willing[i];
        const bool last = i == n - 1;
        switch (step) {
        case 1:
            step = OfferCandidate(candidate, last);
            // Only a decline moves on to the next candidate; 2 and 3 keep the same one.
            if (step == 1) ++i;
            break;
        case 2: step = MakeRoomForRecruit(candidate, &dismissed, &dismissedSlot); break;
        case 3:
            JoinParty(candidate);
            RecruitWalk(candidate, dismissed, dismissedSlot);
            // Cleared so the next join does not replay an old departure.
            dismissed = dismissedSlot = -1;
            step = last ? -1 : 1;
            ++i;
            break;
        default: step = -1; break;
        }
    }
    DestroyAltCommandButtons();
    LeaveMenu();
    gSubScreenState = TAVERN_MENU;
}

// Parting: the dismissal runs over the bare screen; once the member has
// answered over the tavern it takes a table (or goes out of the door) and
// the others close up.
void TavernPart() {
    // The state starts at DISMISS_DONE; if it is still there once choosing ends, nobody was parted
    // and the scene is not redrawn.
    int32_t state = DISMISS_DONE, roster = -1, slot = -1;
    const int before = CountPartyMembers();
    DismissRequest request{&state, &roster, &slot, 0, 0, nullptr};
    StartDismissScreen(&request);
    while (state == DISMISS_CHOOSE || state == DISMISS_CONFIRM) WaitFrames(1);
    if (state != DISMISS_DONE) {
        ShowTavernScreen();
        LeaveMenu();
        MarkCommand(MENU_SLOT_4);
        while (state == DISMISS_CARRY_OUT) WaitFrames(1);
        // The hero in slot 0 never walks off; only a member who actually left, at slot 1 or later,
        // takes a table or the door.
        if (state == DISMISS_DONE && roster >= 0 && slot >= 1) {
            int32_t walking = 0;
            // Given the party's size before the dismissal so the remaining members can close up.
            DepartureWalkRequest walk{&walking, roster, slot, before, SeatPartedMember(roster)};
            StartDepartureWalk(&walk);
            for (int guard = 0; walking != 0 && guard < 3600; ++guard) WaitFrames(1);
        }
    }
    DestroyAltCommandButtons();
    CloseTavernScene();
    gSubScreenState = TAVERN_MENU;
}

void TavernTask(void*) {
    // Refilled at every entry, so who is present, their levels and their tables are rolled again
    // for each visit.
    RefillTavernLineup();
    gTavernVisit = TavernVisit{};
    gSubScreenState = TAVERN_MENU;
    gSubScreenStep = 0;
    TavernEntryChatter();
    for (;;) {
        switch (gSubScreenState) {
        case TAVERN_MENU: TavernMainMenu(); break;
        case TAVERN_BAR: TavernBar(); break;
        case TAVERN_RECRUIT: TavernRecruit(); break;
        case TAVERN_TALK: TavernTalk(); break;
        case TAVERN_PART: TavernPart(); break;
        // TAVERN_LEFT, and the -1 that PayTavernBill sets, both end the task here.
        default:
            gSubScreenState = TAVERN_LEFT;
            CloseTavernScene();
            return;
        }
        // A state handler that reaches the ending scene stops the loop without the tavern's own
        // close.
        if (gCurrentScene == SCENE_ENDING) return;
    }
}

void TavernClosedTask(void*) { RunClosedDoor(1); }

// Runs when the task ends; running is cleared last so the caller sees the visit finished only
// after the teardown.
void EndTavernVisit(void* argument) {
    AutoSaveFacility();
    CloseFacilityPopup();
    DestroyAdventurerFigures();
    DestroyPartyFigures();
    HideFacilityBackground();
    static_cast<FacilityRequest*>(argument)->running = 0;
}

}  // namespace

// --- The lineup ------------------------------------------------------------------------

void RefillTavernLineup() {
    TavernLineup& l = gTavernLineup;
    // Empties the entries and the candidate list; lastParted is forgotten so a member parted in an
    // earlier visit can be offered again.
    for (int i = 0; i < kLineupSize; ++i) l.roster[i] = l.cell[i] = l.candidates[i] = -1;
    l.count = l.candidateCount = 0;
    l.lastParted = -1;
    // The free list starts as all ten table places, with -1 at index 10 ending it.
    for (int i = 0; i < kLineupCellCount; ++i) l.freeCells[i] = kTavernTablePlaces[i];
    l.freeCells[kLineupCellCount] = -1;
    const int town = gFieldState.townIndex;
    // Takes roster characters of the current town in the given state, skipping party members and
    // those with a party mark, up to kLineupSize candidates.
    auto collect = [&](int state, int subState) {
        FindFirstRosterInTown(town, state, subState, 0);
        int index = -1;
        while (l.candidateCount < kLineupSize && FindNextRosterInTown(&index)) {
            if (InParty(index)) continue;
            const RosterEntry* entry = GetRosterEntry(index);
            if (!entry || entry->partyMark != 0) continue;
            l.candidates[l.candidateCount++] = index;
        }
    };
    // Active characters fill the candidate list before pending ones in sub-state 3.
    collect(ROSTER_ACTIVE, 0);
    collect(ROSTER_PENDING, 3);
    for (int c = 0; c < l.candidateCount; ++c) {
        RosterEntry* entry = GetRosterEntry(l.candidates[c]);
        // Every candidate is raised to a level rolled near the hero's, including those left out of
        // the lineup.
        if (entry) RaiseCharaToLevel(entry->origin, &entry->chara, RollLevelNearHero(), 1);
    }
    for (int c = 0; c < l.candidateCount; ++c) {
        const int index = l.candidates[c];
        if (IsTrainingQuestChara(index)) continue;
        const int score = WillingnessScore(index, GetAffinityToOtherMembers(index));
        // For example, a candidate scoring 110 is away on a roll below 30; one scoring 90 never
        // is.
        if (score >= kWilling && Rand() % 100 < kAwayChance) continue;
        // The first failure means the lineup or the free tables are used up, so the rest are not
        // tried.
        if (AddToLineup(index) < 0) break;
    }
}

// Gives the new entry count, or -1 when the lineup is full, the character is in it already, or no
// free table is left.
int AddToLineup(int rosterIndex) {
    TavernLineup& l = gTavernLineup;
    if (l.count >= kLineupSize || FindInLineup(rosterIndex) >= 0) return -1;
    const int cell = TakeFreeLineupCell();
    if (cell < 0) return -1;
    l.roster[l.count] = rosterIndex;
    l.cell[l.count] = cell;
    return ++l.count;
}

// Returns the count after removal; removing someone not in the lineup changes nothing.
int RemoveFromLineup(int rosterIndex) {
    TavernLineup& l = gTavernLineup;
    const int at = FindInLineup(rosterIndex);
    if (at < 0) return l.count;
    // The table it stood at is free again.
    for (int i = 0; i < kLineupCellCount; ++i)
        if (l.freeCells[i] == -1) {
            l.freeCells[i] = l.cell[at];
            l.freeCells[i + 1] = -1;
            break;
        }
    DestroySprite(&gAdventurerBodies[at]);
    DestroySprite(&gAdventurerShadows[at]);
    // Later entries move down one place together with their sprites, so entry i and its figures
    // stay paired.
    for (int i = at; i + 1 < l.count; ++i) {
        l.roster[i] = l.roster[i + 1];
        l.cell[i] = l.cell[i + 1];
        gAdventurerBodies[i] = gAdventurerBodies[i + 1];
        gAdventurerShadows[i] = gAdventurerShadows[i + 1];
    }
    --l.count;
    l.roster[l.count] = l.cell[l.count] = -1;
    gAdventurerBodies[l.count] = gAdventurerShadows[l.count] = nullptr;
    return l.count;
}

int FindInLineup(int rosterIndex) {
    for (int i = 0; i < gTavernLineup.count; ++i)
        if (gTavernLineup.roster[i] == rosterIndex) return i;
    return -1;
}

// Counts the free cells up to the terminator, picks one at random and closes the gap. For example,
// {89, 91, 120, -1} with a roll of 1 gives 91 and leaves {89, 120, -1}; -1 when none is free.
int TakeFreeLineupCell() {
    TavernLineup& l = gTavernLineup;
    int free = 0;
    while (free < kLineupCellCount && l.freeCells[free] != -1) ++free;
    if (free == 0) return -1;
    const int pick = Rand() % free;
    const int cell = l.freeCells[pick];
    for (int i = pick; i < free; ++i) l.freeCells[i] = l.freeCells[i + 1];
    l.freeCells[free - 1] = -1;
    return cell;
}

int WillingnessScore(int rosterIndex, int affinity) {
    // For example, a leader's charm of 60, a candidate's 30 and an affinity of 50 give 60 - 30 +
    // 50 + 20 = 100, just willing.
    return Charm(GetPartyChara(0)) - Charm(GetRosterChara(rosterIndex)) + affinity + 20;
}

int DislikesParty(int rosterIndex) {
    const CharaRecord* rec = GetRosterChara(rosterIndex);
    // A missing record counts as disliking the party.
    if (!rec) return 1;
    int sum = 0, n = 0;
    for (int slot = 0; slot < kPartySlotCount; ++slot) {
        const uint32_t member = GetPartyMember(slot);
        // Empty slots and the candidate itself are skipped.
        if (member == kPartySlotEmpty || static_cast<int>(member) == rosterIndex) continue;
        const int a = GetRosterAffinity(rosterIndex, static_cast<int>(member));
        if (a < 10) return 1;
        sum += a;
        ++n;
    }
    // Integer division: affinities of 50 and 49 average to 49, a dislike. With no other member
    // there is no mean, and the answer is 0.
    return n > 0 && sum / n < 50 ? 1 : 0;
}

int ListWillingCandidates(int32_t out[kLineupSize]) {
    int n = 0;
    for (int i = 0; i < gTavernLineup.count; ++i) {
        const int index = gTavernLineup.roster[i];
        // The member parted in this visit is never listed.
        if (index == gTavernLineup.lastParted || DislikesParty(index)) continue;
        if (WillingnessScore(index, GetAffinityToOtherMembers(index)) < kWilling) continue;
        out[n++] = index;
    }
    return n;
}

const char* CandidateGreeting(int rosterIndex) {
    RosterEntry* entry = GetRosterEntry(rosterIndex);
    if (!entry) return "①も一緒に冒険したい②！";
    // A zero stamp means no time can be counted: the special greeting is for roster 23-26, given
    // once each by setting talked, and otherwise the plain wish to join.
    if (entry->stamp == 0) {
        if (rosterIndex >= 23 && rosterIndex <= 26 && entry->talked == 0) {
            entry->talked = 1;
            return "⑫、⑳⑥⑩。行く先々で噂は聞いているけど、初めて会った気がしない②。";
        }
        return "①も一緒に冒険したい②！";
    }
    // A month is daysPerMonth times dayLength; a zero month length gives zero months. For example,
    // 30 days of 800 make 24000, so 30000 elapsed is one month and gives the long-time-no-see
    // line.
    const uint32_t month = static_cast<uint32_t>(gGame.daysPerMonth) * static_cast<uint32_t>(gGame.dayLength);
    const uint16_t months =
        month ? static_cast<uint16_t>((static_cast<uint32_t>(gGame.clock) - static_cast<uint32_t>(entry->stamp)) / month)
              : 0;
    return months > 0 ? "⑳⑥、ひさしぶり⑩！" : "①も一緒に冒険したい②！";
}

Sprite** AdventurerFigureBody(int entry) {
    // The address of the lineup entry's slot, so callers can create or destroy the sprite in
    // place.
    return entry >= 0 && entry < kLineupSize ? &gAdventurerBodies[entry] : nullptr;
}
Sprite** AdventurerFigureShadow(int entry) {
    return entry >= 0 && entry < kLineupSize ? &gAdventurerShadows[entry] : nullptr;
}

int SeatPartedMember(int rosterIndex) {
    // Marked even when the lineup is full and the member goes to the door.
    gTavernLineup.lastParted = rosterIndex;
    if (AddToLineup(rosterIndex) < 0) return kTavernDoorCell;
    return gTavernLineup.cell[FindInLineup(rosterIndex)];
}

void ShowAdventurerFigures() {
    for (int i = 0; i < gTavernLineup.count; ++i) PlaceAdventurer(i);
    // Newly placed figures are then put back in floor order.
    ReapplyFloorDepths();
}

void PlaceAdventurerFigure(int rosterIndex) {
    const int at = FindInLineup(rosterIndex);
    if (at >= 0) PlaceAdventurer(at);
}

void DestroyAdventurerFigures() {
    for (int i = 0; i < kLineupSize; ++i) {
        DestroySprite(&gAdventurerBodies[i]);
        DestroySprite(&gAdventurerShadows[i]);
    }
}

// Rebuilds who stands where: party slot s sets bit s at its floor cell, and lineup entry i sets
// bit 5 + i, so eight entries reach bit 12 of the 16.
void ResetFloorOccupancy() {
    std::memset(gFacilityFloorOccupancy, 0, sizeof gFacilityFloorOccupancy);
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        if (IsPartySlotUsed(slot)) gFacilityFloorOccupancy[PartyFloorCell(slot)] |= static_cast<uint16_t>(1u << slot);
    for (int i = 0; i < gTavernLineup.count; ++i) {
        const int cell = gTavernLineup.cell[i];
        if (cell >= 0 && cell < kFloorCells)
            gFacilityFloorOccupancy[cell] |= static_cast<uint16_t>(1u << (kFirstLineupBit + i));
    }
}

void ReapplyFloorDepths() {
    // Sprites of equal depth are composed in the order their depth was set:
    // setting it again row by row puts the lower figures in front.
    struct Figure {
        int y;
        int x;
        Sprite* body;
        Sprite* shadow;
    };
    std::vector<Figure> figures;
    auto add = [&](Sprite* body, Sprite* shadow) {
        if (!body) return;
        int x = 0, y = 0;
        body->GetPosition(&x, &y);
        figures.push_back({y, x, body, shadow});
    };
    for (int i = 0; i < gTavernLineup.count; ++i) add(gAdventurerBodies[i], gAdventurerShadows[i]);
    for (int slot = 0; slot < kPartySlotCount; ++slot) add(*PartyFigureBody(slot), *PartyFigureShadow(slot));
    // Stable, so figures on the same row and column keep their lineup-then-party order; depths are
    // then applied from the top row down.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (const Figure& f : figures) {
        f.body->SetDepth(kBodyDepth);
        if (f.shadow) f.shadow->SetDepth(kShadowDepth);
    }
}

// Only candidates not in the lineup, the party or the training quest count. The highest score
// wins, and on a tie the first one does; nobody enters unless that score reaches kWilling.
void NewcomerArrives() {
    const TavernLineup& l = gTavernLineup;
    int best = -1, bestScore = 0;
    int eligible = 0;
    for (int c = 0; c < l.candidateCount; ++c) {
        const int index = l.candidates[c];
        if (IsTrainingQuestChara(index) || FindInLineup(index) >= 0 || InParty(index)) continue;
        ++eligible;
        const int score = WillingnessScore(index, GetAffinityToOtherMembers(index));
        if (best < 0 || score > bestScore) {
            best = index;
            bestScore = score;
        }
    }
    if (eligible == 0 || bestScore < kWilling) return;
    // No newcomer when the lineup is full or no table is free.
    if (AddToLineup(best) < 0) return;
    const int entry = FindInLineup(best);
    ResetFloorOccupancy();
    int32_t walking = 0;
    // The newcomer walks from the door to the table it just took, marked with its entry's
    // occupancy bit.
    WalkFigureRequest walk{0, 1, best, kTavernDoorCell, gTavernLineup.cell[entry], kFirstLineupBit + entry,
                           &gAdventurerBodies[entry], &gAdventurerShadows[entry], &walking};
    StartWalkFigure(&walk);
    for (int guard = 0; walking != 0 && guard < 3600; ++guard) WaitFrames(1);
}

void StartTavernVisit(FacilityRequest* request) {
    gFacilityMode = request->mode;
    // A tavern shut by an event shows the closed door without spawning a task.
    if (IsTavernClosedByEvent()) {
        ShowFacilityDoorShut(request);
        return;
    }
    const bool open = GetTavernOpenState() == 1;
    // Open state 1 runs the tavern, any other value the closed door. If the spawn fails, running
    // is cleared at once so the caller does not wait on a task that never started.
    if (!SpawnTask(open ? TavernTask : TavernClosedTask, nullptr, EndTavernVisit, request)) request->running = 0;
}

void ShowTavernScreen() {
    DrawTavern();
    ShowCommandButtonsOnBoards("12349", &kTavernLayout, kTavernLabels, kMenuButtonDepth);
}

// Unlike CloseTavernScene, always takes down the background and every figure.
void CloseTavernScreen() {
    LeaveMenu();
    DestroyAltCommandButtons();
    HideFacilityBackground();
    DestroyPartyFigures();
    DestroyAdventurerFigures();
}
