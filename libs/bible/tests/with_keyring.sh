#!/bin/sh
# Runs a command in a private session bus with a private, unlocked keyring
# that holds the app key "keyring-key", so the key look-up meets a real
# keyring and never the user's own.
set -eu
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home" KELVRA_TEST_KEYRING=1
unset KELVRA_YOUVERSION_KEY
dbus-run-session -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets > /dev/null
  printf " keyring-key \n" | secret-tool store --label="Kelvra test" service kelvra-youversion account default
  exec "$@"' sh "$@" 2> "$home/bus.log" || { status=$?; cat "$home/bus.log" >&2; exit $status; }
