#!/bin/sh
# Instructions per frame of every scenario of the draw-pass benchmark,
# counted by callgrind over the measured frames only (the set-up and a first
# frame stay outside).
#   tests/benchmarks/frame_instructions.sh [build folder] [frames]
set -eu
bench=${1:-build}/tests/benchmarks/draw_pass_benchmark
frames=${2:-16}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for scenario in $("$bench" --list-scenarios); do
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='*RunMeasuredFrames*' "$bench" --instructions="$scenario" --frames="$frames" \
        >/dev/null 2>&1
    total=$(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    printf '%-24s %12d instructions per frame\n' "$scenario" $((total / frames))
done
