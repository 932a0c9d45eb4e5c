#!/usr/bin/env bash
# Runs a command on a private session bus. Its service folder makes the
# Spotify player's name and a probe name activatable; starting either leaves
# a mark "started.<name>" in $KELVRA_TEST_BUS_DIR, so a test can tell whether
# anything asked the bus to start it.
set -euo pipefail
dir="$(mktemp -d /tmp/kelvra-bus-XXXXXX)"
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/services"
for name in org.mpris.MediaPlayer2.spotify org.kelvra.ActivationProbe; do
  printf '[D-BUS Service]\nName=%s\nExec=/usr/bin/touch %s/started.%s\n' "$name" "$dir" "$name" \
    > "$dir/services/$name.service"
done
cat > "$dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$dir</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$dir/services</servicedir>
  <!-- The programs only leave their mark and never take the name. -->
  <limit name="service_start_timeout">500</limit>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export KELVRA_TEST_BUS_DIR="$dir"
dbus-run-session --config-file="$dir/session.conf" -- "$@"
