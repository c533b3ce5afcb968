#include "story/story_player.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/battle_command_phase.h"
#include "battle/battle_field.h"
#include "battle/battle_kind.h"
#include "battle/battle_state.h"
#include "battle/battle_turns.h"
#include "camp/camp_sleep.h"
#include "events/event_records.h"
#include "events/field_triggers.h"
#include "events/event_slots.h"
#include "events/event_steps.h"
#include "events/side_slots.h"
#include "events/story_quest.h"
#include "field/dungeon_moves.h"
#include "field/field_state.h"
#include "field/overland_moves.h"
#include "field/town_moves.h"
#include "gamedata/chara.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gamedata/roster.h"
#include "meta/ending.h"
#include "meta/slot_directory.h"
#include "platform/cp932.h"
#include "platform/input_manager.h"
#include "story/story_paths.h"
#include "ui/message_window.h"
#include "ui/prompt_window.h"
#include "worldgen/dungeon_floor.h"
#include "worldgen/dungeon_records.h"
#include "worldgen/place_records.h"
#include "worldgen/town_maps.h"
#include "worldgen/world_map.h"

namespace {

constexpr int kVkEnter = 13;
constexpr int kVkF5 = 116;
constexpr int kVkF12 = 123;
constexpr int kVkNum0 = 96;
constexpr int kVkDigit0 = 48;
constexpr int kStoryLine = kEventSlotCount - 1;
// Keypad keys of the field: a step, up and down the stairs, the camp.
constexpr int kWalkKeys[4] = {100, 104, 102, 98};  // west, north, east, south
constexpr int kVkAscend = 103;
constexpr int kVkDescend = 96;
constexpr int kVkCamp = 105;
// The dungeon kind whose floors go up from its entrance.
constexpr int kTowerKind = 4;
// The camp menu's rows.
constexpr int kCampSleep = 5;
constexpr int kCampClose = 9;
// Tries on the field without the party's cell changing before it is stuck
// (a town it may not leave, a wall in the way).
constexpr int kStillDecisions = 300;
// The party order that leaves the field.
constexpr int kRetreatOrder = 3;
// After a fall the hero rests until he is whole again, for at most so many
// decisions (a poisoned hero regains none).
constexpr int kRestDecisions = 1000;
// A town this many steps away or nearer is where a worn hero rests.
constexpr int kRestingTownSteps = 60;
// Steps a player walks off before coming back to a step that did not answer.
constexpr int kAwaySteps = 12;

// Occurrences of a step in a town: on entering it, on its marked cell, at
// the castle gate, at the audience.
constexpr int kOccurrenceEntering = 4;
constexpr int kOccurrenceCell = 3;
constexpr int kOccurrenceGate = 35;
constexpr int kOccurrenceAudience = 38;
// A facility tried this often without its step answering: about the town for
// a while (its hours may open it), then again.
constexpr int kFacilityTries = 3;
constexpr int kFacilityAwaySteps = 40;

bool Trace() {
    static const bool on = std::getenv("VM5_STORY_TRACE") != nullptr;
    return on;
}

int Dx(int way) { return way == kWayWest ? -1 : way == kWayEast ? 1 : 0; }
int Dy(int way) { return way == kWayNorth ? -1 : way == kWaySouth ? 1 : 0; }

std::string Utf8(const char* cp932) { return cp932 ? Cp932ToUtf8(cp932) : std::string(); }

int HeroLevel() {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    return hero ? static_cast<int>(hero->templ.level) : 0;
}

int HeroHpPercent() {
    const CharaRecord* hero = GetRosterChara(kHeroRosterIndex);
    if (!hero || hero->curStats[STAT_MAX_HP] == 0) return 100;
    return hero->curStats[STAT_HP] * 100 / hero->curStats[STAT_MAX_HP];
}

// The facility bit a visit occurrence of a step names (5 the general store
// ... 10 the castle, 19 a private house); 0 for others.
int FacilityOfOccurrence(int occurrence) {
    switch (occurrence) {
    case 5: return FACILITY_STORE | FACILITY_STORE2;
    case 6: return FACILITY_INN | FACILITY_INN2;
    case 7: return FACILITY_TAVERN;
    case 8: return FACILITY_MAGIC;
    case 9: return FACILITY_TEMPLE;
    case 10: return FACILITY_CASTLE;
    case 19: return FACILITY_HOUSE | FACILITY_HOUSE_A | FACILITY_HOUSE_B;
    default: return 0;
    }
}

}  // namespace

StoryPlayer::StoryPlayer(const StoryOptions& options) : options_(options) {}

void StoryPlayer::TakeKeyEdges(std::vector<KeyEdge>* edges) {
    edges->insert(edges->end(), edges_.begin(), edges_.end());
    edges_.clear();
}

void StoryPlayer::Tap(int vk, uint32_t wait) {
    edges_.push_back({vk, true});
    edges_.push_back({vk, false});
    // The press is seen in the second frame from now; the game answers in
    // the frames after it.
    waitUntil_ = frame_ + std::max<uint32_t>(wait, 3);
    if (Trace()) std::fprintf(stderr, "%u tap %d\n", frame_, vk);
}

void StoryPlayer::End(StoryEnd end, const std::string& why) {
    if (result_.end != END_NONE) return;
    result_.end = end;
    result_.why = why;
    result_.leg = inEnding_ ? "ending" : "step" + std::to_string(std::max(step_, 0));
    result_.level = HeroLevel();
    result_.day = static_cast<int>(gGame.clock / kDayLength) + 1;
    if (Trace()) std::fprintf(stderr, "%u end %d %s\n", frame_, end, why.c_str());
}

int StoryPlayer::LineStep() const {
    const EventSlot& line = gEventSlots[kStoryLine];
    return line.state == 1 ? static_cast<int>(line.cursor.step) : step_;
}

