#!/usr/bin/env bash
# The long soak, under one build (make soak uses the sanitizer build): every
# level of both stages, each in games of its own, and one long program that
# plays game after game, in which a slow leak shows; the rock watcher looks at
# every step (soak play). FRAMES is the total,
# shared evenly; JOBS of them run at a time.
#   tools/soak/soak-all.sh BUILD_DIR [FRAMES] [JOBS]
set -euo pipefail
build=$1
frames=${2:-1000000}
jobs=${3:-$(nproc)}
runs=()
for l in 1 2 3 4 5 6 7 8; do runs+=("easy $l"); done
for l in 1 2 3 4 5 6 7 8 9; do runs+=("hard $l"); done
runs+=("easy 1 --memory")
each=$(( (frames + ${#runs[@]} - 1) / ${#runs[@]} ))
work=$build/reliability-work/soak-long
rm -rf "$work"
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
echo "soak: ${#runs[@]} runs (17 levels and one memory run) x $each frames under $build, $jobs at a time"
start=$(date +%s)
status=0
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 sh -c '
  b=$1 w=$2 n=$3 stage=$4 level=$5 memory=${6:-}
  "$b/tests/reliability/soak" run --data "$b/data" --work "$w" \
    --warp "$stage" "$level" --frames "$n" --seed "$level$level$level" --stall 120 $memory \
    > "$w/$stage$level${memory:+-memory}.log" 2>&1
' sh "$build" "$work" "$each" || status=1
cat "$work"/*.log
total=$(grep -Eho '^soak [a-z]+ [0-9]+( memory)?: [0-9]+ frames' "$work"/*.log | awk '{s += $(NF - 1)} END {print s + 0}')
echo "soak: $total frames over ${#runs[@]} runs in $(( $(date +%s) - start )) s of wall time"
if grep -q '^FAULT' "$work"/*.log; then status=1; fi
exit "$status"
