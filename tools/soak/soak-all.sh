#!/usr/bin/env bash
# The long soak: every level of both stages, in parallel, under one build
# (make soak uses the sanitizer build). FRAMES is the total over all levels.
#   tools/soak/soak-all.sh BUILD_DIR [FRAMES] [JOBS]
set -euo pipefail
build=$1
frames=${2:-1000000}
jobs=${3:-$(nproc)}
levels=()
for l in 1 2 3 4 5 6 7 8; do levels+=("easy $l"); done
for l in 1 2 3 4 5 6 7 8 9; do levels+=("hard $l"); done
each=$(( (frames + ${#levels[@]} - 1) / ${#levels[@]} ))
work=$build/reliability-work/soak-long
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
echo "soak: ${#levels[@]} levels x $each frames under $build, $jobs at a time"
status=0
printf '%s\n' "${levels[@]}" | xargs -P "$jobs" -L 1 sh -c '
  b=$1 w=$2 n=$3 stage=$4 level=$5
  "$b/tests/reliability/soak" run --game "$b/soulrescue" --data "$b/data" --work "$w" \
    --warp "$stage" "$level" --frames "$n" --seed "$level$level$level" --stall 120 > "$w/$stage$level.log" 2>&1
' sh "$build" "$work" "$each" || status=1
cat "$work"/*.log
total=$(grep -ho '^soak [a-z]* [0-9]*: [0-9]* frames' "$work"/*.log | awk '{s+=$4} END {print s+0}')
echo "soak: $total frames over ${#levels[@]} levels"
if grep -q '^FAULT' "$work"/*.log; then status=1; fi
exit "$status"
