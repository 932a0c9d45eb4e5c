#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KELVRA_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
# Let ccache share compiled objects between checkouts in other folders.
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=true
cmake -S "$top" -B "$build" -G Ninja -DKELVRA_WERROR=ON "$@" > /dev/null
cmake --build "$build"
