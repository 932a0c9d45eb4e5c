#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KELVRA_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DKELVRA_WERROR=ON "$@" > /dev/null
cmake --build "$build"
