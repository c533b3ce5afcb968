// Letters between characters: written by characters and events, sent on a
// journey of some days, arrived and waiting to be handed to the party (by a
// messenger on the overland map or at a facility), then kept by the player.
// A letter whose addressee has left the world by the time it arrives comes
// back as a notice of non-delivery.
//
// Every letter of the game stays in gLetters until the next game; the kept,
// in-transit and arrived lists hold small entries naming letters by id. All
// of it is saved with the game; ResetLetters empties it for a new game.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/codec.h"

inline constexpr int kLetterNameSize = 19;
inline constexpr int kLetterHonorificSize = 11;
inline constexpr int kLetterBodySize = 400;
inline constexpr int kMaxKeptLetters = 80;

struct LetterRecord {
    LeI32 id;
    LeI32 addresseeSerial;   // the first field of the addressee's CharaRecord
    LeI32 deliveryTime;      // the world clock when it arrived, 0 before
    LeI32 writeTime;         // the world clock when it was written
    LeI32 deliveryDay;
    LeI32 deliveryMonth;
    LeI32 deliveryYear;
    uint8_t returned;        // 1: a notice of non-delivery
    char sender[kLetterNameSize];
    char addressee[kLetterNameSize];
    char honorific[kLetterHonorificSize];  // written after the addressee's name
    char body[kLetterBodySize];
    uint8_t zero478;
};
VM5_CHECK_RECORD(LetterRecord, 479);
VM5_CHECK_OFFSET(LetterRecord, returned, 28);
VM5_CHECK_OFFSET(LetterRecord, sender, 29);
VM5_CHECK_OFFSET(LetterRecord, addressee, 48);
VM5_CHECK_OFFSET(LetterRecord, honorific, 67);
VM5_CHECK_OFFSET(LetterRecord, body, 78);

struct KeptLetter {
    LeI32 id;
    LeI32 readMark;  // 0 unread
    LeI32 timeKept;  // the world clock
};
VM5_CHECK_RECORD(KeptLetter, 12);

enum LetterState : uint8_t {
    LETTER_IN_TRANSIT = 1,
    LETTER_ARRIVED = 2,
    LETTER_READY = 3,  // ready to be handed over
};

// An entry of the in-transit and the arrived lists.
struct LetterJourney {
    LeI32 id;
    LeI32 countdown;  // world-clock units
    uint8_t state;    // LetterState
    uint8_t unused9[3];
};
VM5_CHECK_RECORD(LetterJourney, 12);

// Letter ids count from 0, and the next id stays below the largest int: the
// last letter a book may write has the id kLetterIdLimit - 2, and a book
// whose next id stands at kLetterIdLimit - 1 writes no more letters. A save
// can then always be loaded again.
inline constexpr int32_t kLetterIdLimit = INT32_MAX;
// An id a letter may carry: the next id after it is still below the limit.
inline constexpr bool IsLetterId(int32_t id) { return id >= 0 && id < kLetterIdLimit - 1; }

struct LetterBook {
    std::vector<LetterRecord> letters;
    int32_t nextId = 0;  // starts at 0, only grows (a new game keeps it), below kLetterIdLimit
    std::vector<KeptLetter> kept;
    std::vector<LetterJourney> inTransit;
    std::vector<LetterJourney> arrived;
};
extern LetterBook gLetterBook;

// --- Letters ------------------------------------------------------------------------

// A new letter with the next id, written now. Each text is cut to its field
// (18, 18, 10 and 399 bytes) at a character boundary, so an over-long text
// never runs into the next field nor leaves half a character. -1 (no letter)
// once the ids are used up.
int CreateLetter(int32_t addresseeSerial, std::string_view sender, std::string_view addressee,
                 std::string_view honorific, std::string_view body);
LetterRecord* FindLetter(int id);
// Each sets *out to the field of letter `id` and returns 1 when the letter
// exists; otherwise leaves *out as it was and returns 0.
int GetLetterRecipient(int id, const LeI32** out);
int GetLetterDeliveryTime(int id, const LeI32** out);
int GetLetterDate(int id, const LeI32** day, const LeI32** month, const LeI32** year);
int GetLetterReturnedFlag(int id, const uint8_t** out);
int GetLetterSender(int id, const char** out);
int GetLetterAddressee(int id, const char** out);
int GetLetterLabel(int id, const char** out);
int GetLetterBody(int id, const char** out);

// --- Kept letters -----------------------------------------------------------------

// An id no letter can carry (the -1 of a book that writes no more) is not
// kept: the save would write what its load refuses.
void KeepLetter(int id);
KeptLetter* FindKeptLetter(int id);
void DiscardKeptLetter(int id);
void ClearKeptLetters();
int BeginKeptLetters();             // the count
int GetKeptLetterId(int n);         // the n-th from the oldest; -1 past the end
LeI32* GetKeptLetterFlag(int id);   // the read mark; null for a letter not kept
// With 80 or more kept: removes the one kept earliest (the first on ties) and
// returns its id; otherwise -1.
int DropOldestKeptLetter();

// --- Letters in transit ---------------------------------------------------------

void SendLetter(int id, int delay);
void SendLetterRandomDelay(int id);  // 2-5 days
LetterJourney* FindLetterInTransit(int id);
void CancelLetterInTransit(int id);
void ClearLettersInTransit();
int BeginLettersInTransit();
int GetLetterInTransitId(int n);
int GetLetterInTransitCountdown(int id);  // -1 for a letter not in transit

// --- Arrived letters ---------------------------------------------------------------

void MarkLetterArrived(int id);  // waits a day before it is ready
LetterJourney* FindArrivedLetter(int id);
void RemoveArrivedLetter(int id);
void ClearArrivedLetters();
int BeginArrivedLetters();
int GetArrivedLetterId(int n);
void AgeArrivedLetters(uint32_t units);
int MarkArrivedLettersReady();  // every arrived letter becomes ready; the count
// The first arrived letter that is ready, or -1; it stays in the list (the
// caller removes it when the party takes it).
int TakeFirstArrivedLetter();
// The overland messenger: 1 in a hundred, with fewer than 80 letters kept
// and one arrived, gives that letter's id in *id and 1; else 0.
int TryReceiveRandomLetter(int* id);

// --- Delivery ------------------------------------------------------------------------

// The clock moved by `units`: letters whose journey ends arrive, dated now;
// a letter whose addressee has left comes back returned, and the addressee's
// roster entry is marked out of reach.
void AdvanceLetterDelivery(uint32_t units);
int IsLetterRecipientReachable(int id);
void ReturnLetterUndelivered(int id);
// The calendar date of a clock value.
void LetterDateOf(uint32_t clock, int32_t* day, int32_t* month, int32_t* year);

// Empties every list and every letter; the id counter keeps its value.
void ResetLetters();
// Loading a game: the records and list entries come back as saved; the next
// id rises past every letter loaded (ids that IsLetterId accepts, as a load
// checks them).
void AppendLetterCopy(const LetterRecord& record);
void AppendKeptLetterCopy(const KeptLetter& entry);
void AppendLetterInTransitCopy(const LetterJourney& entry);
void AppendArrivedLetterCopy(const LetterJourney& entry);
