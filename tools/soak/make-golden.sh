#!/usr/bin/env bash
# Rewrites the golden replays' expected hash lines from the release build, after
# a deliberate change of what the game shows. With --scripts it also writes the
# replay scripts afresh from their seeds. The autopilot's replays (its levels,
# pilot-*, and its whole games, game-*) are recorded afresh first (a changed
# picture may change what its ships meet), unless --no-pilot is given; runs and
# games it cannot record are named and make the exit status 1; a golden it
# cannot write, status 2.
# The helped runs' replays (pilot-helped-*) play only in the autopilot, which
# writes their hash lines as it records them; the game binary never replays them.
#   tools/soak/make-golden.sh [--scripts] [--no-pilot]   (BUILD=dir to use another build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/release}
if [ -z "${BUILD:-}" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release -j "${JOBS:-$(nproc)}" --target soulrescue soak autopilot
else
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target soulrescue soak autopilot
fi
extra=()
pilot=1
for arg in "$@"; do
  case "$arg" in
    --scripts) extra=(--scripts) ;;
    --no-pilot) pilot=0 ;;
    *) echo "make-golden.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
status=0
if [ "$pilot" = 1 ]; then
  # Status 2: a golden could not be written; the rest would fail the same way.
  BUILD=$build "$root/tools/autopilot/record-golden.sh" || { rc=$?; [ "$rc" = 2 ] && exit 2; status=1; }
fi
"$build/tests/reliability/soak" golden --update "${extra[@]}" --game "$build/soulrescue" \
  --data "$build/data" --dir "$root/tests/reliability/golden"
echo "golden hash lines rewritten; review them with git diff before committing"
[ "$status" = 0 ] || echo "some autopilot runs or games could not be recorded (named above as FAILED)"
exit "$status"
