#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
"$top/tools/setup.sh"
"$top/tools/build.sh"

# One X server for every test that draws with OpenGL: starting one per test
# in parallel races for display numbers.
display=""
for number in $(seq 90 140); do
  if [[ ! -e "/tmp/.X${number}-lock" && ! -e "/tmp/.X11-unix/X${number}" ]]; then
    display=":${number}"
    break
  fi
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null || true' EXIT
for _ in $(seq 1 100); do
  [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
  sleep 0.1
done
export DISPLAY="$display"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
