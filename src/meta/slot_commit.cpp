#include "meta/slot_commit.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "meta/player_records.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "platform/codec.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "platform/report.h"

namespace {

constexpr uint32_t kRecordMagic = 0x53354D56;  // "VM5S"
constexpr size_t kMaxNameLength = 32;
constexpr size_t kMaxRecordBytes = 4 + 2 + kMaxFileSetMembers * (1 + kMaxNameLength);

void (*gStepHook)(int) = nullptr;
// Why the renames of a record could not be finished, by the record's path
// on disk, as the last look at the folder found it.
std::map<std::string, std::string> gUnfinished;
int gFailingFlush = 0;

// The commit's flushes of the folder, numbered from 1 in each commit; the
// one SetFolderFlushFailure names fails as a disk's would.
bool FlushFolder(const std::string& path, int* flushes) {
    if (++*flushes == gFailingFlush) {
        errno = EIO;
        return false;
    }
    return SyncFolderOf(path) != 0;
}

void Step(int* step) {
    ++*step;
    if (gStepHook) gStepHook(*step);
}

std::string GamePathOf(const std::string& name) { return "save\\" + name; }

bool EndsWith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

std::vector<uint8_t> EncodeRecord(const std::vector<FileSetMember>& members) {
    ByteWriter out;
    out.WriteU32(kRecordMagic);
    out.WriteU16(static_cast<uint16_t>(members.size()));
    for (const FileSetMember& member : members) {
        out.WriteU8(static_cast<uint8_t>(member.name.size()));
        out.WriteBytes(member.name.data(), member.name.size());
    }
    return out.Bytes();
}

// The member names of a record; false when it is not one this program wrote.
bool DecodeRecord(const std::vector<uint8_t>& bytes, std::vector<std::string>* names) {
    ByteReader in(bytes);
    if (in.ReadU32() != kRecordMagic) return false;
    const uint16_t count = in.ReadU16();
    if (!in.Ok() || count == 0 || count > kMaxFileSetMembers) return false;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t length = in.ReadU8();
        std::string name(length, '\0');
        if (!in.ReadBytes(name.data(), length) || !IsSaveFileName(name)) return false;
        names->push_back(std::move(name));
    }
    return in.Ok() && in.AtEnd();
}

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Renames every listed temporary that is still there over its file.
bool FinishRenames(const std::vector<std::string>& names, std::string* why) {
    for (const std::string& name : names) {
        const std::string target = ResolveGamePath(GamePathOf(name));
        const std::string temp = target + kTemporarySuffix;
        if (!PathExists(temp)) continue;  // renamed before the interruption
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            *why = "cannot put " + target + " in place: " + std::strerror(errno);
            return false;
        }
    }
    return true;
}


// A slot's commit record is "vel1" + player + slot + "commit". The slot's own
// files begin with the same eight characters; a save of it may also carry
// the slot list and the player's record.
constexpr size_t kSlotPrefixLength = 8;
constexpr const char* kRecordTail = "commit";
constexpr const char* kDamagedTail = ".bad";

// The record a damaged record kept aside was ("<record>.bad", ".bad2" …:
// KeepDamagedFileAside); empty for any other name.
std::string DamagedRecordOf(const std::string& name) {
    const size_t tail = name.rfind(kDamagedTail);
    if (tail == std::string::npos) return {};
    const std::string record = name.substr(0, tail);
    for (int n = 1; n <= kDamagedAsideNames; ++n)
        if (DamagedAsideName(record, n) == name) return record;
    return {};
}

// The commit of a player's record alone: a deletion's.
bool IsDeletionRecordName(const std::string& name) {
    for (int player = 0; player < kPlayerCount; ++player)
        if (name == PlayerRecordFileName(player) + kRecordTail) return true;
    return false;
}

