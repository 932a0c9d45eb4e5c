# Sourced by the scripts that give tests an X display.
#
# start_xvfb SIZE starts a private Xvfb with one screen of SIZE (for example
# 1920x1080x24), exports DISPLAY for it and stops it when the calling script
# exits. -displayfd lets the server take a free display number itself, so runs
# in parallel never race for one; -noreset keeps what clients set up on the
# server (RandR monitors) after the last of them leaves.
start_xvfb() {
  xvfb_folder="$(mktemp -d)"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3> "$xvfb_folder/display" > "$xvfb_folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2> /dev/null; wait "$xvfb_pid" 2> /dev/null; rm -rf "$xvfb_folder"' EXIT
  for _ in $(seq 1 200); do
    [[ -s "$xvfb_folder/display" ]] && break
    sleep 0.05
  done
  if [[ ! -s "$xvfb_folder/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfb_folder/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$xvfb_folder/display")"
}
