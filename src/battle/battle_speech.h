// What the party's members say in battle, in balloons over their columns of
// the party bar.
//
// Situational speech: a spontaneous act fills the one shared request (the
// situation, the speaker, its column, how long the balloon stays) and asks
// for it; a chooser picks the line from the table by the situation and the
// speaker's traits and health, and the balloon task shows it while the
// battle goes on. A request while a balloon is up replaces its text.
//
// Chatter: fixed lines said at given moments (the start of a battle, a cast,
// a complaint about an order); each is shown at once and the caller waits
// until it has closed.
//
// A battle run at once shows nothing: a request only answers whether there
// was a line, and chatter returns at once.
#pragma once

#include <cstdint>

struct CharaRecord;

// The situations of the line table (6-13 and 23 are not used).
enum SpeechSituation : int32_t {
    SPEECH_CALL_FOR_HELP = 1,
    SPEECH_THANKS_MARKED = 2,
    SPEECH_RESCUE = 3,
    SPEECH_URGE_DEFENDER = 4,
    SPEECH_URGE_DYING = 5,
    SPEECH_NOTHING_HERE = 14,
    SPEECH_VOW_TO_AVENGE = 15,
    SPEECH_LAMENT = 16,
    SPEECH_THANKS_FOR_AID = 17,
    SPEECH_FRIENDLY_HIT = 18,
    SPEECH_LEFT_UNGUARDED = 19,
    SPEECH_NOT_HEALED = 20,
    SPEECH_DISHEARTENED = 21,
    SPEECH_DISHEARTENED_ALT = 22,
    SPEECH_GUARDED_ENGAGED = 24,
    SPEECH_GUARDED_IDLE = 25,
    SPEECH_GUARD_REPLY = 26,
};

// Wait modes of a request: timed (the battle's acts) or until confirmed.
inline constexpr int32_t kSpeechTimed = 1;
inline constexpr int32_t kSpeechConfirm = 2;
// Frames a timed balloon stays when the battle message speed is not 0.
inline constexpr int32_t kSpeechTimeout = 40;

struct BattleSpeechRequest {
    int32_t situation = 0;                // SpeechSituation
    const CharaRecord* speaker = nullptr;
    int32_t anchor = 0;                   // the speaker's place 0-4 in the party's side list
    int32_t waitMode = 0;
    int32_t timeout = 0;                  // 0: the player confirms
    int32_t stopRequest = 0;              // set by others to close the balloon
    int32_t busy = 0;                     // 1 while the line shows
    const CharaRecord* other = nullptr;   // the character a line names (● ■)
};

// The one request the acts fill.
extern BattleSpeechRequest gBattleSpeech;
// 1 while the balloon task exists.
extern int32_t gSpeechTaskRunning;

// The line for the situation and the speaker, or null when it has none;
// *expand 1 when the speaker's manner of speech still has to be applied, 0
// for a line shown exactly as it is. A grouped situation draws its line.
const char* ChooseSpeechLine(int situation, const CharaRecord* speaker, const CharaRecord* other, int* expand);
int HasSpeechLine(const BattleSpeechRequest& request);
// 1 when a line was started (or replaced the one showing); 0 when the
// chooser has none, with nothing shown and `busy` left as it was.
int RequestBattleSpeech(BattleSpeechRequest* request);
// The timeout of an act's request: 40 frames, or 0 (confirm) when the
// battle message speed is 0.
int32_t BattleSpeechTimeout();

// The request that may be showing: whether it is, its speaker, the request
// that it close, and the reset at the start of a battle.
int IsBattleSpeechBusy();
const CharaRecord* BattleSpeechSpeaker();
void StopBattleSpeech();
void ResetBattleSpeech();

// Shows the text in the balloon over column anchor + 1 and returns once it
// has closed (timed as a request is). A null text shows nothing.
void ShowChatterLine(const char* text, int anchor);

// Chatter. Units are battle slots; anchors the balloon's column - 1.
void SayOpeningWorry();
void SayOpeningResolve();
void SayCastingLine(int unit);
void SayLoreHint(int unit, int topic, const char* name);
void SayRallyingLine(int unit);
void SayRearComplaint(int unit, int anchor);
void SayWoundedAttackComplaint(int unit, int anchor);
void SayUnwantedDefenceComplaint(int unit, int anchor);