StoryLeg& StoryPlayer::Leg() {
    for (StoryLeg& leg : result_.legs)
        if (leg.step == step_) return leg;
    StoryLeg leg;
    leg.step = step_;
    result_.legs.push_back(leg);
    return result_.legs.back();
}

StoryPlayer::Asked StoryPlayer::Look() const {
    Asked a;
    const InputManager* input = GetInputManager();
    if (!input) return a;
    a.field = input->WasKeyAsked(kVkF12);
    a.enter = input->WasKeyAsked(kVkEnter);
    // A menu asks for each of its rows by all their keys; the main row's
    // digits are asked by menus alone (the mini-map listens for the keypad's
    // 3 and for L all the time, the field for the keypad and 7 to 9).
    if (!a.field)
        for (int n = 0; n < 10; ++n)
            if (input->WasKeyAsked(kVkDigit0 + n)) a.slots = static_cast<uint16_t>(a.slots | (1u << n));
    return a;
}

void StoryPlayer::BeforeFrame(uint32_t frame) {
    frame_ = frame;
    if (result_.end != END_NONE) return;
    Track();
    if (result_.end != END_NONE || frame < waitUntil_) return;
    const Asked asked = Look();
    // The ending's rolls ask for nothing: its stages have their own bound.
    if (asked.any() || inEnding_) {
        lastAsked_ = frame;
    } else if (GameSilent(frame - lastAsked_) && lastAsked_ > 0) {
        End(END_STUCK, "the game asked for nothing");
        return;
    }
    Decide(asked);
}

void StoryPlayer::Track() {
    const int scene = gCurrentScene;
    if (options_.run == RUN_WHOLE_STORY && !inEnding_ && (scene == SCENE_ENDING || gGameMode == MODE_ENDING)) {
        inEnding_ = true;
        endingSince_ = frame_;
        endingStage_ = 0;
        endingStageSince_ = frame_;
        if (Trace()) std::fprintf(stderr, "%u ending asked for\n", frame_);
    }
    if (inEnding_) {
        TrackEnding();
        return;
    }
    // The line's steps: each its own leg. A step back the step it left
    // leads to is the scenario's own way; any other went wrong.
    const int step = LineStep();
    if (step != step_ && step < step_ && step_ > 0 && !reloading_) {
        ScriptStep left;
        const bool designed = GetScriptStep(kEventScriptPolicy, kStoryLine, step_, &left) && left.script1 &&
                              ScriptLeadsTo(*left.script1, step);
        if (!designed)
            result_.notes.push_back("frame " + std::to_string(frame_) + ": the line went back from step " +
                                    std::to_string(step_) + " to step " + std::to_string(step));
    }
    if (step != step_) {
        step_ = step;
        stepSince_ = frame_;
        arrivals_ = 0;
        saveWanted_ = true;
        trainToLevel_ = 0;
        if (Trace()) std::fprintf(stderr, "%u line step %d\n", frame_, step);
    }
    if (step_ >= 1) ++Leg().frames;
    // The line's step ran (its request is served): the place answered.
    const EventSlot& line = gEventSlots[kStoryLine];
    if (line.state == 1 && line.request != 0 && line.go == 1) arrivals_ = 0;
    // Battles: a command phase each.
    const bool battle = IsCommandPhaseRunning() != 0;
    if (battle && !inBattle_) {
        inBattle_ = true;
        battleTurns_ = 0;
        battleResult_ = -1;
        battleFromField_ = gBattleKind.kind <= 4;
        ++result_.battles;
        ++Leg().battles;
        BattleBegins();
        if (Trace())
            std::fprintf(stderr, "%u battle kind %d%s\n", frame_, gBattleKind.kind, flee_ ? ", lost before: flee" : "");
    }
    if (inBattle_) {
        battleTurns_ = std::max(battleTurns_, static_cast<int>(GetTurnCounter()));
        if (gBattleKind.battleOver && battleResult_ < 0) {
            int r = 0;
            battleResult_ = CheckBattleEnd(&r) ? r : 16;
        }
        if (BattleTooLong(battleTurns_, options_)) {
            result_.longestBattle = std::max(result_.longestBattle, battleTurns_);
            End(END_STUCK, "a battle past " + std::to_string(options_.battleTurns) + " turns");
            return;
        }
    }
    if (!battle && inBattle_) {
        inBattle_ = false;
        result_.longestBattle = std::max(result_.longestBattle, battleTurns_);
        if (battleResult_ == 0 || battleResult_ == 32 || battleResult_ == 33) saveWanted_ = true;
        lastBattleLost_ = battleResult_ == 255;
        // Fled from a story's battle: rest before the step is tried again,
        // and when it had beaten the party, grow stronger first.
        if (battleResult_ == 16 && !battleFromField_) restFirst_ = true;
        if (battleResult_ == 16 && !battleFromField_ && flee_) trainToLevel_ = battleSight_.level + 1;
        if (battleTurns_ == 0 && battleResult_ == 0)
            result_.notes.push_back("frame " + std::to_string(frame_) + ": a battle won before any turn (kind " +
                                    std::to_string(static_cast<int>(gBattleKind.kind)) + ")");
        if (Trace()) std::fprintf(stderr, "%u battle over: result %d, %d turns\n", frame_, battleResult_, battleTurns_);
        if (options_.run == RUN_FIRST_ROAD && battleFromField_) {
            result_.meetings.push_back(battleResult_ == 255 ? MEETING_LOST
                                       : battleResult_ == 16 ? MEETING_FLED
                                                             : MEETING_WON);
            if (static_cast<int>(result_.meetings.size()) >= options_.meetings) {
                End(END_FINISHED, "");
                return;
            }
        }
    }
    // A lost battle: the game over, then the title.
    if (scene == SCENE_GAMEOVER && !lostSeen_) {
        lostSeen_ = true;
        Fall();
        if (result_.end != END_NONE) return;
    }
    if (scene == SCENE_FIELD && reloading_) {
        // Loaded again after a fall: what a player does then, and each time
        // a little differently (the load brings back the same moment): rests
        // until the hero is whole, then walks about, a longer way and in
        // another direction after each fall on this leg.
        restAfterFall_ = kRestDecisions;
        sleptAfterFall_ = false;
        detourSteps_ = DetourSteps(Leg().falls);
        wanderWay_ = DetourWay(Leg().falls);
    }
    if (scene == SCENE_FIELD) lostSeen_ = reloading_ = false;
    if (LegTooLong(frame_ - stepSince_, options_)) End(END_STUCK, "the leg took too long");
}

