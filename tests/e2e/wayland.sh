#!/usr/bin/env bash
# The program under a Wayland compositor (weston, headless) with no X server at all: it starts
# from the launcher, a due copy and a due reminder run (the reminder's window shows), the screen
# is woken through the session bus's screen saver service, and SIGTERM closes it with the store
# saved. Screenshots come from the compositor's own screenshooter.
tool=$1 screens=$2 launcher=$3
here=$(cd "$(dirname "$0")" && pwd)
e2e_no_display=1
source "$here/lib.sh"
mkdir -p "$screens"
unset DISPLAY
# The session bus is the script's own (lib.sh), with the tests' notification and screen saver
# services on it.
record="$work/bus.jsonl"
/usr/bin/python3 "$here/../notify/notification_server.py" "$record" &
pids+=($!)
for _ in $(seq 300); do [ -e "$record.ready" ] && break; sleep 0.1; done
[ -e "$record.ready" ] || fail "the session bus services did not start"

weston --backend=headless-backend.so --socket=vantrell-wayland --width=1280 --height=900 \
  --use-pixman --debug --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -S "$XDG_RUNTIME_DIR/vantrell-wayland" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/vantrell-wayland" ] || fail "weston did not start"
export WAYLAND_DISPLAY=vantrell-wayland QT_QPA_PLATFORM=wayland

programs="$XDG_DATA_HOME/vantrell/Programs" store="$XDG_DATA_HOME/vantrell/Programs/Archive.txt"
mkdir -p "$programs"
echo "wayland run" >"$work/source.txt"
while [ "$(date +%S)" -ge 45 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
/usr/bin/python3 "$here/hand_store.py" "$store" 0 \
  --task "Wayland copy|Basic Archive|On Schedule|$due|NotSet|1|Day|No Exceptions|0|$work/source.txt|$work/copy.txt|0" \
  --task "Wayland reminder|Message|On Schedule|$due|NotSet|1|Day|No Exceptions|Hello from Wayland"

"$launcher" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 300); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/copy.txt" 2>/dev/null)" = "wayland run" ] || fail "the due copy did not run"
runs="$programs/runs.log"
for _ in $(seq 300); do grep -q "shown" "$runs" 2>/dev/null && break; sleep 0.1; done
grep -q "shown" "$runs" 2>/dev/null || fail "the reminder window did not show"
grep -q '"wake": "org.freedesktop.ScreenSaver"' "$record" || fail "the screen was not woken over the bus"
sleep 1
(cd "$screens" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1 \
   && mv wayland-screenshot-*.png wayland.png) || echo "no screenshot: the compositor refused it"

kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$app" || status=$?
app=
[ "$status" = 0 ] || fail "the program ended with status $status"
dump=$("$tool" dump "$store")
for line in "Ran Basic Archive Task 'Wayland copy'" "Ran Message Task 'Wayland reminder'" "Vantrell Shut Down"; do
  grep -qF "$line" <<<"$dump" || fail "the saved store lacks \"$line\""
done
echo "wayland: started, ran a copy and a reminder, woke the screen over the bus, saved at SIGTERM"
