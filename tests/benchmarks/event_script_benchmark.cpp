// The event scripts' parser and message expansion:
//
//   build/tests/benchmarks/vm5_benchmarks --benchmark_filter='BM_ParseAllScripts|BM_ExpandMessage' --benchmark_repetitions=9
//       --benchmark_report_aggregates_only=true
//
// BM_ParseAllScripts reads every script of the generated Event.dat and of
// the sample scenario with the most script text with the game's parser:
// every line cut and recognised, every command's arguments read, every
// message text checked, every label looked up (what --check-scripts does).
// BM_ExpandMessage expands a message of 400 bytes with ten marks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "events/script_check.h"
#include "events/script_language.h"
#include "gamedata/game_record.h"
#include "gamedata/party.h"
#include "gendata/event_data.h"
#include "gendata/scenario_data.h"
#include "platform/cp932.h"

namespace {

size_t ScriptBytes(const ScenarioEvents& events) {
    size_t bytes = 0;
    for (const auto& line : events.lists)
        for (const SinaGroup& group : line)
            for (const SinaEventEntry& step : group.steps) bytes += step.script1.size() + step.script2.size();
    return bytes;
}

void BM_ParseAllScripts(benchmark::State& state) {
    EventTable table;
    table.count = kEventRecordCount;
    table.records = BuildEventTable();
    Scenario largest = BuildSampleScenario(0);
    for (int n = 1; n < kSampleScenarioCount; ++n) {
        Scenario s = BuildSampleScenario(n);
        if (ScriptBytes(s.events) > ScriptBytes(largest.events)) largest = std::move(s);
    }
    int scripts = 0;
    for (auto _ : state) {
        std::vector<std::string> faults;
        scripts = CheckEventTableScripts(table, &faults) + CheckScenarioScripts(largest.events, &faults);
        if (!faults.empty()) state.SkipWithError("the samples have faults");
        benchmark::DoNotOptimize(faults);
    }
    state.counters["scripts"] = scripts;
}
BENCHMARK(BM_ParseAllScripts)->Unit(benchmark::kMillisecond);

void BM_ExpandMessage(benchmark::State& state) {
    gParty.gold = 123456;
    gGame.dayLength = 800;
    gGame.daysPerMonth = 20;
    gGame.monthsPerYear = 12;
    gGame.clock = 8765;
    // Ten marks: six variables and four line breaks, in 400 bytes.
    std::string message = Utf8ToCp932(
        "旅の一行は$ar(3)にたどり着いた。@n所持金は$moneyＧ、今日は$day日目の$time。@n"
        "$nm(1)は仲間たちを見回した。@n$c1(2)が静かに口を開いた。@n「$party人もいれば心強い」");
    while (message.size() < 399) message += Utf8ToCp932("。");
    message.resize(Cp932PrefixLength(message, 399));
    while (message.size() < 399) message += '.';
    message += ')';
    ScriptNames names;
    names.stepPlace = [](void*, int, std::string* out) { out->append("\x83\x7D\x83\x8B\x83\x5E"); };
    names.actorName = [](void*, int, int, std::string* out) { out->append("\x83\x5B\x83\x89"); };
    names.memberName = [](void*, int, std::string* out) { out->append("\x83\x41\x83\x8B\x83\x58"); };
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (!ExpandMessage(kSideScriptPolicy, message, names, &out)) state.SkipWithError("the message is malformed");
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes_in"] = static_cast<double>(message.size());
    state.counters["bytes_out"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ExpandMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