std::array<int, 4> StoryPlayer::Place() const {
    const int kind = gFieldState.fieldKind;
    int x = 0, y = 0;
    GetPartyPosition(&x, &y);
    const int place = kind == FIELD_TOWN ? static_cast<int>(gFieldState.townIndex)
                      : kind == FIELD_DUNGEON ? static_cast<int>(gFieldState.dungeonIndex) * 100 + gFieldState.floor
                                              : gCurrentWorld;
    return {kind, place, x, y};
}

void StoryPlayer::BattleBegins() {
    BattleSight sight;
    sight.step = step_;
    for (int u = kFirstOpponentUnit; u < kFirstOpponentUnit + kSideUnitCount; ++u) {
        const BattleUnit& unit = Unit(u);
        if (unit.present && unit.chara) sight.kinds.push_back(unit.chara->templ.type);
    }
    std::sort(sight.kinds.begin(), sight.kinds.end());
    sight.place = Place();
    sight.level = HeroLevel();
    battleSight_ = sight;
    lastBattleLost_ = false;
    fleeOrdered_ = false;
    fleeOrders_ = 0;
    // Opponents of the kinds that beat the party on this leg, the hero no
    // stronger than then: off the field. The first road measures how the
    // lone hero fares: he fights every meeting.
    flee_ = options_.run == RUN_WHOLE_STORY && defeats_.Flees(sight);
}

void StoryPlayer::Fall() {
    StoryLeg& leg = Leg();
    intent_ = INTENT_NONE;
    reloading_ = true;
    // The load goes back to an earlier moment: the answers since are undone.
    sameAnswers_.clear();
    // The battle that ended the game, or, for a fall outside a battle, the
    // place alone.
    BattleSight sight = battleSight_;
    if (!lastBattleLost_) {
        sight = BattleSight{};
        sight.step = step_;
        sight.place = Place();
        sight.level = HeroLevel();
    }
    lastBattleLost_ = false;
    const bool metBefore = !defeats_.NoteFall(sight, &leg);
    if (!metBefore) ++result_.deaths;
    if (Trace()) std::fprintf(stderr, "%u game over%s\n", frame_, metBefore ? " (a defeat met before)" : "");
    if (options_.run != RUN_WHOLE_STORY) return;
    if (LegLost(leg, options_))
        End(END_LOST, "the party fell " + std::to_string(leg.falls) + " times, " + std::to_string(leg.deaths) +
                          " different defeats, on the way to step " + std::to_string(step_));
}

void StoryPlayer::TrackEnding() {
    result_.endingFrames = frame_ - endingSince_;
    // Back at the title: the ending is over. It played when it went through
    // every stage to the closing movie (the save question answered "はい",
    // the completed scenario saved on the way).
    if (gCurrentScene == SCENE_TITLE && gGameMode != MODE_ENDING) {
        const int player = gGame.player, slot = gGame.saveSlot;
        const bool cleared = player < kPlayerCount && slot >= 0 && slot < kSlotsPerPlayer &&
                             gSlotDirectory[player * kSlotsPerPlayer + slot].cleared == 1;
        const std::string shortOf = EndingShortOf(endingStagesSeen_, cleared);
        if (shortOf.empty())
            End(END_FINISHED, "");
        else
            End(END_STUCK, shortOf);
        return;
    }
    const int stage = GetEndingStage();
    if (stage != endingStage_) {
        endingStage_ = stage;
        endingStageSince_ = frame_;
        if (stage > 0 && stage < 32) endingStagesSeen_ |= 1u << stage;
        if (Trace()) std::fprintf(stderr, "%u ending stage %d\n", frame_, stage);
    }
    if (EndingStageStands(frame_ - endingStageSince_))
        End(END_STUCK, "the ending stood at its " + std::string(EndingStageName(endingStage_)) + " for " +
                           std::to_string(kEndingStageFrames) + " frames");
}

void StoryPlayer::Decide(const Asked& given) {
    const int scene = gCurrentScene;
    Asked asked = given;
    if (inEnding_) {
        // The ending asks whether to save the completed scenario, and again
        // to be sure: yes, as a player who has finished it does; Enter ends
        // the closing movie.
        if ((asked.slots & 2u) && (asked.slots & 4u))
            Tap(kVkNum0 + 1, 8);
        else if (asked.enter)
            Tap(kVkEnter, 4);
        return;
    }
    // While the turns run, 0 stops them for new orders: the party goes on.
    if (IsCommandPhaseRunning() && gCommandPhaseFlags.state == PHASE_RUNNING) asked.slots &= static_cast<uint16_t>(~1u);
    if (scene == SCENE_TITLE) {
        Title(asked.slots);
        return;
    }
    if (asked.field) {
        OnField();
        return;
    }
    if (scene == SCENE_BATTLE && flee_ && OrderRetreat(given.slots)) return;
    if (scene == SCENE_BATTLE && gCommandPhaseFlags.state == PHASE_TOP_MENU && gCommandPhaseFlags.menuActive &&
        (asked.slots & 2)) {
        Tap(kVkNum0 + 1, 4);  // 行動
        return;
    }
    if (asked.slots) {
        Answer(asked.slots);
        return;
    }
    if (asked.enter) Tap(kVkEnter, 4);
}

