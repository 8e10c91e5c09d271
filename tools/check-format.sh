#!/usr/bin/env bash
# Fails, naming each file, when a source file differs from what clang-format
# (the version tools/install-deps.sh installs) makes of it; `make format` mends them.
#   tools/check-format.sh [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-clang-format}
cd "$root"
bad=0
while IFS= read -r -d '' f; do
  if ! "$tool" --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "format: $f differs from $tool's layout (make format mends it)"
    bad=1
  fi
done < <(find src tools tests bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) -print0 | sort -z)
[ "$bad" = 0 ] && echo "format: every source file is as $tool lays it out"
exit "$bad"
