#!/usr/bin/env bash
# Runs a command on a private X server whose one screen is split into two
# monitors side by side, "DP-1" at (0,0) and "DP-2" at (1920,0), each
# 1920 x 1080, so the window toolkit reports two displays. One screen split
# with RandR monitors, not two X screens: OpenGL on a second X screen fails.
# The server keeps its monitors only while it does not reset (-noreset).
set -uo pipefail
folder="$(mktemp -d)"
# -displayfd lets the server take a free display number itself, so runs in
# parallel do not race for one.
Xvfb -displayfd 3 -screen 0 3840x1080x24 -nolisten tcp -noreset 3> "$folder/display" > "$folder/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2> /dev/null; wait "$xvfb_pid" 2> /dev/null; rm -rf "$folder"' EXIT
for _ in $(seq 1 200); do
  [[ -s "$folder/display" ]] && break
  sleep 0.05
done
if [[ ! -s "$folder/display" ]]; then
  echo "with-two-displays: Xvfb did not start" >&2
  cat "$folder/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$folder/display")"
# The first monitor takes over the screen's own output; the second has none.
if ! xrandr --setmonitor DP-1 1920/508x1080/286+0+0 screen > /dev/null \
  || ! xrandr --setmonitor DP-2 1920/508x1080/286+1920+0 none > /dev/null; then
  echo "with-two-displays: xrandr --setmonitor failed" >&2
  exit 1
fi
"$@"
