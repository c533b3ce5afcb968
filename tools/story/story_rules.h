// The rules by which the story's player plays and judges a code, apart from
// the game it plays: which falls are one defeat and which battles it flees,
// when a leg is lost or a code stuck, which answer a question gets, when the
// ending went through, and the codes that follow one another. The player
// (story_player.h) applies them to what the game shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Which answer every question gets: the first, the second (the first where
// there is only one), or each answer once, the later ones first (a question
// asked again gets the next answer; its first answer comes last and stays).
enum AnswerRule { ANSWER_FIRST, ANSWER_SECOND, ANSWER_EACH };

// The whole line to the ending, or the lone hero's first meetings on the
// road out of the capital.
enum StoryRun { RUN_WHOLE_STORY, RUN_FIRST_ROAD };

struct StoryOptions {
    AnswerRule answers = ANSWER_FIRST;
    StoryRun run = RUN_WHOLE_STORY;
    int meetings = 3;              // the first road's meetings
    int deathsPerLeg = 5;          // this many different defeats on a leg lose the code
    int fallsPerLeg = 15;          // and so do this many falls on it, alike or not
    uint32_t legFrames = 360000;   // a leg still unfinished after this many frames is stuck
    uint32_t battleTurns = 1000;   // a battle still going after this many turns is stuck
};

struct StoryLeg {
    int step = 0;  // the line's step the leg leads to; 0 before the line has begun
    int battles = 0;
    int deaths = 0;  // different defeats
    int falls = 0;   // every lost game, a defeat met again among them
    uint32_t frames = 0;
};

// --- Defeats and flight ------------------------------------------------------

// A battle as the player saw it begin, or a fall outside a battle (no kinds).
struct BattleSight {
    int step = 0;                                  // the leg
    std::vector<int> kinds;                        // the opponents' character types, sorted
    std::array<int, 4> place = {-1, -1, -1, -1};  // field kind, map, cell
    int level = 0;                                 // the hero's
    bool operator==(const BattleSight&) const = default;
};

// The defeats met so far: two falls are one defeat when they come on the
// same leg against the same kinds of opponents, with the party on the same
// cell of the same map and the hero at the same level.
class DefeatBook {
public:
    // A fall on the leg: counted among its falls, and among its deaths when
    // it is a defeat not met before (then noted, and true).
    bool NoteFall(const BattleSight& fall, StoryLeg* leg);
    // A battle to flee: against the same kinds of opponents as a defeat on
    // its leg, with the hero at no higher level than then.
    bool Flees(const BattleSight& battle) const;

private:
    std::vector<BattleSight> defeats_;
};

// Five different defeats or fifteen falls on one leg lose the code.
bool LegLost(const StoryLeg& leg, const StoryOptions& options);

// After a fall: the steps walked about before going on (20 for each fall on
// the leg), and the way they start in (another at each fall, StepDirection).
int DetourSteps(int fallsOnLeg);
int DetourWay(int fallsOnLeg);

// The hero's HP, in percent of his maximum, below which he rests at the camp
// (once a day), and from which he is whole again after a fall.
bool HeroWorn(int hpPercent);
bool HeroRested(int hpPercent);

// The side a fleeing party leaves by: of the open sides (bit ExitSide), the
// one nearest the hero's cell (row × 16 + column); -1 when none is open.
int NearestOpenSide(int heroCell, unsigned openSides);
// How often a battle gets the order to leave the field.
inline constexpr int kRetreatOrders = 4;

// --- Questions ---------------------------------------------------------------

// The index among `choices` answers of a question asked `timesBefore` times
// before.
size_t AnswerIndex(AnswerRule rule, size_t choices, int timesBefore);

// A question's last answer, the story when it was first given so, how often
// since, and the frame it was first given.
struct SameAnswer {
    int answer = -1;
    std::vector<int> story;
    int times = 0;
    uint32_t since = 0;
};
// Notes an answer to a question with the story as it stands: true when it is
// the same answer the third time with the story as it was at the first (a
// player going round in circles).
bool AnswersInCircles(SameAnswer* same, int answer, const std::vector<int>& story, uint32_t frame);

// --- The line's steps -----------------------------------------------------------

// The line went from a step to an earlier one. Worth a note only when the
// script of the step it left sends it nowhere there: a step that leads back
// by its own \ev, or by a step of its \yn, \bt or \pt, does what the
// scenario means (the audience's answers lead back to the mage), read up to
// its first \fn as the game finds a step's way.
bool ScriptLeadsTo(const std::string& script, int step);

// --- Stuck --------------------------------------------------------------------

// A step's place reached this often without the step answering.
bool StepNeverAnswers(int arrivals);
// The game asked for nothing for this many frames.
bool GameSilent(uint32_t framesSinceAsked);
// A leg that ran this many frames; a battle whose turn counter went past
// the bound.
bool LegTooLong(uint32_t legFrames, const StoryOptions& options);
bool BattleTooLong(int turns, const StoryOptions& options);
// A stage of the ending that stood longer than this (ten minutes of play:
// a roll takes 80 frames a line of its text, a fate card some 450 frames).
inline constexpr uint32_t kEndingStageFrames = 36000;
bool EndingStageStands(uint32_t stageFrames);

// --- The ending ---------------------------------------------------------------

// A stage of the ending by name ("fate cards" …).
const char* EndingStageName(int stage);
// Why an ending that went back to the title is no finished story: the
// stages it did not show (bit n stage n), or the completed scenario's save
// that did not mark the slot cleared. Empty when it went through.
std::string EndingShortOf(uint32_t stagesSeen, bool slotCleared);
// What a finished story's text log (UTF-8) must show besides: the hero's
// fate card (a line of the ending with his name, a title and an age, "NN歳";
// the foe's card has no age). Empty when it holds it, else why not; *cards
// gets the number of fate cards it holds.
std::string FateCardsShortOf(const std::string& log, const std::string& heroName, int* cards);

// --- Codes --------------------------------------------------------------------

// The k-th code from the first: each of its five two-digit seeds k higher
// (99 wraps to 00). Every seed moves from one code to the next: the game
// draws its random stream from one of them and its land from another, so
// codes one apart in their last digits alone would mostly play one world.
std::string CodeText(const std::string& first, long k);