bool IsSlotRecordName(const std::string& name) {
    return IsSaveFileName(name) && name.size() == kSlotPrefixLength + std::strlen(kRecordTail) &&
           EndsWith(name, kRecordTail) &&
           std::all_of(name.begin() + 4, name.begin() + kSlotPrefixLength, [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a temporary may belong to a save of the slot whose record is
// `record`: its own files, the slot list, the player's record, the endings
// reached (the final save of a completed scenario).
bool BelongsToSlotSave(const std::string& temp, const std::string& record) {
    if (!EndsWith(temp, kTemporarySuffix)) return false;
    const std::string name = temp.substr(0, temp.size() - std::strlen(kTemporarySuffix));
    if (EndsWith(name, kRecordTail)) return false;  // a record's own temporary
    return (name.compare(0, kSlotPrefixLength, record, 0, kSlotPrefixLength) == 0 && name.size() > kSlotPrefixLength) ||
           name == "vel10000c" || name == "vel10000e" || name == "vel1c" + record.substr(4, 2);
}

// What a damaged record of a slot's save still allows. A save renames its
// parts first, in part order, then the rest; so the temporaries of the parts
// left must be a tail of that order, and finishing their renames (and those
// of the slot's other temporaries) gives the new set whole. Any other pattern
// cannot be made whole: false, and nothing is touched.
bool FinishWithoutRecord(const std::string& record, const std::vector<std::string>& names, std::string* why) {
    const std::set<std::string> present(names.begin(), names.end());
    const std::string prefix = record.substr(0, kSlotPrefixLength);
    bool tailStarted = false;
    for (const SlotPart& part : kSlotParts) {
        const bool waiting = present.count(prefix + part.suffix + kTemporarySuffix) != 0;
        if (tailStarted && !waiting) {
            *why = "its part " + prefix + part.suffix + " was neither put in place nor left waiting";
            return false;
        }
        tailStarted = tailStarted || waiting;
    }
    std::vector<std::string> members;
    for (const std::string& name : names)
        if (BelongsToSlotSave(name, record)) members.push_back(name.substr(0, name.size() - std::strlen(kTemporarySuffix)));
    return FinishRenames(members, why);
}
}  // namespace

std::string FolderAsideName(const std::string& path, int n) {
    return path + ".folder" + (n > 1 ? std::to_string(n) : "");
}

bool ClearFolderInTheWay(const std::string& path) {
    if (::rmdir(path.c_str()) == 0) return true;
    // Under the first name nothing stands at: what was moved aside before
    // stays where it is, and this one goes all the same. (A save that kept
    // the folder in place would lose the file it writes there, such as the
    // chronicle's entries, while saying it saved.)
    std::string why;
    for (int n = 1; n <= kFolderAsideNames && why.empty(); ++n) {
        const std::string aside = FolderAsideName(path, n);
        if (PathExists(aside)) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            ReportOnce("moved the folder " + path + " aside as " + aside + ": a save writes its file there");
            return true;
        }
        why = std::strerror(errno);
    }
    if (why.empty())
        why = FolderAsideName(path, 1) + " to " + FolderAsideName(path, kFolderAsideNames) + " are all taken";
    ReportOnce("a folder stands at " + path + ", where a save writes its file, and cannot be moved aside (" + why +
               "); saves that write it fail until it is moved");
    return false;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ClearFolderAt(const std::string& gamePath) {
    const std::string path = ResolveGamePath(gamePath);
    if (!IsFolder(path)) return true;
    if (!ClearFolderInTheWay(path)) return false;
    SyncFolderOf(path);
    return true;
}

bool IsSaveFileName(const std::string& name) {
    if (name.size() <= 4 || name.size() > kMaxNameLength || name.compare(0, 4, "vel1") != 0) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

void SetCommitStepHook(void (*hook)(int step)) { gStepHook = hook; }
void SetFolderFlushFailure(int flush) { gFailingFlush = flush; }

int CommitFileSet(const std::string& recordName, const std::vector<FileSetMember>& members, std::string* why,
                  bool* decided) {
    if (decided) *decided = false;
    if (!IsSaveFileName(recordName) || members.empty() || members.size() > kMaxFileSetMembers) {
        *why = "not a set of save files";
        return 0;
    }
    for (const FileSetMember& member : members) {
        if (!IsSaveFileName(member.name)) {
            *why = "not a save file name: " + member.name;
            return 0;
        }
        // Found now, before anything is decided: once the record stands, a
        // rename that cannot be done would stop every later save too.
        const std::string target = ResolveGamePath(GamePathOf(member.name));
        if (IsFolder(target)) {
            *why = target + " is a folder, not a file";
            return 0;
        }
    }
    const std::string record = ResolveGamePathForWrite(GamePathOf(recordName));
    if (record.empty()) {
        *why = std::string("cannot make the save folder: ") + std::strerror(errno);
        return 0;
    }
    std::vector<std::string> written;  // temporaries to remove should the set not be decided
    auto abandon = [&](std::string what) {
        for (const std::string& temp : written) ::unlink(temp.c_str());
        *why = std::move(what);
        return 0;
    };
    int step = 0;
    // Every temporary, the record's among them, is written first and then
    // all are flushed at once: one wait for the whole set's data and names
    // instead of one round trip to the disk per file. The record is written
    // under a temporary name too, so nothing names the members until they
    // are on disk. (A flush of the whole file system would also wait for
    // whatever other programs have written: far slower on a busy disk.)
    for (const FileSetMember& member : members) {
        const std::string temp = ResolveGamePath(GamePathOf(member.name)) + kTemporarySuffix;
        std::string reason;
        written.push_back(temp);
        if (!WritePlainFile(temp, member.bytes.data(), member.bytes.size(), &reason))
            return abandon(temp + ": " + reason);
        Step(&step);
    }
    const std::string recordTemp = record + kTemporarySuffix;
    const std::vector<uint8_t> recordBytes = EncodeRecord(members);
    std::string reason;
    written.push_back(recordTemp);
    if (!WritePlainFile(recordTemp, recordBytes.data(), recordBytes.size(), &reason))
        return abandon(recordTemp + ": " + reason);
    Step(&step);
    if (!FlushFilesTogether(written, &reason)) return abandon(reason);
    Step(&step);
    // The record in place decides the new set: durable before any member
    // is renamed.
    if (::rename(recordTemp.c_str(), record.c_str()) != 0)
        return abandon("cannot put " + record + " in place: " + std::strerror(errno));
    int flushes = 0;
    FlushFolder(record, &flushes);
    Step(&step);

    // Decided: from here on a failure leaves the record for the recovery.
    if (decided) *decided = true;
    for (const FileSetMember& member : members) {
        const std::string target = ResolveGamePath(GamePathOf(member.name));
        const std::string temp = target + kTemporarySuffix;
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            *why = "cannot put " + target + " in place: " + std::strerror(errno);
            return 0;
        }
        Step(&step);
    }
    // Every member is in place now: the set is written, whatever follows.
    // The record and every member's data are on disk already, so should the
    // renames be lost before the folder reaches the disk, the next start
    // puts them in place again from the record; the record stays for it.
    if (!FlushFolder(record, &flushes)) {
        *why = "the save folder could not be flushed (" + std::string(std::strerror(errno)) +
               "): its record " + record + " stays until the next start, which finishes the save should the "
               "machine stop first";
        return 1;
    }
    Step(&step);
    if (::unlink(record.c_str()) != 0) {
        *why = "its record " + record + " could not be removed (" + std::strerror(errno) +
               "): the next start removes it";
        return 1;
    }
    // Gone for good before the next save writes temporaries that a record
    // left standing would claim.
    FlushFolder(record, &flushes);
    Step(&step);
    if (decided) *decided = false;
    why->clear();
    return 1;
}

int RecoverSaveFolder() {
    const std::string folder = ResolveGamePath("save");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 1;  // no save folder: nothing was ever saved
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    bool allFinished = true;
    std::set<std::string> keep;  // temporaries of records that could not be finished
    bool changed = false;
    for (const std::string& name : names) {
        if (!IsSaveFileName(name) || !EndsWith(name, "commit")) continue;
        const std::string record = folder + "/" + name;
        // A folder is no record: no save was decided.
        if (IsFolder(record)) {
            changed = ClearFolderInTheWay(record) || changed;
            continue;
        }
        std::vector<uint8_t> bytes;
        std::vector<std::string> members;
        std::string why;
        if (!ReadWholeFile(GamePathOf(name), &bytes, kMaxRecordBytes, &why) || !DecodeRecord(bytes, &members)) {
            // The record stood, so the save was decided: when the slot's
            // files still show where its renames stopped, they are finished.
            if (IsSlotRecordName(name) && FinishWithoutRecord(name, names, &why)) {
                ReportOnce("cannot read the record of an interrupted save " + record +
                           "; the save is finished from the files it left");
                SyncFolderOf(record);
                ::unlink(record.c_str());
                changed = true;
                continue;
            }
            if (!IsSlotRecordName(name)) {
                ReportOnce("cannot read the record of an interrupted save " + record +
                           (why.empty() ? "" : " (" + why + ")") + "; the save is dropped");
            } else {
                // Neither the old set nor the new one is whole: the slot is
                // not loaded until a save writes it whole again. Its files
                // are kept for whoever can put them together.
                ReportOnce("cannot read the record of an interrupted save " + record + " (" + why +
                           "); the slot cannot be loaded until it is saved whole again");
                for (const std::string& temp : names)
                    if (BelongsToSlotSave(temp, name)) keep.insert(temp);
            }
            KeepDamagedFileAside(GamePathOf(name));
            changed = true;
            continue;
        }
        if (!FinishRenames(members, &why)) {
            gUnfinished[record] = why;
            // A deletion not finished is said with its player, by what
            // holds the player as deleted until it is.
            if (!IsDeletionRecordName(name))
                ReportOnce("cannot finish the interrupted save " + record + " (" + why + "); it is tried again later");
            for (const std::string& member : members) keep.insert(member + kTemporarySuffix);
            allFinished = false;
            continue;
        }
        gUnfinished.erase(record);
        SyncFolderOf(record);
        ::unlink(record.c_str());
        changed = true;
    }
    // The files of a slot whose damaged record lies aside stay.
    for (const std::string& name : names) {
        const std::string record = DamagedRecordOf(name);
        if (!IsSlotRecordName(record)) continue;
        for (const std::string& temp : names)
            if (BelongsToSlotSave(temp, record)) keep.insert(temp);
    }
    for (const std::string& name : names) {
        if (!EndsWith(name, kTemporarySuffix) && !EndsWith(name, ".tmp")) continue;
        if (keep.count(name)) continue;
        const std::string path = folder + "/" + name;
        if (::unlink(path.c_str()) == 0)
            changed = true;
        else if (IsFolder(path))
            changed = ClearFolderInTheWay(path) || changed;
    }
    if (changed) SyncFolderOf(folder + "/.");
    return allFinished ? 1 : 0;
}

int IsCommitPending(const std::string& recordName) {
    return IsSaveFileName(recordName) && PathExists(ResolveGamePath(GamePathOf(recordName))) ? 1 : 0;
}

std::string UnfinishedCommitTrouble(const std::string& recordName) {
    if (!IsSaveFileName(recordName)) return {};
    const auto found = gUnfinished.find(ResolveGamePath("save") + "/" + recordName);
    return found == gUnfinished.end() ? std::string() : found->second;
}

int IsSlotSaveDamaged(const std::string& recordName) {
    if (!IsSaveFileName(recordName)) return 0;
    const std::string path = ResolveGamePath(GamePathOf(recordName));
    for (int n = 1; n <= kDamagedAsideNames; ++n)
        if (PathExists(DamagedAsideName(path, n))) return 1;
    return 0;
}

bool DamagedRecordNames(const std::string& recordName, const std::string& member) {
    if (!IsSaveFileName(recordName)) return false;
    // One look through the folder finds the records kept aside, where a
    // look name by name would cost one for each name a record may take.
    DIR* dir = ::opendir(ResolveGamePath("save").c_str());
    if (!dir) return false;
    std::vector<std::string> aside;
    while (const dirent* entry = ::readdir(dir))
        if (DamagedRecordOf(entry->d_name) == recordName) aside.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : aside) {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(GamePathOf(name), &bytes, kMaxRecordBytes)) continue;
        // Past the magic and the count, whichever was damaged: the names
        // that still read as names of the save folder.
        ByteReader in(bytes);
        in.Skip(6);
        for (size_t i = 0; i < kMaxFileSetMembers; ++i) {
            const uint8_t length = in.ReadU8();
            std::string named(length, '\0');
            if (!in.Ok() || !in.ReadBytes(named.data(), length) || !IsSaveFileName(named)) break;
            if (named == member) return true;
        }
    }
    return false;
}

void ClearSlotSaveDamage(const std::string& recordName) {
    if (!IsSaveFileName(recordName)) return;
    const std::string path = ResolveGamePath(GamePathOf(recordName));
    bool removed = false;
    for (int n = 1; n <= kDamagedAsideNames; ++n) removed = ::unlink(DamagedAsideName(path, n).c_str()) == 0 || removed;
    if (removed) SyncFolderOf(path);
}
