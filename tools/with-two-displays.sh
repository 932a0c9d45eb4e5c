#!/usr/bin/env bash
# Runs a command on a private X server whose one screen is split into two
# monitors side by side, "DP-1" at (0,0) and "DP-2" at (1920,0), each
# 1920 x 1080, so the window toolkit reports two displays. One screen split
# with RandR monitors, not two X screens: OpenGL on a second X screen fails.
# The server keeps its monitors only while it does not reset (-noreset).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb 3840x1080x24 || exit 1
# The first monitor takes over the screen's own output; the second has none.
if ! xrandr --setmonitor DP-1 1920/508x1080/286+0+0 screen > /dev/null \
  || ! xrandr --setmonitor DP-2 1920/508x1080/286+1920+0 none > /dev/null; then
  echo "with-two-displays: xrandr --setmonitor failed" >&2
  exit 1
fi
"$@"
