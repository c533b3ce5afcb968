// Measured runs: pieces of work the benchmark binary does once, outside
// Google Benchmark, for callgrind to count their instructions. Each run
// sets itself up and then hands the part to count to RunMeasuredPart, so
// the set-up stays out of the count:
//   vm5_benchmarks --instructions=NAME [--count=N]
// prints "measured N" (the units the part did: frames, battles, openings);
// tests/benchmarks/instructions.sh runs each under callgrind and divides.
#pragma once

#include <functional>
#include <string>

// A run does `count` units of its work (or the one it can do) and returns
// how many it measured; 0 with `error` set when it could not be set up.
using MeasuredRunFunction = std::function<int(int count, std::string* error)>;

// Registers a run under `name`; used at static initialisation through
// VM5_MEASURED_RUN. Returns true.
bool RegisterMeasuredRun(const char* name, MeasuredRunFunction run);

// Does `part`: the only code callgrind counts (--toggle-collect='RunMeasuredPart*').
void RunMeasuredPart(const std::function<void()>& part);

#define VM5_MEASURED_RUN_CONCAT2(a, b) a##b
#define VM5_MEASURED_RUN_CONCAT(a, b) VM5_MEASURED_RUN_CONCAT2(a, b)
#define VM5_MEASURED_RUN(name, function) \
    static const bool VM5_MEASURED_RUN_CONCAT(gMeasuredRun, __LINE__) = RegisterMeasuredRun(name, function)
