/*
 * Loads the fixed-size random-message records from one data file into the global table and keeps
 * the log of heard story lines, including its save form. LoadRandMsgTable allocates the table and
 * then fills it. GetRandMsgRecord hands out a record, or a shared zero record when there is
 * nothing valid to give. The heard log keeps its own count beside the entry vector: additions
 * raise it, removals lower it, and new serials are taken from it. A save is read by ParseHeardLog
 * into a separate log, which ApplyHeardLog then moves into gHeardMessages, so a read that fails
 * leaves the live log as it was.
 */
#include "gamedata/rand_msg.h"

#include <algorithm>
#include <cstring>

#include "gamedata/game_record.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

RandMsgTable gRandMsgTable;
HeardLog gHeardMessages;

namespace {

// Handed out by GetRandMsgRecord for bad numbers, so callers can always read texts from the record
// they get, and those texts are empty.
const RandMsgRecord kZeroRecord{};

// The file is 1.2 MB; anything far beyond it is not this table.
constexpr size_t kMaxRandMsgFileBytes = 4u << 20;

}  // namespace

// Any earlier table is released first. A count below 1 therefore leaves the table empty, with
// count 0 and no records.
void AllocRandMsgTable(RandMsgTable* table, int count) {
    FreeRandMsgTable(table);
    if (count < 1) return;
    table->records = std::make_unique<RandMsgRecord[]>(static_cast<size_t>(count));
    table->count = count;
}

int ReadRandMsgDat(RandMsgTable* table, int count, int first, std::string* why) {
    if (!table->records || count < 1 || first < 0 || count > table->count) {
        if (why) *why = "no room for the records asked for";
        return 0;
    }
    // For the full load of 300 records this is 300 * 4016 = 1,204,800 bytes, well under the 4 MiB
    // read cap.
    const size_t size = static_cast<size_t>(count) * sizeof(RandMsgRecord);
    std::vector<uint8_t> bytes;
    // The whole file is read and then the wanted range is cut from it. A record range past the end
    // of the file fails at Skip or ReadBytes, not at the file read.
    if (ReadWholeFile(kRandMsgPath, &bytes, kMaxRandMsgFileBytes, why)) {
        ByteReader reader(bytes);
        if (reader.Skip(static_cast<size_t>(first) * sizeof(RandMsgRecord)) &&
            reader.ReadBytes(table->records.get(), size)) {
            // Byte 400 of every 401-byte text field is forced to NUL, so each text can be used as
            // a C string.
            for (int n = 0; n < count; ++n)
                for (char* text : table->records[n].texts) text[kRandMsgTextSize - 1] = '\0';
            return 1;
        }
        // For example, a 1,000,000-byte file asked for 300 records from 0 reports "at least
        // 1204800 expected".
        if (why)
            *why = std::to_string(bytes.size()) + " bytes, at least " +
                   std::to_string(static_cast<size_t>(first) * sizeof(RandMsgRecord) + size) + " expected";
    }
    // This zeroes only the first count records, the ones the read would have filled.
    std::memset(static_cast<void*>(table->records.get()), 0, size);
    return 0;
}

void FreeRandMsgTable(RandMsgTable* table) {
    table->records.reset();
    table->count = 0;
}

// Failure is reported once and returns 0, but the table stays allocated. GetRandMsgRecord then
// returns its zeroed records and 1.
int LoadRandMsgTable() {
    AllocRandMsgTable(&gRandMsgTable, kRandMsgCount);
    std::string why;
    if (ReadRandMsgDat(&gRandMsgTable, kRandMsgCount, 0, &why)) return 1;
    ReportOnce("cannot read the random messages " + ResolveGamePath(kRandMsgPath) + " (" + why +
               "); nobody has anything to say");
    return 0;
}

// On success the pointer refers into gRandMsgTable and stays valid until the table is freed or
// reloaded.
int GetRandMsgRecord(int n, const RandMsgRecord** record) {
    if (!gRandMsgTable.records || n < 0 || n >= gRandMsgTable.count) {
        *record = &kZeroRecord;
        return 0;
    }
    *record = &gRandMsgTable.records[n];
    return 1;
}

// --- The heard-message log ------------------------------------------------------

int IsMessageHeard(int sourceId, int line) {
    // This is a linear scan over every entry. A duplicate source and line still answers 1.
    for (const HeardMessage& entry : gHeardMessages.entries)
        if (entry.sourceId == sourceId && entry.line == line) return 1;
    return 0;
}

uint32_t AddHeardMessage(int sourceId, int line, std::string_view text) {
    HeardMessage entry;
    // The serial copies the running count, not the vector size. The two differ after entries have
    // been removed.
    entry.serial = gHeardMessages.count;
    entry.year = static_cast<int16_t>(gGame.year);
    entry.month = static_cast<int16_t>(gGame.month);
    entry.day = static_cast<int16_t>(gGame.day);
    // The casts keep only the low byte, so sourceId 300 is stored as 44.
    entry.sourceId = static_cast<uint8_t>(sourceId);
    entry.line = static_cast<uint8_t>(line);
    // The log keeps a text up to its first NUL, and no longer than a save
    // can carry.
    text = text.substr(0, std::min(text.find('\0'), kMaxHeardTextBytes - 1));
    // The kept text is at most 4095 bytes. Its saved length with the NUL is then at most 4096,
    // which ParseHeardLog accepts.
    entry.text.assign(text);
    gHeardMessages.entries.push_back(std::move(entry));
    ++gHeardMessages.count;
    return gHeardMessages.entries.back().serial;
}