bool StoryPlayer::OrderRetreat(uint16_t slots) {
    const CommandPhaseFlags& phase = gCommandPhaseFlags;
    const BattleUnit& hero = Unit(kHeroUnit);
    // A hit may make a unit drop its orders: the menus again ("再指令"), and
    // the orders again, a few times a battle.
    if (phase.state == PHASE_RUNNING && fleeOrdered_ && fleeOrders_ < kRetreatOrders && hero.present &&
        hero.command != CMD_LEAVE && (slots & 1u)) {
        fleeOrdered_ = false;
        Tap(kVkNum0, 4);
        return true;
    }
    if (!phase.menuActive) return false;
    if (fleeOrders_ >= kRetreatOrders) {
        flee_ = false;
        return false;
    }
    switch (phase.state) {
    case PHASE_TOP_MENU:
        if (fleeOrdered_ || !(slots & 4u)) return false;
        Tap(kVkNum0 + 2, 4);  // 全体命令
        return true;
    case PHASE_PARTY_ORDER: {
        // The orders' rows follow the player's settings: the row of 撤退.
        int row = 0, n = 0;
        for (int i = 0; i < 8 && n < 3; ++i) {
            const int code = gGame.commandTable1[i];
            if (code < 1 || code > 3) continue;
            ++n;
            if (code == kRetreatOrder) row = n;
        }
        if (row == 0 || !(slots & (1u << row))) {
            flee_ = false;
            Tap(kVkNum0 + 9, 4);  // 取消
            return true;
        }
        // Counted here: a retreat the battle refuses brings this menu back.
        ++fleeOrders_;
        Tap(kVkNum0 + row, 4);
        return true;
    }
    case PHASE_PARTY_RETREAT: {
        // The open side nearest to the hero, among those the menu offers.
        static const int kSideKeys[4] = {8, 4, 6, 2};  // ExitSide order: north, west, east, south
        unsigned open = 0;
        for (int side : {EXIT_NORTH, EXIT_WEST, EXIT_EAST, EXIT_SOUTH})
            if (IsExitOpen(side) && (slots & (1u << kSideKeys[side]))) open |= 1u << side;
        const int best = NearestOpenSide(hero.cell, open);
        if (best < 0) {
            flee_ = false;
            Tap(kVkNum0 + 9, 4);  // 取消: no way off this field
            return true;
        }
        fleeOrdered_ = true;
        Tap(kVkNum0 + kSideKeys[best], 4);
        return true;
    }
    default: return false;
    }
}

void StoryPlayer::Answer(uint16_t slots) {
    std::vector<int> choices;
    for (int n = 1; n <= 9; ++n)
        if (slots & (1u << n)) choices.push_back(n);
    if (slots & 1u) choices.push_back(0);
    if (choices.empty()) return;
    auto has = [&](int n) { return (slots & (1u << n)) != 0; };
    // The camp, opened to sleep: sleep, then close it.
    if (intent_ == INTENT_SLEEP && has(kCampSleep) && has(kCampClose)) {
        intent_ = INTENT_LEAVE_CAMP;
        Tap(kVkNum0 + kCampSleep, 8);
        return;
    }
    if (intent_ == INTENT_LEAVE_CAMP && has(kCampSleep) && has(kCampClose)) {
        intent_ = INTENT_NONE;
        Tap(kVkNum0 + kCampClose, 8);
        return;
    }
    int kind = 0;
    const char* prompt = GetPromptWindowText(&kind);
    const MessageRequest* message = GetOpenMessageRequest();
    const std::string words = prompt ? prompt : message && message->text ? message->text : "";
    // A character the story offers joins; on the first road the hero goes
    // alone ("いいえ").
    if (words.find("仲間に加え") != std::string::npos && has(1)) {
        Tap(kVkNum0 + (options_.run == RUN_FIRST_ROAD && has(2) ? 2 : 1), 8);
        return;
    }
    // The stranger's gift in the first town: on the first road the hero
    // takes none ("なし").
    if (options_.run == RUN_FIRST_ROAD && IsGiftDue() && has(9)) {
        Tap(kVkNum0 + 9, 8);
        return;
    }
    // A menu nobody asked for, with a way back: back.
    if (words.empty() && has(9)) {
        Tap(kVkNum0 + 9, 8);
        return;
    }
    const std::string key = words + "|" + std::to_string(slots);
    const size_t pick = AnswerIndex(options_.answers, choices.size(), asked_[key]++);
    if (Trace()) std::fprintf(stderr, "%u question [%s] slots %x: answer %d\n", frame_, Utf8(words.c_str()).c_str(), slots, choices[pick]);
    // The same answer again to the same question, and nothing moved since
    // it was first given: a player going round in circles.
    if (!words.empty()) {
        SameAnswer& same = sameAnswers_[key];
        if (AnswersInCircles(&same, choices[pick], StoryNow(), frame_)) {
            // The question's words on one line, as the log writes them.
            std::string asked = Utf8(words.c_str());
            for (size_t at = asked.find_first_of("\r\n"); at != std::string::npos;
                 at = asked.find_first_of("\r\n")) {
                const bool pair = asked[at] == '\r' && at + 1 < asked.size() && asked[at + 1] == '\n';
                asked.replace(at, pair ? 2 : 1, " / ");
            }
            End(END_STUCK, "the question \"" + asked + "\" got the answer " + std::to_string(choices[pick]) + " " +
                               std::to_string(same.times) + " times in " + std::to_string(frame_ - same.since) +
                               " frames, and nothing changed");
            return;
        }
    }
    Tap(kVkNum0 + choices[pick], 8);
}

