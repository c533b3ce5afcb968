#!/bin/sh
# Instructions of the measured runs of the benchmark binary (a draw-pass
# frame, the camp's first opening, a battle of 2 and of 16 units …),
# counted by callgrind over the measured part only: the set-up stays out.
#   tests/benchmarks/instructions.sh [build folder] [RUN[:COUNT] ...]
# Without runs it counts every run (`vm5_benchmarks --list-measured`); COUNT
# is the frames or battles a run does (default 16 frames, 8 battles), and
# the figure printed is per frame, battle or opening.
# Valgrind cannot read the split debug information of the build
# (-gsplit-dwarf): the script counts on a copy stripped of it (the counts
# and the function names stay). Where valgrind needs more of the machine
# (a library it cannot run), give it through the environment, which the
# script passes on.
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
bench=$build/tests/benchmarks/vm5_benchmarks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objcopy --strip-debug "$bench" "$work/vm5_benchmarks"
runs=$*
[ -n "$runs" ] || runs=$("$work/vm5_benchmarks" --list-measured)
for entry in $runs; do
    run=${entry%%:*}
    count=${entry#"$run"}
    count=${count#:}
    if [ -z "$count" ]; then
        case $run in
        battle-*) count=8 ;;
        *) count=16 ;;
        esac
    fi
    if ! valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
        --toggle-collect='RunMeasuredPart*' "$work/vm5_benchmarks" --instructions="$run" --count="$count" \
        >"$work/log" 2>&1; then
        cat "$work/log" >&2
        exit 1
    fi
    units=$(awk '/^measured / { print $2 }' "$work/log")
    total=$(callgrind_annotate "$work/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    printf '%-24s %12d instructions each (%d measured)\n' "$run" $((total / units)) "$units"
done
