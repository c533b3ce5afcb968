/*
 * Loads the side-event records from a file image and writes them back in the same layout.
 * AllocEventTable fixes the record count. ParseEventTable then walks a ByteReader through that
 * many records in order: header, sixteen steps with their variable-length scripts, then the
 * trailer. EncodeEventRecord writes the same sequence, and SetEventScripts keeps the length fields
 * equal to the script sizes, so a record written this way parses back the same.
 */
#include "worldgen/event_table.h"

#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

EventTable gEventTable;

namespace {

// The sample file is well under a megabyte; a file far beyond that is not
// this table.
constexpr size_t kMaxEventFileBytes = 16u << 20;

// A script of `length` bytes from the reader; false (the reader failed) when
// the length is negative or runs past the bytes left.
bool ReadScript(ByteReader* in, int32_t length, std::string* out) {
    // The length is checked against the bytes left before the string is sized, so a bogus length
    // fails without allocating that much.
    if (length < 0 || static_cast<size_t>(length) > in->Remaining()) return false;
    out->assign(static_cast<size_t>(length), '\0');
    return in->ReadBytes(out->data(), out->size());
}

bool ReadRecord(ByteReader* in, EventRecord* record, std::string* what) {
    if (!in->ReadRecord(&record->head)) {
        *what = "its header is cut short";
        return false;
    }
    for (int i = 0; i < kEventStepCount; ++i) {
        EventEntry& step = record->steps[i];
        if (!in->ReadRecord(&step.fields)) {
            *what = "step " + std::to_string(i + 1) + " is cut short";
            return false;
        }
        const int32_t n1 = step.fields.script1Length;
        const int32_t n2 = step.fields.script2Length;
        // A length of 0 reads nothing and leaves the script as the zeroed record had it.
        if (n1 != 0 && !ReadScript(in, n1, &step.script1)) {
            *what = "script 1 of step " + std::to_string(i + 1) + " claims " + std::to_string(n1) + " bytes";
            return false;
        }
        // With the flag clear, no script 2 bytes are consumed even if N2 is not 0, so the step's
        // tail follows script 1 directly.
        if (step.fields.secondScript != 0 && n2 != 0 && !ReadScript(in, n2, &step.script2)) {
            *what = "script 2 of step " + std::to_string(i + 1) + " claims " + std::to_string(n2) + " bytes";
            return false;
        }
        if (!in->ReadBytes(step.tail, sizeof step.tail)) {
            *what = "step " + std::to_string(i + 1) + " is cut short";
            return false;
        }
    }
    if (!in->ReadBytes(record->trailer, sizeof record->trailer)) {
        *what = "its trailer is cut short";
        return false;
    }
    return true;
}

}  // namespace

void AllocEventTable(EventTable* table, int count) {
    FreeEventTable(table);
    if (count < 1) return;
    table->records.resize(static_cast<size_t>(count));
    table->count = count;
}

int ParseEventTable(std::span<const uint8_t> bytes, EventTable* table, std::string* why) {
    ByteReader in(bytes);
    // Bytes left after the last record are not checked.
    for (int n = 0; n < table->count; ++n) {
        std::string what;
        if (!ReadRecord(&in, &table->records[static_cast<size_t>(n)], &what)) {
            // The record read in part goes back to zero: a record is whole or
            // not there.
            table->records[static_cast<size_t>(n)] = EventRecord{};
            if (why) *why = "record " + std::to_string(n) + ": " + what;
            return 0;
        }
    }
    return 1;
}

int ReadEventTable(EventTable* table, int count) {
    // `count` is only checked against the table's range; the parse reads all of table->count
    // records.
    if (count < 1 || count > table->count) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    // `why` is filled by whichever of the two steps failed.
    if (ReadWholeFile(kEventTablePath, &bytes, kMaxEventFileBytes, &why) && ParseEventTable(bytes, table, &why))
        return 1;
    ReportOnce("cannot read the side events " + ResolveGamePath(kEventTablePath) + " (" + why +
               "); the events after that point never happen");
    return 0;
}

const EventRecord* GetEventRecord(int n) {
    // Both the count and the vector size are checked, so a count larger than the records can never
    // index past them.
    if (n < 0 || n >= gEventTable.count || static_cast<size_t>(n) >= gEventTable.records.size()) return nullptr;
    return &gEventTable.records[static_cast<size_t>(n)];
}

void FreeEventTable(EventTable* table) {
    table->records.clear();
    table->records.shrink_to_fit();
    table->count = 0;
}

void EncodeEventRecord(const EventRecord& record, ByteWriter* out) {
    out->WriteRecord(record.head);
    for (const EventEntry& step : record.steps) {
        out->WriteRecord(step.fields);
        if (step.fields.script1Length != 0) out->WriteBytes(step.script1.data(), step.script1.size());
        if (step.fields.secondScript != 0 && step.fields.script2Length != 0)
            out->WriteBytes(step.script2.data(), step.script2.size());
        out->WriteBytes(step.tail, sizeof step.tail);
    }
    out->WriteBytes(record.trailer, sizeof record.trailer);
}

void SetEventScripts(EventEntry* entry, std::string_view script1, std::string_view script2, bool secondFlag) {
    auto stored = [](std::string_view text) {
        // Worked example: "abc" is stored as 4 bytes with its NUL, giving length 4; an empty text
        // stays empty with length 0.
        return text.empty() ? std::string() : std::string(text) + '\0';
    };
    entry->script1 = stored(script1);
    // A clear flag drops any second text, keeping the lengths consistent with what
    // EncodeEventRecord writes.
    entry->script2 = secondFlag ? stored(script2) : std::string();
    entry->fields.script1Length = static_cast<int32_t>(entry->script1.size());
    entry->fields.script2Length = static_cast<int32_t>(entry->script2.size());
    entry->fields.secondScript = secondFlag ? 1 : 0;
}