std::vector<int> StoryPlayer::StoryNow() const {
    std::vector<int> story;
    for (const EventSlot& s : gEventSlots) {
        story.push_back(s.state);
        story.push_back(s.cursor.step);
    }
    for (const SideEventSlot& s : gSideEventSlots) {
        story.push_back(s.state);
        story.push_back(s.eventNumber);
        story.push_back(s.cursor.step);
    }
    for (int slot = 0; slot < kPartySlotCount; ++slot)
        story.push_back(static_cast<int>(static_cast<uint32_t>(gParty.members[slot])));
    story.push_back(gCurrentWorld);
    return story;
}

void StoryPlayer::Title(uint16_t slots) {
    if (!slots) return;
    // The player's own slot list (1-6 load, 0 a new game, 8 details): the
    // first slot, where the game is.
    if ((slots & 1u) && (slots & (1u << 8)) && (slots & 2u)) {
        Tap(kVkNum0 + 1, 10);
        return;
    }
    // The main menu, the players, and every question on the way: the first.
    for (int n = 1; n <= 9; ++n) {
        if (slots & (1u << n)) {
            Tap(kVkNum0 + n, 10);
            return;
        }
    }
}

bool StoryPlayer::Walk(int way) {
    if (way == kNoWay) return false;
    Tap(kWalkKeys[way], 2);
    return true;
}

bool StoryPlayer::CampSleep() {
    if (gGame.sleptToday != 0 || CurrentRestRule() == 2) return false;
    intent_ = INTENT_SLEEP;
    Tap(kVkCamp, 8);
    return true;
}

void StoryPlayer::OnField() {
    // Where the party stands: a place it has just come into, and how long it
    // has stood on one cell however it tried to go on.
    const std::array<int, 4> here = Place();
    const int kind = here[0], place = here[1], x = here[2], y = here[3];
    justEntered_ = kind != here_[0] || place != here_[1];
    stillFor_ = here == here_ ? stillFor_ + 1 : 0;
    here_ = here;
    if (stillFor_ > kStillDecisions) {
        std::string keeper;
        if (kind == FIELD_TOWN && IsTownEventActive()) {
            keeper = ": an event keeps the party in the town";
            for (const SideEventSlot& e : gSideEventSlots)
                if (e.state == 2)
                    keeper += "; side event " + std::to_string(static_cast<int>(e.eventNumber)) + " waits at step " +
                              std::to_string(static_cast<int>(e.cursor.step)) + " (area " +
                              std::to_string(static_cast<int>(e.cursor.area)) + ", place kind " +
                              std::to_string(static_cast<int>(e.cursor.locationKind)) + ", occurrence " +
                              std::to_string(static_cast<int>(e.cursor.occurrence)) + ")";
        }
        End(END_STUCK, "the party could not move from (" + std::to_string(x) + "," + std::to_string(y) + ") of " +
                           (kind == FIELD_TOWN ? "the town " + Utf8(std::string(TownName(place)).c_str())
                            : kind == FIELD_DUNGEON ? "a dungeon"
                                                    : "the land") +
                           " for " + std::to_string(kStillDecisions) + " tries" + keeper);
        return;
    }
    if (saveWanted_) {
        saveWanted_ = false;
        Tap(kVkF5, 8);
        return;
    }
    if (intent_ == INTENT_LEAVE_CAMP || intent_ == INTENT_SLEEP) intent_ = INTENT_NONE;
    // A worn hero rests at the camp before going on, once a day (a
    // dungeon's own rule may forbid the camp: there he goes on). After
    // fleeing from a story's battle he waits for the next night first.
    if (!HeroWorn(HeroHpPercent())) restFirst_ = false;
    if (HeroWorn(HeroHpPercent()) && CampSleep()) return;
    if (restFirst_) {
        PaceHere();
        return;
    }
    // After a fall, a worn hero rests: into a town near by, where no group
    // comes, a night at the camp (when the day still allows one), then about
    // the place until he is whole again.
    if (restAfterFall_ > 0 && HeroRested(HeroHpPercent())) restAfterFall_ = 0;
    if (restAfterFall_ > 0) {
        --restAfterFall_;
        if (kind == FIELD_OVERLAND && StepTowardRestingTown()) return;
        if (!sleptAfterFall_) {
            sleptAfterFall_ = true;
            if (CampSleep()) return;
        }
        PaceHere();
        return;
    }
    // After a lost battle, before going on: about the land where the game
    // was loaded, as a player who fell looks for easier fights first.
    if (detourSteps_ > 0 && gFieldState.fieldKind == FIELD_OVERLAND) {
        --detourSteps_;
        Wander();
        return;
    }
    // Fled from a story's battle that had beaten the party: out onto the
    // land to fight its groups until the hero has grown a level.
    if (trainToLevel_ > HeroLevel()) {
        std::string why;
        if (kind == FIELD_OVERLAND) {
            Wander();
            return;
        }
        if (kind == FIELD_TOWN ? LeaveTown(&why) : LeaveDungeon(&why)) return;
        trainToLevel_ = 0;
    }
    if (StepTowardTownEvent()) return;
    if (options_.run == RUN_FIRST_ROAD)
        FirstRoadStep();
    else
        StoryGoalStep();
}

void StoryPlayer::StoryGoalStep() {
    std::string why;
    if (StepTowardLineGoal(&why)) return;
    End(END_STUCK, why);
}

void StoryPlayer::FirstRoadStep() {
    // Out of the capital after the gate's words, then about the land beside
    // it until the groups come.
    if (step_ <= 1) {
        StoryGoalStep();
        return;
    }
    std::string why;
    if (gFieldState.fieldKind == FIELD_TOWN) {
        if (!LeaveTown(&why)) End(END_STUCK, why);
        return;
    }
    if (gFieldState.fieldKind == FIELD_DUNGEON) {
        if (!LeaveDungeon(&why)) End(END_STUCK, why);
        return;
    }
    Wander();
}

