#!/usr/bin/env bash
# Re-records the autopilot's golden replays (tests/reliability/golden/pilot-*):
# for every level of both stages with one and two players, a run the autopilot
# completes without help (the seed recorded before first, then 1, 2, ...),
# checked to replay in the game binary to the same pictures. A run with no such
# seed gets a helped replay instead (pilot-helped-*: the ships' energy restored
# every frame), checked to replay in the autopilot with that help to the same
# pictures; a helped replay whose run now completes without help is removed.
# Names the runs it could not record either way and exits 1 if there are any;
# their old replays are removed.
#   tools/autopilot/record-golden.sh [--seeds K (64)] [--only easy1-1p,...]   (BUILD=dir to use another build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/release}
jobs=${JOBS:-$(nproc)}
if [ -z "${BUILD:-}" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release -j "$jobs" --target soulrescue autopilot
else
  cmake --build "$build" -j "$jobs" --target soulrescue autopilot
fi
exec "$build/tools/autopilot/autopilot" record --data "$build/data" --game "$build/soulrescue" \
  --goldens "$root/tests/reliability/golden" --jobs "$jobs" "$@"
