#!/usr/bin/env bash
# Runs one fuzz target for a bounded time, seeded with the files of its
# format (*.NAME, any case) found in the seed directories.
#   fuzz-one.sh FUZZER NAME SEED_DIRS WORK_DIR SECONDS [WORKERS [RUNS]]
# SEED_DIRS is a colon-separated list. WORK_DIR keeps the corpus the run grows
# (corpus/, kept between runs), what it found (crashes/) and the logs. With
# WORKERS above 1 that many processes fuzz at once and share the corpus. RUNS
# (0: none) ends the run early once the workers have made that many
# executions between them.
set -euo pipefail
fuzzer=$(realpath "$1") name=$2 seeds=$3 work=$4 seconds=$5 workers=${6:-1} runs_wanted=${7:-0}

mkdir -p "$work/corpus" "$work/crashes"
work=$(realpath "$work")
corpus="$work/corpus"
IFS=: read -r -a seed_dirs <<<"$seeds"
for dir in "${seed_dirs[@]}"; do
  [ -d "$dir" ] || continue
  # DOS-era names: the extension is matched without regard to case.
  # A sample is enough; head closing the pipe early is not a failure.
  { find "$dir" -type f -iname "*.${name}" -size -256k -print0 2>/dev/null |
      head -z -n 64 | xargs -0 -r cp -n -t "$corpus"; } || true
done

args=("$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10
      -print_final_stats=1 -artifact_prefix="$work/crashes/")
# Every format's records fit in a few kilobytes (a loader meets the end of a
# cut file as it meets any other), and a script of a hundred lines tries
# every rule of the parser: longer inputs only make each run slower (a
# recording of a whole game made the script target ten times slower).
max_len=4096
if [ "$name" = script ]; then max_len=2048; fi
args+=(-max_len="$max_len")
if [ "$runs_wanted" -gt 0 ]; then
  args+=(-runs=$(( (runs_wanted + workers - 1) / workers )))
fi
rm -f "$work"/fuzz*.log
status=0
start=$(date +%s%N)
if [ "$workers" -gt 1 ]; then
  # Each worker logs to fuzz-N.log in the current directory.
  (cd "$work" && "$fuzzer" "${args[@]}" -jobs="$workers" -workers="$workers" >"$work/fuzz.log" 2>&1) || status=$?
else
  "$fuzzer" "${args[@]}" >"$work/fuzz.log" 2>&1 || status=$?
fi
elapsed_ns=$(( $(date +%s%N) - start ))

logs=("$work/fuzz.log")
if [ "$workers" -gt 1 ]; then logs=("$work"/fuzz-*.log); fi
runs=$(cat "${logs[@]}" | grep -o 'stat::number_of_executed_units: *[0-9]*' | awk '{s += $2} END {print s + 0}')
files=$(find "$corpus" -type f | wc -l)
bytes=$(du -sb "$corpus" | cut -f1)
findings=$(find "$work/crashes" -type f | wc -l)
rate=$(( runs * 1000000000 / (elapsed_ns > 0 ? elapsed_ns : 1) ))
elapsed=$(( (elapsed_ns + 500000000) / 1000000000 ))
echo "fuzz $name: $runs executions in $elapsed s ($rate a second, $workers workers)," \
  "corpus $files files ($bytes bytes), $findings findings in $work/crashes, exit $status"
if [ "$status" -ne 0 ]; then
  # The first worker's report is enough; the logs hold the rest.
  for log in "${logs[@]}"; do
    if grep -q 'ERROR\|broken:' "$log"; then
      echo "--- $log"
      grep -m 1 -A 30 'ERROR\|broken:' "$log"
      break
    fi
  done
fi
exit "$status"
