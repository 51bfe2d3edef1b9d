#!/usr/bin/env bash
# Runs one case of the tray balloon check under its own Xvfb display and a private session bus
# (no service activation, so nothing of this machine answers in the fake server's place); the
# cases where Qt draws its own balloon get the stand-in system tray.
#   run-tray-balloon.sh CHECK TRAY NOTIFICATIONS OUTPUT CASE
set -euo pipefail
check="$1" tray="$2" notifications="$3" output="$4" case="$5"
# An inherited offscreen platform (scripts/test exports one) has no tray at all.
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
$( [ "$case" = unlisted ] && cat <<'DENY'
  <policy context="mandatory">
    <deny send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus" send_member="ListNames"/>
  </policy>
DENY
)
</busconfig>
CONF

cat >"$work/session" <<SESSION
#!/usr/bin/env bash
tray_pid=
if [ "$case" = xembed ] || [ "$case" = no-host ]; then
  "$tray" >"$work/tray.log" &
  tray_pid=\$!
  for _ in \$(seq 100); do grep -q READY "$work/tray.log" && break; sleep 0.05; done
fi
status=0
"$check" --case "$case" --notifications "$notifications" --out "$output" || status=\$?
[ -z "\$tray_pid" ] || kill "\$tray_pid"
exit \$status
SESSION
chmod +x "$work/session"
exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session --config-file="$work/bus.conf" -- "$work/session"