bool StoryPlayer::StepTowardRestingTown() {
    auto town = [](int cx, int cy) {
        int index = -1;
        const TownRecord* rec = FindTownAt(cx, cy, &index) ? GetTownRecord(index) : nullptr;
        return rec && rec->hidden == 0;
    };
    if (town(gFieldState.overlandX, gFieldState.overlandY)) {
        Tap(kVkEnter, 6);
        return true;
    }
    int length = 0;
    const int way = OverlandStepToward(town, &length);
    return way != kNoWay && length <= kRestingTownSteps && Walk(way);
}

void StoryPlayer::PaceHere() {
    switch (static_cast<int>(gFieldState.fieldKind)) {
    case FIELD_TOWN: WanderInTown(); break;
    case FIELD_DUNGEON: {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        const int x = gFieldState.dungeonX, y = gFieldState.dungeonY;
        for (int turn = 0; turn < 4; ++turn) {
            const int way = (wanderWay_ + turn) % 4;
            if (IsDungeonCellWalkable(d, f, x + Dx(way), y + Dy(way))) {
                wanderWay_ = turn == 0 ? (way + 2) % 4 : way;
                Walk(way);
                return;
            }
        }
        End(END_STUCK, "no floor beside the party in the dungeon");
        break;
    }
    default: Wander(); break;
    }
}

void StoryPlayer::Wander() {
    // To and fro on plain land: a step in the way taken before while it
    // leads somewhere plain, else another. Where the only way out of a nook
    // is over a town or a dungeon (the party came out of it there), it
    // steps over the site: a step onto one enters nothing.
    const int x = gFieldState.overlandX, y = gFieldState.overlandY;
    for (bool overSites : {false, true})
        for (int turn = 0; turn < 4; ++turn) {
            const int way = (wanderWay_ + turn) % 4;
            const int nx = x + Dx(way), ny = y + Dy(way);
            if (IsOverlandCellPassable(nx, ny) && (overSites || !IsOverlandSite(nx, ny))) {
                wanderWay_ = turn == 0 ? (way + 2) % 4 : way;
                Walk(way);
                return;
            }
        }
    End(END_STUCK, "no land beside the party");
}

// --- The line's goal ------------------------------------------------------------------

bool StoryPlayer::StepTowardLineGoal(std::string* why) {
    const EventSlot& line = gEventSlots[kStoryLine];
    if (line.state != 1) {
        // The line ended without the ending (or before the field took it).
        *why = "the line ended without the ending";
        return line.state == 2 ? false : true;
    }
    const EventCursor& c = line.cursor;
    const int world = c.world - 1;
    const int step = c.step;
    const int o = c.occurrence;
    if (world != gCurrentWorld) {
        *why = "the step waits in world " + std::to_string(c.world) + ", the party is in world " +
               std::to_string(gCurrentWorld + 1);
        return false;
    }
    const EventStepMarker& marker = line.markers[std::clamp(step, 1, kScenarioEventSteps) - 1];
    switch (static_cast<int>(c.locationKind)) {
    case 1:
        if (o == 3 || (o >= 22 && o <= 33)) return StepOnLand(marker.x, marker.y, why);
        return StepInArea(c.world * 5 + c.area - 5, why);
    case 2: {
        const int dungeon = DungeonIndexById(c.world, c.area, c.dungeon);
        if (o == 36 || o == 37 || o == 3)
            return StepTowardDungeon(dungeon, marker.floor - 1, marker.x, marker.y, why);
        return StepTowardDungeon(dungeon, -1, -1, -1, why);
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        return StepTowardTown(TownIndexById(c.world * 5 + c.area - 5), o, marker.x, marker.y, why);
    }
    default:
        *why = "a step of location kind " + std::to_string(static_cast<int>(c.locationKind));
        return false;
    }
}

bool StoryPlayer::LeaveTown(std::string* why) {
    const int town = gFieldState.townIndex;
    const int x = gFieldState.townX, y = gFieldState.townY;
    for (int way = 0; way < 4; ++way)
        if (IsTownExitStep(x, y, way)) return Walk(way);
    int w = 0;
    const TownRecord* rec = GetTownRecord(town);
    if (!rec) {
        *why = "a town without a record";
        return false;
    }
    w = rec->mapWidth;
    const int h = rec->mapHeight;
    (void)w;
    (void)h;
    auto exitCell = [&](int cx, int cy) {
        if (!IsTownCellWalkable(town, cx, cy)) return false;
        for (int way = 0; way < 4; ++way)
            if (IsTownExitStep(cx, cy, way)) return true;
        return false;
    };
    if (Walk(TownStepToward(exitCell))) return true;
    // Inside the castle grounds: out through the gate, southwards.
    auto gate = [&](int cx, int cy) { return ReadTownCellSafe(town, cx, cy) == TCELL_CASTLE_GATE; };
    if (Walk(TownStepToward(gate))) return true;
    *why = "no way out of the town";
    return false;
}

bool StoryPlayer::TakeStairs(bool outward, std::string* why) {
    // A tower's floors go up from its entrance; every other dungeon's down.
    const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
    const DungeonRecord* rec = GetDungeonRecord(d);
    const bool up = (rec && rec->kind == kTowerKind) != outward;
    auto stairs = [&](int x, int y) {
        return (up ? IsDungeonCellStairsUp(d, f, x, y) : IsDungeonCellStairsDown(d, f, x, y)) != 0;
    };
    if (stairs(gFieldState.dungeonX, gFieldState.dungeonY)) {
        Tap(up ? kVkAscend : kVkDescend, 4);
        return true;
    }
    if (Walk(DungeonStepToward(stairs))) return true;
    *why = std::string("no stairs ") + (outward ? "out" : "onward") + " on floor " + std::to_string(f + 1);
    return false;
}

