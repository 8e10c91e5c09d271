#!/usr/bin/env bash
# Builds the page from the native build's data (incremental: seconds when it
# is up to date), then plays it in Chromium against the native game.
# run.sh SOURCE_DIR NATIVE_BUILD_DIR CHROMIUM
set -euo pipefail
src=$1 native=$2 chromium=$3
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
if [ ! -d "$src/tests/web/node_modules/puppeteer-core" ]; then
  echo "browser test: puppeteer-core is not installed; run: (cd tests/web && npm ci)" >&2
  exit 1
fi
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cd "$src"
cmake --preset web -DSR_WEB_DATA="$native/data" >/dev/null
cmake --build --preset web -j "$jobs" >/dev/null
cd "$src/tests/web"
exec node browser_test.mjs "$src/build/web" "$native/soulrescue" "$native/data" "$chromium" level-flight.script 1300
