// Hand-made save folders of the earlier title, for the import's tests: the
// directory and the three files of each game, at the sizes each edition
// writes. The roster is given in the 401-byte layout; the plain edition's
// file leaves out bytes 196-198 of each of its 32 entries.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamedata/heirs.h"
#include "meta/earlier_title_files.h"
#include "support/test_support.h"

struct EarlierGame {
    int slot = 0;
    uint8_t cleared = 1;
    std::string title;  // Shift-JIS
    std::string world;  // Shift-JIS
    std::array<uint8_t, 5> seeds{1, 2, 3, 4, 5};
    int level = 30;
    std::array<uint8_t, kImportedFlagsSize> outcomes{};
    std::vector<ImportedCharaRecord> roster;  // 35 records; the plain edition takes the first 32
    std::array<int32_t, 5> party{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

// An earlier roster of empty records (state 5) with serials 0-34.
inline std::vector<ImportedCharaRecord> EmptyEarlierRoster() {
    std::vector<ImportedCharaRecord> roster(kImportedCharaCount, ImportedCharaRecord{});
    for (int i = 0; i < kImportedCharaCount; ++i) {
        roster[i].header[kImportedStateOffset] = 5;
        roster[i].chara.serial = i;
    }
    return roster;
}

// Record i in the roster as a character who may marry: active (state and
// cause 4), of a humanoid kind `type` with a random name, the gender given.
inline void PutEarlierCharacter(std::vector<ImportedCharaRecord>* roster, int i, uint8_t gender, uint16_t type,
                                const std::string& name) {
    ImportedCharaRecord& r = (*roster)[static_cast<size_t>(i)];
    r.header[kImportedStateOffset] = 4;
    r.header[kImportedCauseOffset] = 4;
    CharaTemplate kind{};
    kind.type = type;
    kind.randomName = 1;
    kind.appearance = type;
    kind.gender = gender;
    kind.family = FAMILY_HUMANOID;
    kind.growth[STAT_KIND_MAX_HP] = 5;
    kind.spells[0] = kind.spells[1] = kind.spells[2] = 0xFFFF;
    std::memcpy(r.chara.kind, &kind, kImportedKindBlockSize);
    std::memset(r.chara.personalName, 0, sizeof r.chara.personalName);
    std::memcpy(r.chara.personalName, name.data(), std::min(name.size(), sizeof r.chara.personalName - 1));
    for (int k = 0; k < kSpellSlotCount; ++k) r.chara.spellSlots[k] = -1;
}

// Records a and b love each other (affinity 200 both ways).
inline void MarryEarlierCharacters(std::vector<ImportedCharaRecord>* roster, int a, int b) {
    (*roster)[static_cast<size_t>(a)].chara.affinity[b] = 200;
    (*roster)[static_cast<size_t>(b)].chara.affinity[a] = 200;
}

// A completed game whose records 10 and 11 are a couple (one heir) and
// whose party names record 12 to come along (a second heir).
inline EarlierGame EarlierGameWithHeirs(int slot, const std::string& title) {
    EarlierGame game;
    game.slot = slot;
    game.title = title;
    game.world = title;
    game.roster = EmptyEarlierRoster();
    PutEarlierCharacter(&game.roster, 10, GENDER_MALE, 100, "HeirA");
    PutEarlierCharacter(&game.roster, 11, GENDER_FEMALE, 101, "HeirB");
    PutEarlierCharacter(&game.roster, 12, GENDER_FEMALE, 102, "HeirC");
    MarryEarlierCharacters(&game.roster, 10, 11);
    game.party = {0, 12, 0xFFFF, 0xFFFF, 0xFFFF};
    return game;
}

inline std::vector<uint8_t> EarlierDirectoryBytes(EarlierEdition edition, const std::vector<EarlierGame>& games) {
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    std::vector<uint8_t> bytes(files.directorySize, 0);
    for (int j = 0; j < kEarlierSlotCount; ++j) std::memset(&bytes[files.directoryHead + 64 * j], 0xFF, 5);
    for (const EarlierGame& game : games) {
        SlotDirEntry entry{};
        std::memcpy(entry.seeds, game.seeds.data(), 5);
        entry.cleared = game.cleared;
        entry.difficulty = 2;
        entry.level = game.level;
        std::memcpy(entry.scenarioTitle, game.title.data(), std::min(game.title.size(), sizeof entry.scenarioTitle - 1));
        std::memcpy(entry.worldName, game.world.data(), std::min(game.world.size(), sizeof entry.worldName - 1));
        std::memcpy(&bytes[files.directoryHead + 64 * static_cast<size_t>(game.slot)], &entry, sizeof entry);
    }
    return bytes;
}

inline std::vector<uint8_t> EarlierGameRecordBytes(EarlierEdition edition, const EarlierGame& game) {
    std::vector<uint8_t> bytes(EarlierFilesOf(edition).gameRecordSize, 0x11);
    std::memcpy(&bytes[kEarlierFlagsOffset], game.outcomes.data(), game.outcomes.size());
    return bytes;
}

inline std::vector<uint8_t> EarlierRosterBytes(EarlierEdition edition, const EarlierGame& game) {
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    std::vector<uint8_t> bytes(kEarlierRosterHeadSize, 0x22);
    for (int i = 0; i < files.rosterCount; ++i) {
        const auto* entry = reinterpret_cast<const uint8_t*>(&game.roster[static_cast<size_t>(i)]);
        if (edition == EARLIER_EXTENDED) {
            bytes.insert(bytes.end(), entry, entry + kImportedCharaSize);
        } else {
            bytes.insert(bytes.end(), entry, entry + kEarlierWidenAt);
            bytes.insert(bytes.end(), entry + kEarlierWidenAt + kEarlierWidenBy, entry + kImportedCharaSize);
        }
    }
    return bytes;
}

inline std::vector<uint8_t> EarlierPartyBytes(const EarlierGame& game) {
    std::vector<uint8_t> bytes(64, 0x33);
    std::memcpy(&bytes[kEarlierPartyOffset], game.party.data(), sizeof game.party);
    return bytes;
}

// Writes the edition's folder under `folder` with the games given.
inline void WriteEarlierFolder(const std::string& folder, EarlierEdition edition,
                               const std::vector<EarlierGame>& games) {
    const std::string save = folder + "/" + EarlierFilesOf(edition).folder + "/";
    std::filesystem::create_directories(save);
    WriteFileBytes(save + kEarlierDirectoryName, EarlierDirectoryBytes(edition, games));
    for (const EarlierGame& game : games) {
        WriteFileBytes(save + EarlierSlotFileName(game.slot, "02c"), EarlierGameRecordBytes(edition, game));
        WriteFileBytes(save + EarlierSlotFileName(game.slot, "05c"), EarlierRosterBytes(edition, game));
        WriteFileBytes(save + EarlierSlotFileName(game.slot, "06c"), EarlierPartyBytes(game));
    }
}
