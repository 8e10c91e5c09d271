#!/usr/bin/env bash
# Runs one loader's fuzz target for a bounded time, seeded with the game's own
# asset files of that format.
#   fuzz-one.sh FUZZER FORMAT DATA_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 format=$2 data=$3 work=$4 seconds=$5

corpus="$work/corpus"
mkdir -p "$corpus" "$work/crashes"
if [ -d "$data" ]; then
  # DOS-era names: the extension is matched without regard to case.
  # A sample is enough; head closing the pipe early is not a failure.
  { find "$data" -type f -iname "*.${format}" -size -256k -print0 2>/dev/null |
      head -z -n 64 | xargs -0 -r cp -t "$corpus"; } || true
fi

log="$work/fuzz.log"
status=0
"$fuzzer" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$work/crashes/" >"$log" 2>&1 || status=$?
runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
echo "fuzz $format: $runs inputs in ${seconds}s, exit $status"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$log"
fi
exit "$status"
