#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
set -euo pipefail

PACKAGES=(g++ clang cmake ninja-build pkg-config make libsdl2-dev libgtest-dev libgmock-dev
          libbenchmark-dev libpng-dev libinih-dev libenet-dev libclang-rt-14-dev xvfb xdotool xauth clang-format
          desktop-file-utils appstream man-db dpkg-dev file x11-utils openbox
          emscripten node-acorn nodejs chromium)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm comes with some builds of nodejs; Debian's own nodejs needs its package.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# The browser test's driver, pinned by its lock file; no browser download.
web_test_modules() {
  local dir
  dir="$(dirname "$0")/../tests/web"
  if [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    echo "install-deps: npm ci in tests/web"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  web_test_modules
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
web_test_modules
echo "install-deps: done"
