#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
"$top/tools/setup.sh"
"$top/tools/build.sh"

# One X server for every test that draws with OpenGL, rather than one per test.
source "$top/tools/xvfb.sh"
start_xvfb 1920x1080x24

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
