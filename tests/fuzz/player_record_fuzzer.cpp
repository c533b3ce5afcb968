// A player record as the title reads it, whatever its bytes, beside two
// listed slots of that player whose own copies of the record are fuzzed too:
// a record that reads is taken whole and never replaced; a free or
// unreadable one is made again only from copies of a player in use, with
// the name, gender and counters those copies hold and the slots that gave
// them; what is written is what is in memory; and the title's questions
// about the player stay within their answers.
//
// The input: one byte whose low bits say which files are on disk, two bytes
// of the record's length, the record's bytes, two bytes of the first copy's
// length, its bytes, then the second copy's. An empty input is a good record
// and two good copies, so every change starts from a save as the game
// writes it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/game_record.h"
#include "meta/player_records.h"
#include "meta/save_slots.h"
#include "meta/slot_directory.h"
#include "meta/slot_parts.h"
#include "meta/slot_recovery.h"
#include "meta/title.h"
#include "platform/cp932.h"
#include "platform/path_resolver.h"

namespace {

constexpr int kPlayer = 2;
constexpr int kSlots[2] = {0, 4};
constexpr uint8_t kSeeds[5] = {3, 1, 4, 1, 5};

std::string gRoot;
std::vector<uint8_t> gGoodRecord;
std::vector<uint8_t> gGoodCopies[2];

std::string OnDisk(const std::string& name) { return gRoot + "/save/" + name; }

void Put(const std::string& name, const uint8_t* bytes, size_t size) {
    FILE* file = std::fopen(OnDisk(name).c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(bytes, 1, size, file) != size) std::abort();
    std::fclose(file);
}

std::vector<uint8_t> Get(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(OnDisk(name).c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(file);
    }
    return bytes;
}

SlotDirEntry GameEntry(int slot) {
    SlotDirEntry entry{};
    std::memcpy(entry.seeds, kSeeds, sizeof kSeeds);
    entry.difficulty = 1 + slot % 3;
    entry.level = 5;
    return entry;
}

// Takes `length` bytes from the input (a two-byte length first), or none.
std::vector<uint8_t> Take(const uint8_t** data, size_t* left) {
    if (*left < 2) return {};
    const size_t length = ((*data)[0] | (*data)[1] << 8) % (*left - 1);
    std::vector<uint8_t> bytes(*data + 2, *data + 2 + length);
    *data += 2 + length;
    *left -= 2 + length;
    return bytes;
}

// Patches (a two-byte offset and a byte each) over a good file.
std::vector<uint8_t> Patched(const std::vector<uint8_t>& good, const std::vector<uint8_t>& patches) {
    std::vector<uint8_t> bytes = good;
    for (size_t i = 0; i + 2 < patches.size(); i += 3) bytes[(patches[i] | patches[i + 1] << 8) % bytes.size()] = patches[i + 2];
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system has such a folder: a file made on a disk's
    // file system costs far more than the reads under test.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/vm5-player-record-fuzz-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    gRoot = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    });
    SetGameRoot(gRoot);
    std::filesystem::create_directories(gRoot + "/save");
    SlotDirEntry entries[kSlotDirEntryCount];
    for (SlotDirEntry& entry : entries) {
        entry = SlotDirEntry{};
        std::memset(entry.seeds, 0xFF, sizeof entry.seeds);
    }
    std::vector<uint8_t> head(kGameRecordSavedSize + kStoryStateSize, 0);
    std::memcpy(head.data() + offsetof(GameRecord, worldSeeds), kSeeds, sizeof kSeeds);
    PlayerRecord record{};
    std::strcpy(record.name, "Hero");
    record.gender = kPlayerFemale;
    record.endings[1] = 2;
    record.eventsDone[5] = 0x21;
    record.mastery = 0x9;
    for (int n = 0; n < 2; ++n) {
        const int slot = kSlots[n];
        for (const SlotPart& part : kSlotParts) Put(SlotFileName(kPlayer, slot, part.suffix), nullptr, 0);
        Put(SlotFileName(kPlayer, slot, "02c"), head.data(), head.size());
        entries[kPlayer * kSlotsPerPlayer + slot] = GameEntry(slot);
        record.slotMask = static_cast<uint16_t>(static_cast<uint16_t>(record.slotMask) | (1u << slot));
        record.slotMastery[slot] = 0x9;
        record.weaponUses[slot][2] = static_cast<uint16_t>(10 + n);
        gGoodCopies[n] = EncodeSlotCopy(GameEntry(slot), record);
    }
    const std::vector<uint8_t> list = EncodeSlotDirectory(entries);
    Put("vel10000c", list.data(), list.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    gGoodRecord.assign(bytes, bytes + sizeof record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t flags = size ? data[0] : 0;
    const uint8_t* rest = size ? data + 1 : data;
    size_t left = size ? size - 1 : 0;
    std::vector<uint8_t> record = gGoodRecord;
    std::vector<uint8_t> copies[2] = {gGoodCopies[0], gGoodCopies[1]};
    if (left >= 2) {
        record = Take(&rest, &left);
        copies[0] = Take(&rest, &left);
        copies[1] = std::vector<uint8_t>(rest, rest + left);
        if (flags & 8) record = Patched(gGoodRecord, record);
        for (int n = 0; n < 2; ++n)
            if (flags & (16 << n)) copies[n] = Patched(gGoodCopies[n], copies[n]);
    }
    const std::string recordName = PlayerRecordFileName(kPlayer);
    std::filesystem::remove(OnDisk(recordName));
    std::filesystem::remove(OnDisk(recordName + ".bad"));
    if (!(flags & 1)) Put(recordName, record.data(), record.size());
    for (int n = 0; n < 2; ++n) {
        const std::string name = SlotFileName(kPlayer, kSlots[n], kSlotCopySuffix);
        std::filesystem::remove(OnDisk(name));
        if (!(flags & (2 << n))) Put(name, copies[n].data(), copies[n].size());
    }

    if (ReadSlotDirectory() != 1) std::abort();
    TakeSlotListLoss();
    std::memset(gPlayers, 0, sizeof gPlayers);
    const int loaded = LoadPlayerRecord(kPlayer);
    PlayerRecord decoded{};
    const bool readable = !(flags & 1) && DecodePlayerRecord(record, &decoded, nullptr);
    if (loaded != (readable ? 1 : 0)) std::abort();
    if (readable && std::memcmp(&decoded, &gPlayers[kPlayer], sizeof decoded) != 0) std::abort();
    const PlayerRecord before = gPlayers[kPlayer];

    const std::string said = RecoverLostGames();
    const PlayerRecord& after = gPlayers[kPlayer];
    if (before.gender != kPlayerFree) {
        // A record in use is the player's own: never replaced.
        if (std::memcmp(&before, &after, sizeof before) != 0 || !said.empty()) std::abort();
    } else if (after.gender != kPlayerFree) {
        // Made again: from copies of a player in use, naming only the slots
        // that gave them, written as it stands in memory.
        if (after.gender != kPlayerMale && after.gender != kPlayerFemale) std::abort();
        if (std::memchr(after.name, '\0', sizeof after.name) == nullptr) std::abort();
        const uint16_t mask = after.slotMask;
        if (mask == 0 || (mask & ~((1u << kSlots[0]) | (1u << kSlots[1]))) != 0) std::abort();
        for (int n = 0; n < 2; ++n) {
            if (!(mask & (1u << kSlots[n]))) continue;
            SlotCopy copy;
            if ((flags & (2 << n)) || !DecodeSlotCopy(copies[n], &copy, nullptr)) std::abort();
            if (copy.record.gender != after.gender) std::abort();
            if (static_cast<int32_t>(copy.record.endings[0]) > static_cast<int32_t>(after.endings[0])) std::abort();
        }
        if (said.empty()) std::abort();
        const std::vector<uint8_t> written = Get(recordName);
        if (written.size() != sizeof after || std::memcmp(written.data(), &after, sizeof after) != 0) std::abort();
    } else if (!said.empty()) {
        std::abort();
    }

    // The title's questions about the player.
    gGame.player = kPlayer;
    gGame.saveSlot = kSlots[flags >> 7];
    const int events = CountCompletedEvents();
    if (events < 0 || events > kPlayerEventCount) std::abort();
    (void)CurrentSlotWeaponMastery();
    (void)Cp932FieldText(after.name, sizeof after.name);
    for (int slot = 0; slot < kSlotsPerPlayer; ++slot)
        if (IsSlotListed(kPlayer, slot) && SlotHoldsUnreadableGame(kPlayer, slot)) std::abort();
    return 0;
}
