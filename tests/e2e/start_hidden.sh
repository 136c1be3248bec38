#!/usr/bin/env bash
# The launcher with --hidden and a tray host running: a due task runs with no window shown.
# Starting Vantrell again brings the window back and ends at once, so one scheduler runs the task
# once. Configure > Computer > "Start Vantrell when I log in" writes a valid autostart entry. A start
# on a store held by a program that does not answer shows its box and ends non-zero.
program=$1 tool=$2 screens=$3 launcher=$4
here=$(dirname "$0")
source "$here/lib.sh"
mkdir -p "$screens"
programs="$XDG_DATA_HOME/vantrell/Programs" store="$XDG_DATA_HOME/vantrell/Programs/Archive.txt"
mkdir -p "$programs"
echo "hidden run" >"$work/source.txt"

start_tray_host

# Due in this very minute: the start-up pass runs it.
while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
due=$(date '+%a %b %d %H:%M:00 %Y')
python3 "$here/hand_store.py" "$store" 0 \
  --task "Hidden copy|Basic Archive|On Schedule|$due|NotSet|1|Day|No Exceptions|0|$work/source.txt|$work/copy.txt|0"

"$launcher" --hidden >>"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 200); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/copy.txt" 2>/dev/null)" = "hidden run" ] || fail "the hidden start ran nothing"
sleep 1
! find_windows '^Vantrell$' >/dev/null || fail "--hidden showed the window"
import -window root "$screens/started-hidden.png"

# A second start: it asks the first for its window and ends with 0, showing nothing itself.
rm "$work/copy.txt"
timeout 30 "$launcher" >>"$work/second.log" 2>&1 || fail "the second start failed: $?"
window=$(window_id '^Vantrell$' 300) || fail "the window did not come back"
[ -n "$window" ] || fail "the window did not come back"
[ "$(find_windows '^Vantrell$' | wc -l)" = 1 ] || fail "more than one window"
kill -0 "$app" || fail "the first program ended"
sleep 0.5
import -window root "$screens/second-start.png"

# Configure > Computer: Tab from Cancel past the delay, Help and Apply to the box; back to Apply.
xdotool windowfocus --sync "$window" key alt+c Return
await_window '^Computer Configuration$' 600
sleep 0.3
xdotool key Tab Tab Tab Tab space shift+Tab Return
entry="$XDG_CONFIG_HOME/autostart/vantrell.desktop"
for _ in $(seq 50); do [ -f "$entry" ] && break; sleep 0.1; done
desktop-file-validate "$entry" || fail "invalid autostart entry: $(cat "$entry")"
grep -qxF "Exec=\"$(readlink -f "$launcher")\" --hidden" "$entry" || fail "wrong Exec line: $(cat "$entry")"
close_program

[ ! -e "$work/copy.txt" ] || fail "a second scheduler ran the task again"
runs=$("$tool" dump "$store" | grep -c "Ran Basic Archive Task 'Hidden copy'")
[ "$runs" = 1 ] || fail "the task ran $runs times"
# A start that finds the store locked by a program that does not answer: the box, and after it
# an exit status that is not 0, since it did nothing. The script itself holds the lock.
exec {held}>"$store.lock"
flock -n "$held" || fail "the store's lock could not be taken for the test"
"$launcher" {held}>&- >>"$work/refused.log" 2>&1 &
refused=$!
box=$(window_id '^Vantrell$' 600) || fail "no box for a store held by a program that does not answer"
[ -n "$box" ] || fail "no box for a store held by a program that does not answer"
sleep 0.3
import -window root "$screens/does-not-answer.png"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 300); do kill -0 "$refused" 2>/dev/null || break; sleep 0.1; done
kill "$refused" 2>/dev/null || true
status=0
wait "$refused" || status=$?
exec {held}>&-
[ "$status" != 0 ] || fail "a start that did nothing ended with status 0"
[ "$status" -lt 128 ] || fail "the refused start did not end by itself (status $status)"

echo "e2e: --hidden ran a due task unseen; a second start brought the window back; the autostart entry is valid; a start on a store held by a program that does not answer ends non-zero"