// On failure *entry is left as it was, unlike GetRandMsgRecord.
int GetHeardMessage(int n, const HeardMessage** entry) {
    if (n < 0 || static_cast<size_t>(n) >= gHeardMessages.entries.size()) return 0;
    *entry = &gHeardMessages.entries[static_cast<size_t>(n)];
    return 1;
}

// Erasing shifts the later entries down, so they keep their heard order but their indexes drop by
// one. The count never goes below 0.
int RemoveHeardMessage(uint32_t serial) {
    auto& entries = gHeardMessages.entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->serial != serial) continue;
        entries.erase(it);
        if (gHeardMessages.count > 0) --gHeardMessages.count;
        return 1;
    }
    return 0;
}

int RemoveHeardMessageAt(size_t index) {
    auto& entries = gHeardMessages.entries;
    if (index >= entries.size()) return 0;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (gHeardMessages.count > 0) --gHeardMessages.count;
    return 1;
}

void ClearHeardMessages() {
    gHeardMessages.entries.clear();
    // The capacity is given back as well, not only the entries.
    gHeardMessages.entries.shrink_to_fit();
    gHeardMessages.count = 0;
}

void ResetHeardLog() {
    ClearHeardMessages();
    gHeardMessages.position = 0;
}

// Unlike AddHeardMessage, the entry's serial and date are kept exactly as given.
void AppendHeardMessageEntry(HeardMessage entry) {
    gHeardMessages.entries.push_back(std::move(entry));
    ++gHeardMessages.count;
}

int StoryQuestTypeIs(int t) { return gGame.storyQuestType == t ? 1 : 0; }

// --- Saves --------------------------------------------------------------------

namespace {

// The fixed fields of an entry and the NUL of its text.
constexpr size_t kHeardEntryMinBytes = 4 + 2 * 3 + 1 + 1 + 2 + 1;

}  // namespace

void WriteHeardLog(ByteWriter* out) {
    // The count word is the number of entries written: the two agree unless
    // a removal and an addition crossed, and a reader trusts the word.
    out->WriteI32(static_cast<int32_t>(gHeardMessages.entries.size()));
    // The position is written as it stands. The reader clamps it against the entry count.
    out->WriteU32(gHeardMessages.position);
    for (const HeardMessage& entry : gHeardMessages.entries) {
        out->WriteU32(entry.serial);
        out->WriteI16(entry.year);
        out->WriteI16(entry.month);
        out->WriteI16(entry.day);
        out->WriteU8(entry.sourceId);
        out->WriteU8(entry.line);
        // For example, a 10-byte text is written with length 11 and is followed by its NUL.
        out->WriteU16(static_cast<uint16_t>(entry.text.size() + 1));
        out->WriteBytes(entry.text.data(), entry.text.size());
        out->WriteU8(0);
    }
}

int ParseHeardLog(ByteReader* in, HeardLog* out) {
    // The smallest possible entry is 15 bytes, which lets the count be checked against the bytes
    // left.
    const uint32_t count = in->ReadCount(kMaxHeardMessages, kHeardEntryMinBytes);
    const uint32_t position = in->ReadU32();
    if (!in->Ok()) return 0;
    // The log is built apart from *out, so every early return of 0 leaves the caller's log
    // untouched.
    HeardLog log;
    log.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        HeardMessage entry;
        entry.serial = in->ReadU32();
        entry.year = in->ReadI16();
        entry.month = in->ReadI16();
        entry.day = in->ReadI16();
        entry.sourceId = in->ReadU8();
        entry.line = in->ReadU8();
        const uint16_t length = in->ReadU16();
        // The length is checked before the resize, so at most 4096 bytes are ever allocated for
        // one text.
        if (!in->Ok() || length == 0 || length > kMaxHeardTextBytes || length > in->Remaining()) return 0;
        entry.text.resize(length);
        in->ReadBytes(entry.text.data(), length);
        if (entry.text.back() != '\0') return 0;
        // The text is cut at its first NUL. A length-5 field holding "ab", NUL, "c", NUL keeps
        // only "ab".
        entry.text.resize(std::strlen(entry.text.c_str()));
        log.entries.push_back(std::move(entry));
    }
    if (!in->Ok()) return 0;
    // On a good read the count equals the number of entries read. For example, count 3 with a
    // saved position 7 gives position 2.
    log.count = count;
    // The journal may have stood beyond the last entry when it was saved;
    // an empty log reads from its start.
    log.position = count == 0 ? 0 : std::min(position, count - 1);
    *out = std::move(log);
    return 1;
}

// The source is left as an empty log rather than in a moved-from state.
void ApplyHeardLog(HeardLog* log) {
    gHeardMessages = std::move(*log);
    *log = HeardLog{};
}