bool StoryPlayer::LeaveDungeon(std::string* why) { return TakeStairs(true, why); }

bool StoryPlayer::StepOnLand(int x, int y, std::string* why) {
    if (gFieldState.fieldKind == FIELD_TOWN) return LeaveTown(why);
    if (gFieldState.fieldKind == FIELD_DUNGEON) return LeaveDungeon(why);
    if (awaySteps_ > 0) {
        --awaySteps_;
        Wander();
        return true;
    }
    if (gFieldState.overlandX == x && gFieldState.overlandY == y) {
        // On the cell and nothing happened (or the answer was "not yet"):
        // away for a while, as a player goes to get ready, and back.
        if (StepNeverAnswers(++arrivals_)) {
            *why = "the step never answers on its cell (" + std::to_string(x) + "," + std::to_string(y) + ")";
            return false;
        }
        awaySteps_ = kAwaySteps;
        Wander();
        return true;
    }
    if (Walk(OverlandStepToward([x, y](int cx, int cy) { return cx == x && cy == y; }))) return true;
    *why = "no way to the cell (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return false;
}

bool StoryPlayer::StepInArea(int area, std::string* why) {
    if (gFieldState.fieldKind == FIELD_TOWN) return LeaveTown(why);
    if (gFieldState.fieldKind == FIELD_DUNGEON) return LeaveDungeon(why);
    auto inArea = [area](int x, int y) {
        const int r = RegionIndexAt(x, y);
        return r >= 0 && static_cast<size_t>(r) < gWorldMap.regions.size() &&
               gWorldMap.regions[static_cast<size_t>(r)].placeNumber == area && IsOverlandCellPassable(x, y) &&
               !IsOverlandSite(x, y);
    };
    if (inArea(gFieldState.overlandX, gFieldState.overlandY)) {
        Wander();
        return true;
    }
    if (Walk(OverlandStepToward(inArea))) return true;
    *why = "no way to the land of area " + std::to_string(area);
    return false;
}

bool StoryPlayer::StepTowardDungeon(int dungeon, int floor, int x, int y, std::string* why) {
    const DungeonRecord* rec = GetDungeonRecord(dungeon);
    if (!rec) {
        *why = "no dungeon " + std::to_string(dungeon);
        return false;
    }
    if (gFieldState.fieldKind == FIELD_DUNGEON) {
        const int d = gFieldState.dungeonIndex, f = gFieldState.floor;
        if (d != dungeon || floor < 0) {
            // Another dungeon, or the step waits at the entrance: out (and in
            // again).
            if (d == dungeon && justEntered_ && StepNeverAnswers(++arrivals_)) {
                *why = "the step never answers at the entrance of the dungeon";
                return false;
            }
            return LeaveDungeon(why);
        }
        if (f < floor) return TakeStairs(false, why);
        if (f > floor) return LeaveDungeon(why);
        if (gFieldState.dungeonX == x && gFieldState.dungeonY == y) {
            if (StepNeverAnswers(++arrivals_)) {
                *why = "the step never answers on its cell of the dungeon";
                return false;
            }
            const int ways[4] = {kWayWest, kWayNorth, kWayEast, kWaySouth};
            for (int way : ways)
                if (IsDungeonCellWalkable(d, f, x + Dx(way), y + Dy(way))) return Walk(way);
        }
        if (Walk(DungeonStepToward([x, y](int cx, int cy) { return cx == x && cy == y; }))) return true;
        *why = "no way to the step's cell on floor " + std::to_string(f + 1);
        return false;
    }
    if (rec->place != 255) {
        // A dungeon inside a town: its entrance is a cell of the town.
        if (gFieldState.fieldKind == FIELD_TOWN && gFieldState.townIndex == rec->place) {
            const int tx = rec->x, ty = rec->y;
            if (gFieldState.townX == tx && gFieldState.townY == ty) {
                Tap(kVkDescend, 6);
                return true;
            }
            if (Walk(TownStepToward([tx, ty](int cx, int cy) { return cx == tx && cy == ty; }))) return true;
            *why = "no way to the dungeon's entrance in the town";
            return false;
        }
        return StepTowardTown(rec->place, kOccurrenceEntering, -1, -1, why);
    }
    if (gFieldState.fieldKind == FIELD_TOWN) return LeaveTown(why);
    return StepIntoSite(FindDungeonEntranceAt, dungeon, rec->hidden != 0,
                        "the dungeon " + Utf8(std::string(DungeonName(dungeon)).c_str()), why);
}

bool StoryPlayer::StepIntoSite(int (*find)(int, int, int*), int index, bool hidden, const std::string& name,
                               std::string* why) {
    int here = -1;
    if (find(gFieldState.overlandX, gFieldState.overlandY, &here) && here == index && !hidden) {
        Tap(kVkEnter, 6);
        return true;
    }
    // A hidden site shows itself to a party beside it.
    if (Walk(OverlandStepToward([find, index](int cx, int cy) {
            int at = -1;
            return find(cx, cy, &at) && at == index;
        })))
        return true;
    *why = "no way to " + name;
    return false;
}

