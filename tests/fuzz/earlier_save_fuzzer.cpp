// The earlier title's save files: every parser on the raw bytes, then the
// bytes laid out as a whole slot of either edition (so that the roster
// reaches the heir rules whatever its length) and the heirs planned and
// built from it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "meta/earlier_title_files.h"

namespace {

// The bytes from `at`, cut or zero-padded to `size`.
std::vector<uint8_t> Window(std::span<const uint8_t> data, size_t at, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    if (at < data.size()) std::memcpy(bytes.data(), data.data() + at, std::min(size, data.size() - at));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> raw(data, size);
    for (EarlierEdition edition : {EARLIER_PLAIN, EARLIER_EXTENDED, EARLIER_NONE}) {
        EarlierSlotImport pieces;
        SlotDirEntry entry;
        ParseEarlierDirEntry(raw, edition, size % 9, &entry);
        ParseEarlierOutcomes(raw, edition, pieces.outcomes);
        ParseEarlierRoster(raw, edition, &pieces);
        ParseEarlierParty(raw, pieces.party);
    }
    if (size < 1) return 0;
    const EarlierEdition edition = data[0] & 1 ? EARLIER_EXTENDED : EARLIER_PLAIN;
    const EarlierEditionFiles& files = EarlierFilesOf(edition);
    EarlierSlotImport pieces;
    std::vector<uint8_t> game = Window(raw, 1, files.gameRecordSize);
    std::vector<uint8_t> party = Window(raw, 1 + kImportedFlagsSize, 64);
    std::vector<uint8_t> roster = Window(raw, 1 + kImportedFlagsSize + kImportedSelectionSize, files.RosterSize());
    std::memcpy(game.data() + kEarlierFlagsOffset, data + 1, std::min<size_t>(kImportedFlagsSize, size - 1));
    if (!ParseEarlierOutcomes(game, edition, pieces.outcomes) || !ParseEarlierRoster(roster, edition, &pieces) ||
        !ParseEarlierParty(party, pieces.party))
        std::abort();  // the sizes are the edition's own
    const HeirImport import = EarlierHeirImport(pieces, edition);
    PrepareHeirCouples(import);
    // The build plans again (the spouse is drawn anew): its count is its own.
    // Every heir counted is there to take; a spouse, one per couple and the
    // singles are at most one per record.
    const int built = BuildHeirRecords(import);
    if (built < 0 || built > kImportedCharaCount || GetHeirCount() != built) std::abort();
    for (int n = 0; n < built; ++n)
        if (!GetHeirRecord(n)) std::abort();
    FreeHeirRecords();
    return 0;
}
