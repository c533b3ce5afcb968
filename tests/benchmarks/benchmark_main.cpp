// The one benchmark binary: every benchmark of this folder, run by Google
// Benchmark (one of them alone with --benchmark_filter=NAME), and the
// measured runs for callgrind (measured_runs.h):
//   vm5_benchmarks --list-measured
//   vm5_benchmarks --instructions=NAME [--count=N]
// A benchmark that reports an error makes the binary exit with status 1, so
// that the suite's brief runs of them fail when a fixture breaks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "measured_runs.h"

namespace {

std::map<std::string, MeasuredRunFunction>& MeasuredRuns() {
    static std::map<std::string, MeasuredRunFunction> runs;
    return runs;
}

// The console's report (in colour on a terminal), noting every run that
// ended in an error. An error whose message begins with "skipped:" (what
// the machine cannot do, such as a window without a display) is no failure.
constexpr const char* kSkipped = "skipped:";
class ErrorNotingReporter : public benchmark::ConsoleReporter {
public:
    ErrorNotingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred && run.error_message.rfind(kSkipped, 0) != 0)
                failed.push_back(run.benchmark_name());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

int RunMeasured(const std::string& name, int count) {
    const auto found = MeasuredRuns().find(name);
    if (found == MeasuredRuns().end()) {
        std::fprintf(stderr, "no measured run %s (--list-measured names them)\n", name.c_str());
        return 2;
    }
    std::string error;
    const int units = found->second(count, &error);
    if (units <= 0) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.empty() ? "nothing measured" : error.c_str());
        return 1;
    }
    std::printf("measured %d\n", units);
    return 0;
}

}  // namespace

bool RegisterMeasuredRun(const char* name, MeasuredRunFunction run) {
    MeasuredRuns()[name] = run;
    return true;
}

__attribute__((noinline)) void RunMeasuredPart(const std::function<void()>& part) {
    part();
    // Keeps the call a call: nothing after it may be folded into the caller.
    benchmark::ClobberMemory();
}

int main(int argc, char** argv) {
    std::string measured;
    int count = 1;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, 15) == "--instructions=") {
            measured = arg.substr(15);
        } else if (arg.substr(0, 8) == "--count=") {
            count = std::atoi(argv[i] + 8);
        } else if (arg == "--list-measured") {
            for (const auto& entry : MeasuredRuns()) std::printf("%s\n", entry.first.c_str());
            return 0;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!measured.empty()) return RunMeasured(measured, count < 1 ? 1 : count);

    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& name : reporter.failed) std::fprintf(stderr, "benchmark failed: %s\n", name.c_str());
    return reporter.failed.empty() ? 0 : 1;
}
