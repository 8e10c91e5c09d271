#!/usr/bin/env bash
# Builds the four presets (release, debug, release-clang, asan) and replays the
# golden scripts and one longer seeded soak script through all four; every
# build must print the same hash lines.
#   tools/soak/determinism.sh
#   DIRS="build/a build/b ..." tools/soak/determinism.sh   (builds made already)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
dirs=()
if [ -n "${DIRS:-}" ]; then
  read -r -a dirs <<< "$DIRS"
  for d in "${dirs[@]}"; do cmake --build "$d" -j "$jobs" --target soulrescue soak; done
else
  for p in release debug release-clang asan; do
    cmake --preset "$p" >/dev/null
    cmake --build --preset "$p" -j "$jobs" --target soulrescue soak
    dirs+=("build/$p")
  done
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
soak=${dirs[0]}/tests/reliability/soak
data=${dirs[0]}/data
games=()
for d in "${dirs[@]}"; do games+=(--game "$d/soulrescue"); done
work=${dirs[0]}/reliability-work/determinism
mkdir -p "$work"
status=0
for script in tests/reliability/golden/*.script; do
  echo "== $(basename "$script")"
  "$soak" compare --data "$data" --script "$script" "${games[@]}" || status=1
done
for level in "easy 4" "hard 5" "hard 9"; do
  set -- $level
  echo "== soak script, $1 $2"
  "$soak" compare --data "$data" --work "$work" --frames 20000 --seed 41 "${games[@]}" \
    -- --warp "$1" "$2" --frames 20000 --hash-every 10 || status=1
done
[ "$status" -eq 0 ] && echo "determinism: all ${#dirs[@]} builds print the same hash lines"
exit "$status"
