#!/usr/bin/env bash
# Re-records the autopilot's golden replays (tests/reliability/golden/pilot-*):
# for every level of both stages with one and two players, a run the autopilot
# completes without help (the seed recorded before first, then 1, 2, ...),
# checked to replay in the game binary to the same pictures. A run with no such
# seed gets a helped replay instead (pilot-helped-*: the ships' energy restored
# every frame), checked to replay in the autopilot with that help to the same
# pictures; a helped replay whose run now completes without help is removed.
# Then the four whole games from the title (game-easy-1p, game-easy-2p,
# game-hard-1p, game-hard-2p): for each, the first seed (the one recorded
# before, then 1, 2, ...) whose game completes without help, checked to
# replay in the game binary to the same pictures.
# Names the runs and games it could not record and exits 1 if there are any;
# their old replays are removed. A golden it cannot write ends it with status 2.
#   tools/autopilot/record-golden.sh [--seeds K (64)] [--only easy1-1p,game-easy-1p,...]
#   (BUILD=dir to use another build)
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
status=0
# Status 2: a golden could not be written (named on standard error); no use going on.
for cmd in record games; do
  "$build/tools/autopilot/autopilot" "$cmd" --data "$build/data" --game "$build/soulrescue" \
    --goldens "$root/tests/reliability/golden" --jobs "$jobs" "$@" || { rc=$?; [ "$rc" = 2 ] && exit 2; status=1; }
done
exit "$status"
