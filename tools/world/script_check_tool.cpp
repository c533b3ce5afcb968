/*
 * Checks the event scripts of the event table and of one scenario file or of all of them,
 * collecting one text line per fault. CheckRootScripts points the game at the root, reads and
 * parses the event table, then the scenario files, each with a size cap. After each file's scripts
 * are checked, only the faults added for it are prefixed with its name. It adds the count of
 * checked scripts to *checked and returns 1 only when this call added no fault.
 */
#include "world/script_check_tool.h"

#include <cstdint>

#include "events/script_check.h"
#include "platform/file_io.h"
#include "platform/path_resolver.h"
#include "worldgen/event_table.h"
#include "worldgen/scenario.h"

namespace {

// Size caps passed to ReadWholeFile: 64 MiB for the event table, 16 MiB for a scenario file.
constexpr size_t kMaxEventFileSize = 64u << 20;
constexpr size_t kMaxScenarioFileSize = 16u << 20;

// Only lines from `from` onward are changed, so faults already prefixed keep a single prefix.
void Prefix(const std::string& file, std::vector<std::string>* lines, size_t from) {
    for (size_t i = from; i < lines->size(); ++i) (*lines)[i] = file + ": " + (*lines)[i];
}

// A missing file is a fault only when `required`; scanning every number skips the files that are
// absent.
void CheckScenarioFile(int number, bool required, std::vector<std::string>* faults, int* checked) {
    const std::string name = ScenarioFileName(number);
    if (!GameFileExists(name)) {
        if (required) faults->push_back(name + ": missing");
        return;
    }
    std::vector<uint8_t> bytes;
    Scenario scenario;
    std::string why;
    if (!ReadWholeFile(name, &bytes, kMaxScenarioFileSize, &why)) {
        faults->push_back(name + ": " + why);
        return;
    }
    if (!ParseScenario(bytes, &scenario, &why)) {
        faults->push_back(name + ": " + why);
        return;
    }
    // Recorded before the check so that Prefix touches only this file's faults.
    const size_t from = faults->size();
    *checked += CheckScenarioScripts(scenario.events, faults);
    Prefix(name, faults, from);
}

}  // namespace

int CheckRootScripts(const std::string& root, int scenario, std::vector<std::string>* faults, int* checked) {
    SetGameRoot(root);
    *checked = 0;
    const size_t before = faults->size();
    std::vector<uint8_t> bytes;
    std::string why;
    // A failed read with no reason given is reported as "missing".
    if (!ReadWholeFile(kEventTablePath, &bytes, kMaxEventFileSize, &why)) {
        faults->push_back(std::string(kEventTablePath) + ": " + (why.empty() ? "missing" : why));
    } else {
        EventTable table;
        AllocEventTable(&table, kEventRecordCount);
        if (!ParseEventTable(bytes, &table, &why)) faults->push_back(std::string(kEventTablePath) + ": " + why);
        // Taken after the parse fault is pushed, so that line, which already names the file, is
        // not prefixed a second time.
        const size_t from = faults->size();
        *checked += CheckEventTableScripts(table, faults);
        Prefix(kEventTablePath, faults, from);
        FreeEventTable(&table);
    }
    if (scenario >= 0) {
        CheckScenarioFile(scenario, true, faults, checked);
    } else {
        for (int n = 0; n <= 99; ++n) CheckScenarioFile(n, false, faults, checked);
    }
    // Compares with the size on entry, so faults passed in beforehand do not change the result.
    return faults->size() == before ? 1 : 0;
}
