#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the operator console
# on a demo library.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
"$top/tools/setup.sh"
"$top/tools/build.sh"
console="$build/apps/kelvra/kelvra"
if [[ ! -x "$console" ]]; then
  echo "Everything is built; the operator console is not there yet."
  exit 0
fi
demo="${KELVRA_LIBRARY_DIR:-$HOME/Documents/Kelvra Demo}"
KELVRA_LIBRARY_DIR="$demo" exec "$console"