bool StoryPlayer::StepTowardTown(int town, int occurrence, int mx, int my, std::string* why) {
    const TownRecord* rec = GetTownRecord(town);
    if (!rec) {
        *why = "no town " + std::to_string(town);
        return false;
    }
    if (gFieldState.fieldKind == FIELD_DUNGEON) return LeaveDungeon(why);
    if (gFieldState.fieldKind == FIELD_OVERLAND)
        return StepIntoSite(FindTownAt, town, rec->hidden != 0, "the town " + Utf8(std::string(TownName(town)).c_str()),
                            why);
    if (gFieldState.townIndex != town) return LeaveTown(why);
    const int x = gFieldState.townX, y = gFieldState.townY;
    auto code = [town](int cx, int cy) { return ReadTownCellSafe(town, cx, cy); };
    if (awaySteps_ > 0) {
        --awaySteps_;
        WanderInTown();
        return true;
    }
    if (occurrence == kOccurrenceGate || occurrence == kOccurrenceAudience) {
        // The castle's door from inside its grounds; else the gate from the
        // street below it.
        if (occurrence == kOccurrenceAudience &&
            Walk(TownStepToward([&](int cx, int cy) { return code(cx, cy) == TCELL_CASTLE_DOOR; })))
            return true;
        if (occurrence == kOccurrenceGate && code(x, y - 1) == TCELL_CASTLE_GATE) {
            if (StepNeverAnswers(++arrivals_)) {
                *why = "the step never answers at the castle gate";
                return false;
            }
        }
        if (Walk(TownStepToward([&](int cx, int cy) {
                return code(cx, cy) == TCELL_CASTLE_GATE && code(cx, cy + 1) != TCELL_CASTLE_GATE &&
                       IsTownCellWalkable(town, cx, cy + 1) && code(cx, cy + 1) == TCELL_STREET;
            })))
            return true;
        *why = "no way to the castle";
        return false;
    }
    int bits = FacilityOfOccurrence(occurrence);
    // Entering a facility raises the entering trigger as entering the town
    // does: the one way to it for a party an event keeps in its town.
    if (occurrence == kOccurrenceEntering && IsTownEventActive())
        bits = FACILITY_STORE | FACILITY_STORE2 | FACILITY_INN | FACILITY_INN2 | FACILITY_TAVERN | FACILITY_MAGIC |
               FACILITY_TEMPLE;
    if (bits != 0) {
        // In through the facility's door; the visit runs the step. A door
        // walked into again and again without the step answering (a shop
        // that is shut at this hour): about the town a while first.
        auto door = [&](int cx, int cy) {
            const int k = code(cx, cy);
            return (k == TCELL_DOOR || k == TCELL_CASTLE_DOOR) &&
                   (FacilityBitOfTown(*rec, FindBuildingSlot(cx, cy)) & bits) != 0;
        };
        int length = 0;
        const int way = TownStepToward(door, &length);
        if (way != kNoWay && length == 1) {
            if (StepNeverAnswers((++arrivals_ + kFacilityTries - 1) / kFacilityTries)) {
                *why = "the step never answers at its facility (occurrence " + std::to_string(occurrence) + ")";
                return false;
            }
            if (arrivals_ % kFacilityTries == 0) awaySteps_ = kFacilityAwaySteps;
        }
        if (Walk(way)) return true;
        *why = "no way to the facility of occurrence " + std::to_string(occurrence);
        return false;
    }
    if (occurrence == kOccurrenceCell) {
        if (x == mx && y == my) {
            if (StepNeverAnswers(++arrivals_)) {
                *why = "the step never answers on its cell of the town";
                return false;
            }
            awaySteps_ = kAwaySteps;
            WanderInTown();
            return true;
        }
        if (Walk(TownStepToward([&](int cx, int cy) { return cx == mx && cy == my; }))) return true;
        *why = "no way to the step's cell of the town";
        return false;
    }
    // On entering the town, or by chance in it: out and in again.
    if (justEntered_ && StepNeverAnswers(++arrivals_)) {
        *why = "the step never answers on entering the town";
        return false;
    }
    return LeaveTown(why);
}

void StoryPlayer::WanderInTown() {
    const int town = gFieldState.townIndex, x = gFieldState.townX, y = gFieldState.townY;
    for (int turn = 0; turn < 4; ++turn) {
        const int way = (wanderWay_ + turn) % 4;
        if (IsTownCellWalkable(town, x + Dx(way), y + Dy(way)) && !IsTownExitStep(x, y, way)) {
            wanderWay_ = turn == 0 ? (way + 2) % 4 : way;
            Walk(way);
            return;
        }
    }
    End(END_STUCK, "no street beside the party in the town");
}

bool StoryPlayer::StepTowardTownEvent() {
    // A running event that keeps the party in its town: the step it waits
    // at in this town, as its words say (a shop, the inn, a cell).
    if (gFieldState.fieldKind != FIELD_TOWN || !IsTownEventActive()) return false;
    const TownRecord* here = GetTownRecord(gFieldState.townIndex);
    if (!here) return false;
    const int id = here->placeNumber;
    for (int slot = 0; slot < kSideEventSlots; ++slot) {
        const SideEventSlot& s = gSideEventSlots[slot];
        const SideStepCursor& c = s.cursor;
        if (s.state != 2 || c.area != id || c.locationKind < 3 || c.locationKind > 6 || c.step < 1 ||
            c.step > kSideEventSteps)
            continue;
        const SideStepMarker& m = s.markers[c.step - 1];
        std::string why;
        if (StepTowardTown(gFieldState.townIndex, c.occurrence, m.x, m.y, &why)) return true;
    }
    for (int slot = 0; slot < kStoryLine; ++slot) {
        const EventSlot& s = gEventSlots[slot];
        const EventCursor& c = s.cursor;
        if (s.state != 1 || c.world * 5 + c.area - 5 != id || c.locationKind < 3 || c.locationKind > 6 ||
            c.step < 1 || c.step > kScenarioEventSteps)
            continue;
        const EventStepMarker& m = s.markers[c.step - 1];
        std::string why;
        if (StepTowardTown(gFieldState.townIndex, c.occurrence, m.x, m.y, &why)) return true;
    }
    return false;
}
