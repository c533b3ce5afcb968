/*
 * Stores every letter of the game in gLetterBook and moves letters between its lists by id. Full
 * records sit in one vector. The kept, in-transit and arrived lists hold small entries that name a
 * letter by id, and the shared templates search each of them from the front. A letter is made by
 * CreateLetter and sent with SendLetter. AdvanceLetterDelivery counts its journey down, dates it,
 * turns it into a notice of non-delivery when its addressee is away, and moves it to the arrived
 * list. AgeArrivedLetters or MarkArrivedLettersReady then make arrived entries ready, and
 * KeepLetter files a letter with the time it was kept.
 */
#include "worldgen/letters.h"

#include <algorithm>
#include <cstring>

#include "gamedata/game_record.h"
#include "gamedata/roster.h"
#include "platform/cp932.h"
#include "platform/game_rand.h"

LetterBook gLetterBook;

namespace {

// The clock bits are reinterpreted as a signed value for the LeI32 fields, so a clock above
// INT32_MAX comes out negative; comparisons that need order cast back to uint32_t.
int32_t Clock() { return static_cast<int32_t>(static_cast<uint32_t>(gGame.clock)); }
int32_t DayLength() { return static_cast<int32_t>(static_cast<uint32_t>(gGame.dayLength)); }

template <typename Entry>
Entry* FindEntry(std::vector<Entry>& list, int id) {
    for (Entry& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

template <typename Entry>
void RemoveEntry(std::vector<Entry>& list, int id) {
    // Erases only the first entry with this id. KeepLetter does not refuse duplicates, so any
    // further copies stay in the list.
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    if (it != list.end()) list.erase(it);
}

template <typename Entry>
int EntryIdAt(const std::vector<Entry>& list, int n) {
    // Counts entries in the order they were appended; an n outside 0..size-1 gives -1 instead of
    // reading past the end.
    if (n < 0 || static_cast<size_t>(n) >= list.size()) return -1;
    return list[static_cast<size_t>(n)].id;
}

LetterJourney Journey(int id, int32_t countdown, uint8_t state) {
    LetterJourney entry{};
    entry.id = id;
    entry.countdown = countdown;
    entry.state = state;
    return entry;
}

// The roster entry whose character has this serial; -1 none.
int RosterIndexOfSerial(int32_t serial) {
    // A roster with no entries array answers -1 rather than reading through null.
    if (!gRoster.entries) return -1;
    for (int i = 0; i < kRosterCount; ++i)
        if (GetRosterChara(i)->serial == serial) return i;
    return -1;
}

}  // namespace

int CreateLetter(int32_t addresseeSerial, std::string_view sender, std::string_view addressee,
                 std::string_view honorific, std::string_view body) {
    // If nextId stands at INT32_MAX - 1, IsLetterId fails, -1 comes back and nothing is stored, so
    // the post-increment below can never pass the limit.
    if (!IsLetterId(gLetterBook.nextId)) return -1;
    LetterRecord letter{};
    letter.id = gLetterBook.nextId;
    letter.addresseeSerial = addresseeSerial;
    letter.writeTime = Clock();
    StoreCp932Field(letter.sender, sizeof letter.sender, sender);
    StoreCp932Field(letter.addressee, sizeof letter.addressee, addressee);
    StoreCp932Field(letter.honorific, sizeof letter.honorific, honorific);
    StoreCp932Field(letter.body, sizeof letter.body, body);
    gLetterBook.letters.push_back(letter);
    // Returns the id just used, then advances the counter for the next letter.
    return gLetterBook.nextId++;
}

LetterRecord* FindLetter(int id) { return FindEntry(gLetterBook.letters, id); }

// The pointers these getters hand out aim into gLetterBook.letters, so CreateLetter,
// AppendLetterCopy or ResetLetters can invalidate them.
int GetLetterRecipient(int id, const LeI32** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = &letter->addresseeSerial;
    return 1;
}

int GetLetterDeliveryTime(int id, const LeI32** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = &letter->deliveryTime;
    return 1;
}

int GetLetterDate(int id, const LeI32** day, const LeI32** month, const LeI32** year) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *day = &letter->deliveryDay;
    *month = &letter->deliveryMonth;
    *year = &letter->deliveryYear;
    return 1;
}

int GetLetterReturnedFlag(int id, const uint8_t** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = &letter->returned;
    return 1;
}

int GetLetterSender(int id, const char** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = letter->sender;
    return 1;
}

int GetLetterAddressee(int id, const char** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = letter->addressee;
    return 1;
}

int GetLetterLabel(int id, const char** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = letter->honorific;
    return 1;
}

int GetLetterBody(int id, const char** out) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    *out = letter->body;
    return 1;
}

// --- Kept letters -----------------------------------------------------------------

void KeepLetter(int id) {
    if (!IsLetterId(id)) return;
    KeptLetter entry{};
    entry.id = id;
    entry.readMark = 0;
    entry.timeKept = Clock();
    // No duplicate check: keeping the same id twice adds two entries, and BeginKeptLetters counts
    // both.
    gLetterBook.kept.push_back(entry);
}

