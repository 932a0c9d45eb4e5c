#!/usr/bin/env bash
# Runs a command on a private X server of its own, whatever DISPLAY says: for
# tests that drive a real console with keys and clicks, which must never
# reach another test's console (every console's window is titled "Kelvra").
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_xvfb 1920x1080x24 || exit 1
"$@"
