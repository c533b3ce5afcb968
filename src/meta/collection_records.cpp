/*
 * Reads fixed-size records from the two collection files into a caller's buffer and lists the
 * records that carry a name. Both readers share one template. It zeroes the buffer first, skips to
 * the first wanted record, and accepts the read only when the whole range is there. A failure is
 * reported once and leaves the buffer empty.
 */
#include "meta/collection_records.h"

#include <cstring>

#include "platform/cp932.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

// Both files are small; anything much larger is not one of them.
constexpr size_t kMaxRecordFileBytes = 1u << 20;

template <typename Record>
int ReadRecords(const char* path, const char* what, Record* buffer, int count, int first) {
    if (!buffer || count <= 0) return 0;
    const size_t size = static_cast<size_t>(count) * sizeof(Record);
    // The buffer is zeroed before `first` is checked, so every failure path, a negative `first`
    // included, leaves an all-zero buffer that lists nothing.
    std::memset(static_cast<void*>(buffer), 0, size);
    if (first < 0) return 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (ReadWholeFile(path, &bytes, kMaxRecordFileBytes, &why)) {
        ByteReader reader(bytes);
        // Skip and ReadBytes must both succeed for a 1. For 400 Zukan records from 0, that needs
        // 400*370 = 148000 bytes.
        if (reader.Skip(static_cast<size_t>(first) * sizeof(Record)) && reader.ReadBytes(buffer, size)) return 1;
        // The reader's reason is replaced with a size count. Example: a 1000-byte file asked for 3
        // Zukan records from 0 reports "1000 bytes, at least 1110 expected".
        why = std::to_string(bytes.size()) + " bytes, at least " +
              std::to_string(static_cast<size_t>(first + count) * sizeof(Record)) + " expected";
    }
    ReportOnce(std::string("cannot read the ") + what + " " + ResolveGamePath(path) + " (" + why +
               "); the screen lists nothing");
    return 0;
}

template <typename Record>
std::vector<int> Named(std::span<const Record> records) {
    std::vector<int> named;
    // A record counts only when its name, cut at the first NUL, has some text, so a name field
    // starting with NUL is skipped.
    for (size_t i = 0; i < records.size(); ++i)
        if (!RecordText(records[i].name).empty()) named.push_back(static_cast<int>(i));
    return named;
}

}  // namespace

int ReadZukanRecords(ZukanRecord* buffer, int count, int first) {
    return ReadRecords(kZukanDataPath, "encyclopedia", buffer, count, first);
}

int ReadEvFtMkRecords(EvFtMkRecord* buffer, int count, int first) {
    return ReadRecords(kEvFtMkDataPath, "event footprints", buffer, count, first);
}

std::string_view RecordText(const char* field, size_t width) { return Cp932FieldText(field, width); }

std::vector<int> NamedZukanRecords(std::span<const ZukanRecord> records) { return Named(records); }
std::vector<int> NamedEvFtMkRecords(std::span<const EvFtMkRecord> records) { return Named(records); }