KeptLetter* FindKeptLetter(int id) { return FindEntry(gLetterBook.kept, id); }
void DiscardKeptLetter(int id) { RemoveEntry(gLetterBook.kept, id); }
void ClearKeptLetters() { gLetterBook.kept.clear(); }
int BeginKeptLetters() { return static_cast<int>(gLetterBook.kept.size()); }
int GetKeptLetterId(int n) { return EntryIdAt(gLetterBook.kept, n); }

LeI32* GetKeptLetterFlag(int id) {
    KeptLetter* entry = FindKeptLetter(id);
    return entry ? &entry->readMark : nullptr;
}

int DropOldestKeptLetter() {
    std::vector<KeptLetter>& kept = gLetterBook.kept;
    // With 79 kept this returns -1 and nothing changes. With 80 or more it finds the smallest
    // timeKept; the strict < keeps the lower index on ties.
    if (kept.size() < static_cast<size_t>(kMaxKeptLetters)) return -1;
    size_t oldest = 0;
    for (size_t i = 1; i < kept.size(); ++i)
        if (kept[i].timeKept < kept[oldest].timeKept) oldest = i;
    const int id = kept[oldest].id;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(oldest));
    return id;
}

// --- Letters in transit ---------------------------------------------------------

void SendLetter(int id, int delay) { gLetterBook.inTransit.push_back(Journey(id, delay, LETTER_IN_TRANSIT)); }

// Draws one value from the game stream; Rand() % 4 gives 0-3, plus 2. With DayLength 1000 and a
// draw of 7, that is 7 % 4 + 2 = 5 days, or 5000 units.
void SendLetterRandomDelay(int id) { SendLetter(id, (Rand() % 4 + 2) * DayLength()); }

LetterJourney* FindLetterInTransit(int id) { return FindEntry(gLetterBook.inTransit, id); }
void CancelLetterInTransit(int id) { RemoveEntry(gLetterBook.inTransit, id); }
void ClearLettersInTransit() { gLetterBook.inTransit.clear(); }
int BeginLettersInTransit() { return static_cast<int>(gLetterBook.inTransit.size()); }
int GetLetterInTransitId(int n) { return EntryIdAt(gLetterBook.inTransit, n); }

int GetLetterInTransitCountdown(int id) {
    const LetterJourney* entry = FindLetterInTransit(id);
    return entry ? static_cast<int>(entry->countdown) : -1;
}

// --- Arrived letters ---------------------------------------------------------------

void MarkLetterArrived(int id) { gLetterBook.arrived.push_back(Journey(id, DayLength(), LETTER_ARRIVED)); }
LetterJourney* FindArrivedLetter(int id) { return FindEntry(gLetterBook.arrived, id); }
void RemoveArrivedLetter(int id) { RemoveEntry(gLetterBook.arrived, id); }
void ClearArrivedLetters() { gLetterBook.arrived.clear(); }
int BeginArrivedLetters() { return static_cast<int>(gLetterBook.arrived.size()); }
int GetArrivedLetterId(int n) { return EntryIdAt(gLetterBook.arrived, n); }

void AgeArrivedLetters(uint32_t units) {
    for (LetterJourney& entry : gLetterBook.arrived) {
        // Subtracting in 64 bits and clamping at INT32_MIN stops a large `units` from wrapping a
        // countdown back to a positive value. For example, countdown 5 minus units 4000000000
        // settles at INT32_MIN.
        const int64_t left = static_cast<int64_t>(entry.countdown) - units;
        entry.countdown = static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN));
        // Only LETTER_ARRIVED moves on; an entry that is already ready, or in any other state,
        // keeps its state.
        if (entry.state == LETTER_ARRIVED && entry.countdown < 1) entry.state = LETTER_READY;
    }
}

int MarkArrivedLettersReady() {
    // Every arrived entry is made ready whatever its countdown says.
    for (LetterJourney& entry : gLetterBook.arrived) entry.state = LETTER_READY;
    return static_cast<int>(gLetterBook.arrived.size());
}

int TakeFirstArrivedLetter() {
    for (const LetterJourney& entry : gLetterBook.arrived)
        if (entry.state == LETTER_READY) return entry.id;
    return -1;
}

int TryReceiveRandomLetter(int* id) {
    // The kept limit is tested before anything is marked ready or drawn. With 80 kept, arrived
    // letters keep their state and no value is taken from the stream.
    if (gLetterBook.kept.size() >= static_cast<size_t>(kMaxKeptLetters)) return 0;
    if (MarkArrivedLettersReady() == 0) return 0;
    if (Rand() % 100 != 0) return 0;
    *id = TakeFirstArrivedLetter();
    return 1;
}

// --- Delivery ------------------------------------------------------------------------

