#!/usr/bin/env bash
# The real program's accessibility tree, read over AT-SPI on a private session bus with its own
# accessibility bus: every focusable control of the main window and of each dialog has a name.
program=$1 screens=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VANTRELL_A11Y_BUS:-}" ]; then
  export VANTRELL_A11Y_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
# The session bus is the one dbus-run-session made.
e2e_keep_bus=1
source "$here/lib.sh"
mkdir -p "$screens"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
pids+=($!)
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
(cd "$programs" && exec "$program" >>"$work/app.log" 2>&1) &
app=$!
/usr/bin/python3 "$here/accessibility.py" Vantrell "$screens/accessibility.txt" || {
  import -window root "$screens/accessibility-failed.png" 2>/dev/null || true
  exit 1
}
kill -TERM "$app"
wait "$app" || true
app=
