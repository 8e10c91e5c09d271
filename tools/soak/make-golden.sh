#!/usr/bin/env bash
# Rewrites the golden replays' expected hash lines from the release build, after
# a deliberate change of what the game shows. With --scripts it also writes the
# replay scripts afresh from their seeds.
#   tools/soak/make-golden.sh [--scripts]        (BUILD=dir to use another build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/release}
if [ -z "${BUILD:-}" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release -j "${JOBS:-$(nproc)}" --target soulrescue soak
else
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target soulrescue soak
fi
extra=()
[ "${1:-}" = "--scripts" ] && extra=(--scripts)
"$build/tests/reliability/soak" golden --update "${extra[@]}" --game "$build/soulrescue" \
  --data "$build/data" --dir "$root/tests/reliability/golden"
echo "golden hash lines rewritten; review them with git diff before committing"
