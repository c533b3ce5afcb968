// The story's player: a program that plays a new game in the real game as a
// player would, deciding before every frame what it presses from what the
// game shows and asks. It walks the field by the keys, answers every
// question by a rule, lets the party fight every battle by its own orders
// ("行動") but one it lost before with the hero no stronger (fled), sleeps
// at the camp when the hero is worn, saves on the field after every won
// battle and every step the story takes, and after a lost battle goes back
// to the title, loads the slot and rests before going on. It plays the
// ending through to the title.
//
// What it pursues is the adventure's own line (the scenario's ninth event
// line): the place each of its steps waits at, as the step's words name it
// (the town, its castle gate or the audience, a dungeon, a marked cell of the
// land), reached by the field's own ways; the other lines and the side
// events happen to it on the way.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "story/story_backend.h"
#include "story/story_rules.h"

enum StoryEnd { END_NONE, END_FINISHED, END_LOST, END_STUCK };

// Meeting outcomes on the first road.
enum MeetingOutcome { MEETING_WON, MEETING_LOST, MEETING_FLED };

struct StoryResult {
    StoryEnd end = END_NONE;
    std::string leg;   // where the code ended: "ending", or "step<N>" of the line
    std::string why;   // for stuck and lost: what the player waited for
    int day = 1;
    int level = 1;
    int battles = 0;
    int deaths = 0;         // different defeats, summed over the legs
    int longestBattle = 0;  // in battle turns
    std::vector<StoryLeg> legs;
    std::vector<MeetingOutcome> meetings;
    std::vector<std::string> notes;  // what the player saw go wrong on the way
    uint32_t endingFrames = 0;       // from the ending's request to the title
    int cards = 0;                   // the fate cards the log holds
};

class StoryPlayer : public FramePlayer {
public:
    explicit StoryPlayer(const StoryOptions& options);

    void BeforeFrame(uint32_t frame) override;
    void TakeKeyEdges(std::vector<KeyEdge>* edges) override;
    bool WantsClose() override { return result_.end != END_NONE; }

    const StoryResult& Result() const { return result_; }

private:
    // What the game asked for in the frame that just ran.
    struct Asked {
        bool field = false;      // the field waits for a command
        bool enter = false;      // a confirmation (or any key)
        uint16_t slots = 0;      // bit n: menu slot n
        bool any() const { return field || enter || slots; }
    };

    // What the player opened a menu for (the camp, to sleep and close it).
    enum MenuIntent { INTENT_NONE, INTENT_SLEEP, INTENT_LEAVE_CAMP };

    Asked Look() const;
    std::array<int, 4> Place() const;
    void BattleBegins();
    void Fall();
    // The party's orders to leave the field, menu by menu; false when the
    // menus on screen are not the ones it needs.
    bool OrderRetreat(uint16_t slots);
    void Track();
    void TrackEnding();
    void Decide(const Asked& asked);
    void Answer(uint16_t slots);
    void Title(uint16_t slots);
    void OnField();
    void StoryGoalStep();
    void FirstRoadStep();
    bool Walk(int way);
    void Tap(int vk, uint32_t wait);
    void End(StoryEnd end, const std::string& why);
    StoryLeg& Leg();
    int LineStep() const;

    // Where the line's current step waits, and the step on the way there.
    bool StepTowardLineGoal(std::string* why);
    // To the place of a step in a town by its occurrence: the castle gate or
    // the audience, a facility's door, a marked cell, or into the town.
    bool StepTowardTown(int town, int occurrence, int mx, int my, std::string* why);
    // The step of an event that keeps the party in the town it stands in.
    bool StepTowardTownEvent();
    void WanderInTown();
    // Onto a site of the overland map (a town, a dungeon's entrance) and in.
    bool StepIntoSite(int (*find)(int, int, int*), int index, bool hidden, const std::string& name, std::string* why);
    bool StepTowardDungeon(int dungeon, int floor, int x, int y, std::string* why);
    bool StepOnLand(int x, int y, std::string* why);
    bool StepInArea(int area, std::string* why);
    bool LeaveTown(std::string* why);
    bool LeaveDungeon(std::string* why);
    // To the stairs toward the entrance (outward) or away from it, and on.
    bool TakeStairs(bool outward, std::string* why);
    bool CampSleep();
    void Wander();
    // Onto the land's nearest town that shows, and in; false when none is
    // near.
    bool StepTowardRestingTown();
    // To and fro where the party stands, to let time pass.
    void PaceHere();

    StoryOptions options_;
    StoryResult result_;
    std::vector<KeyEdge> edges_;
    uint32_t frame_ = 0;
    uint32_t waitUntil_ = 0;
    uint32_t lastAsked_ = 0;
    MenuIntent intent_ = INTENT_NONE;
    // The line's step last seen and the frame it began.
    int step_ = -1;
    uint32_t stepSince_ = 0;
    // How often the goal's place was reached without the step answering.
    int arrivals_ = 0;
    bool saveWanted_ = false;
    // A battle under way: its kind and its turns so far.
    bool inBattle_ = false;
    bool battleFromField_ = false;
    int battleTurns_ = 0;
    int battleResult_ = -1;
    bool lostSeen_ = false;
    bool reloading_ = false;
    int wanderWay_ = 0;
    int awaySteps_ = 0;
    int detourSteps_ = 0;
    bool restFirst_ = false;
    // After a fall: rest (a night at the camp, then about the place) until
    // the hero is whole again, at most this many more decisions.
    int restAfterFall_ = 0;
    bool sleptAfterFall_ = false;
    // Fled from a story's battle that beat the party: about the land until
    // the hero reaches this level.
    int trainToLevel_ = 0;
    // The battle under way, the last one lost, and the defeats met.
    BattleSight battleSight_;
    bool lastBattleLost_ = false;
    DefeatBook defeats_;
    // This battle is one the party lost before, the hero no stronger: it
    // leaves the field (ordered, and how often the orders were given).
    bool flee_ = false;
    bool fleeOrdered_ = false;
    int fleeOrders_ = 0;
    // The party's field kind, place and cell at the last decision on the
    // field, whether it had just come into that place, and how many
    // decisions it has stood there.
    std::array<int, 4> here_ = {-1, -1, -1, -1};
    bool justEntered_ = false;
    int stillFor_ = 0;
    // How often each question (by its words and its answers) was answered.
    std::map<std::string, int> asked_;
    // What moves the story on: the event lines' and side events' steps, the
    // party's members, the world.
    std::vector<int> StoryNow() const;
    // Each question's last answer (story_rules.h).
    std::map<std::string, SameAnswer> sameAnswers_;
    // The ending, once the line asked for it: the stages it has shown (bit n
    // stage n), the stage now and the frame each began.
    bool inEnding_ = false;
    uint32_t endingSince_ = 0;
    int endingStage_ = 0;
    uint32_t endingStageSince_ = 0;
    uint32_t endingStagesSeen_ = 0;
};