void LetterDateOf(uint32_t clock, int32_t* day, int32_t* month, int32_t* year) {
    // Each unit is clamped to at least 1, so an unset calendar field cannot divide by zero.
    const int64_t d = std::max<int64_t>(1, static_cast<uint32_t>(gGame.dayLength));
    const int64_t m = std::max<int64_t>(1, static_cast<uint16_t>(gGame.daysPerMonth));
    const int64_t y = std::max<int64_t>(1, static_cast<uint16_t>(gGame.monthsPerYear));
    // s is the number of days from the start of the year to the start date. With 30 days a month,
    // start month 3 and start day 5, s = 30 * 2 + 4 = 64.
    const int64_t s = m * (static_cast<int64_t>(static_cast<uint16_t>(gGame.startMonth)) - 1) +
                      static_cast<uint16_t>(gGame.startDay) - 1;
    const int64_t t = static_cast<int64_t>(clock) + d * s;
    *day = static_cast<int32_t>((t / d) % m + 1);
    *month = static_cast<int32_t>((t / (m * d)) % y + 1);
    *year = static_cast<int32_t>(t / (m * y * d) + static_cast<uint16_t>(gGame.startYear));
}

int IsLetterRecipientReachable(int id) {
    const LetterRecord* letter = FindLetter(id);
    if (!letter) return 0;
    const int index = RosterIndexOfSerial(letter->addresseeSerial);
    if (index < 0) return 0;
    const RosterEntry* entry = GetRosterEntry(index);
    const int state = entry->state;
    const bool away = state == 0 || state == ROSTER_TRAVEL || state == ROSTER_EMPTY ||
                      state == ROSTER_GONE;
    // An away addressee still receives a letter written at or before the entry's stamp. Written at
    // 300 with stamp 400, it is delivered; written at 500, it is not.
    if (away && static_cast<uint32_t>(letter->writeTime) > static_cast<uint32_t>(entry->stamp)) return 0;
    return 1;
}

void ReturnLetterUndelivered(int id) {
    LetterRecord* letter = FindLetter(id);
    if (!letter) return;
    letter->returned = 1;
    StoreCp932Field(letter->honorific, sizeof letter->honorific, "様");
    // The body is built from the addressee's name before that field is zeroed below; swapping the
    // two steps would leave the name out of the notice.
    const std::string body = std::string(Cp932FieldText(letter->addressee, sizeof letter->addressee)) +
                             "様宛の手紙ですが、受取人が消息不明でしたので、お届けする事が出来ませんでした。";
    StoreCp932Field(letter->body, sizeof letter->body, body);
    std::memset(letter->addressee, 0, sizeof letter->addressee);
}

void AdvanceLetterDelivery(uint32_t units) {
    for (LetterJourney& entry : gLetterBook.inTransit) {
        const int64_t left = static_cast<int64_t>(entry.countdown) - units;
        entry.countdown = static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN));
        // Entries with time left stay in transit.
        if (entry.countdown >= 1) continue;
        const int id = entry.id;
        if (LetterRecord* letter = FindLetter(id)) {
            letter->deliveryTime = Clock();
            int32_t day, month, year;
            // The date comes from the current clock, not from when the countdown ran out, so every
            // letter arriving in one call gets the same date.
            LetterDateOf(static_cast<uint32_t>(gGame.clock), &day, &month, &year);
            letter->deliveryDay = day;
            letter->deliveryMonth = month;
            letter->deliveryYear = year;
            if (!IsLetterRecipientReachable(id)) {
                const int index = RosterIndexOfSerial(letter->addresseeSerial);
                ReturnLetterUndelivered(id);
                if (index >= 0) GetRosterEntry(index)->outOfReach = 1;
            }
        }
        // The arrived entry is appended even when no record exists for the id, so the in-transit
        // entry is still removed below.
        MarkLetterArrived(id);
    }
    std::vector<LetterJourney>& transit = gLetterBook.inTransit;
    // Removing after the loop keeps the range-for iterators valid. Any in-transit entry whose id
    // is in the arrived list is dropped, whatever its countdown.
    std::erase_if(transit, [](const LetterJourney& e) { return FindArrivedLetter(e.id) != nullptr; });
}

void ResetLetters() {
    ClearArrivedLetters();
    ClearLettersInTransit();
    ClearKeptLetters();
    // nextId is left alone, so ids keep rising across games in one session.
    gLetterBook.letters.clear();
}

void AppendLetterCopy(const LetterRecord& record) {
    gLetterBook.letters.push_back(record);
    // A letter written after the load must not take the id of one loaded.
    if (record.id >= gLetterBook.nextId && IsLetterId(record.id)) gLetterBook.nextId = record.id + 1;
}
// Entries are appended as saved, with no check of ids or duplicates.
void AppendKeptLetterCopy(const KeptLetter& entry) { gLetterBook.kept.push_back(entry); }
void AppendLetterInTransitCopy(const LetterJourney& entry) { gLetterBook.inTransit.push_back(entry); }
void AppendArrivedLetterCopy(const LetterJourney& entry) { gLetterBook.arrived.push_back(entry); }
