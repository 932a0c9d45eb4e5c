#!/usr/bin/env bash
# Installs what is missing, builds the console and runs it on a profile and
# library of its own, so a developer's own library is never touched. A first
# run writes a machine.json, so the console seeds the demo library and opens
# on it; the renderer is the one built beside the console.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KELVRA_BUILD_DIR:-$top/build}"
state="${KELVRA_RUN_DIR:-$build/run-console}"
console="$build/apps/kelvra/kelvra"

"$top/tools/setup.sh"
cmake -S "$top" -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target kelvra

export KELVRA_PROFILE_DIR="$state/profile"
export KELVRA_LIBRARY_DIR="$state/library"
mkdir -p "$KELVRA_PROFILE_DIR" "$KELVRA_LIBRARY_DIR"
if [[ ! -e "$KELVRA_PROFILE_DIR/machine.json" ]]; then
  cat > "$KELVRA_PROFILE_DIR/machine.json" <<'JSON'
{
  "schema": 3,
  "screens": { "audience": [], "stage": [] },
  "language": "en"
}
JSON
fi
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  export XDG_RUNTIME_DIR="$state/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
exec "$console" "$@"
