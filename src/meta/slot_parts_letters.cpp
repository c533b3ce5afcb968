// Part 07c, the letters: the next letter id and the four counts, then every
// letter, then the kept, in-transit and arrived entries. A load appends
// copies to an empty letter book, so the next id rises past every letter
// read.
#include <cstring>
#include <string>

#include "meta/slot_part_codecs.h"

namespace {

constexpr size_t kLetterListEntrySize = 12;
static_assert(sizeof(KeptLetter) == kLetterListEntrySize && sizeof(LetterJourney) == kLetterListEntrySize);

// A text field read back must end inside itself, as CreateLetter leaves it:
// a reader that takes it as a C string would otherwise run on.
template <size_t N>
bool EndsInside(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

bool TextsEndInside(const LetterRecord& letter) {
    return EndsInside(letter.sender) && EndsInside(letter.addressee) && EndsInside(letter.honorific) &&
           EndsInside(letter.body);
}

int OutOfRange(const std::string& what, int32_t id, std::string* why) {
    *why = what + " has the id " + std::to_string(id) + ", out of range";
    return 0;
}

template <typename T>
void WriteEntries(ByteWriter* out, const std::vector<T>& entries) {
    for (const T& entry : entries) out->WriteRecord(entry);
}

template <typename T>
void ReadEntries(ByteReader* in, uint32_t count, std::vector<T>* entries) {
    entries->resize(count);
    for (T& entry : *entries) in->ReadRecord(&entry);
}

}  // namespace

void WritePart07(ByteWriter* out) {
    const LetterBook& book = gLetterBook;
    out->WriteI32(book.nextId);
    out->WriteI32(static_cast<int32_t>(book.letters.size()));
    out->WriteI32(static_cast<int32_t>(book.kept.size()));
    out->WriteI32(static_cast<int32_t>(book.inTransit.size()));
    out->WriteI32(static_cast<int32_t>(book.arrived.size()));
    WriteEntries(out, book.letters);
    WriteEntries(out, book.kept);
    WriteEntries(out, book.inTransit);
    WriteEntries(out, book.arrived);
}

int ReadPart07(ByteReader* in, SlotStaging* staging, std::string* why) {
    LetterBook& book = staging->letters;
    book = LetterBook{};
    book.nextId = in->ReadI32();
    const uint32_t letters = in->ReadU32();
    const uint32_t kept = in->ReadU32();
    const uint32_t inTransit = in->ReadU32();
    const uint32_t arrived = in->ReadU32();
    if (!in->Ok()) return 0;
    if (book.nextId < 0 || book.nextId >= kLetterIdLimit) {
        *why = "the next letter id " + std::to_string(book.nextId) + " is out of range";
        return 0;
    }
    // Every count is checked against the bytes present before anything is
    // sized by it.
    const uint64_t need = uint64_t{letters} * sizeof(LetterRecord) +
                          (uint64_t{kept} + inTransit + arrived) * kLetterListEntrySize;
    if (letters > kMaxSavedLetters || kept > kMaxSavedLetters || inTransit > kMaxSavedLetters ||
        arrived > kMaxSavedLetters || need != in->Remaining()) {
        *why = "the letter counts (" + std::to_string(letters) + ", " + std::to_string(kept) + ", " +
               std::to_string(inTransit) + ", " + std::to_string(arrived) + ") do not match the " +
               std::to_string(in->Remaining()) + " bytes present";
        return 0;
    }
    ReadEntries(in, letters, &book.letters);
    for (size_t i = 0; i < book.letters.size(); ++i) {
        if (!TextsEndInside(book.letters[i])) {
            *why = "letter " + std::to_string(i) + " has a text that does not end inside its field";
            return 0;
        }
    }
    ReadEntries(in, kept, &book.kept);
    ReadEntries(in, inTransit, &book.inTransit);
    ReadEntries(in, arrived, &book.arrived);
    if (!in->Ok()) return 0;
    // Ids from the counter: none negative, none at the top where the next id
    // after it would reach the limit.
    auto badId = [](int32_t id) { return !IsLetterId(id); };
    for (size_t i = 0; i < book.letters.size(); ++i)
        if (badId(book.letters[i].id)) return OutOfRange("letter " + std::to_string(i), book.letters[i].id, why);
    for (const KeptLetter& entry : book.kept)
        if (badId(entry.id)) return OutOfRange("a kept letter", entry.id, why);
    for (const LetterJourney& entry : book.inTransit)
        if (badId(entry.id)) return OutOfRange("a letter in transit", entry.id, why);
    for (const LetterJourney& entry : book.arrived)
        if (badId(entry.id)) return OutOfRange("an arrived letter", entry.id, why);
    return 1;
}

void CommitPart07(SlotStaging* staging) {
    const LetterBook& book = staging->letters;
    ResetLetters();
    gLetterBook.nextId = book.nextId;
    for (const LetterRecord& letter : book.letters) AppendLetterCopy(letter);
    for (const KeptLetter& entry : book.kept) AppendKeptLetterCopy(entry);
    for (const LetterJourney& entry : book.inTransit) AppendLetterInTransitCopy(entry);
    for (const LetterJourney& entry : book.arrived) AppendArrivedLetterCopy(entry);
    staging->letters = LetterBook{};
}
