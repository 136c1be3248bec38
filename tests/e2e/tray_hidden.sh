#!/usr/bin/env bash
# Options > Run hidden in system tray with a tray host running: the window goes, a task due in
# the next minute still runs, and a click on the icon brings the window back with its log line.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
mkdir -p "$screens"
echo "tray test" >"$work/source.txt"

start_tray_host

# Due at the start of the next minute, then every minute.
while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
due=$(date -d "@$(( ($(date +%s) / 60 + 1) * 60 ))" '+%a %b %d %H:%M:00 %Y')
python3 "$here/hand_store.py" "$store" 0 \
  --task "Tray copy|Basic Archive|On Schedule|$due|NotSet|1|Minute|No Exceptions|0|$work/source.txt|$work/copy.txt|0"

# Every wait below is for a state, with a generous limit: the machine may be loaded.
shown() { find_windows '^Vantrell$' >/dev/null; }
# other_window NAME: a visible window of that name other than the main window, if any.
other_window() {
  find_windows "$1" | grep -vx "$window" | head -n 1 || true
}

start_program "$program"
xdotool windowfocus --sync "$window" key alt+o Down Down Return   # Run hidden in system tray
for _ in $(seq 600); do shown || break; sleep 0.1; done
! shown || fail "the window is still shown"
sleep 0.5
import -window root "$screens/hidden-in-tray.png"

# The task runs every minute: whatever ran before the window went does not count. The
# scheduler's 30 s ticks reach the next due minute within 90 s.
rm -f "$work/copy.txt"
for _ in $(seq 2400); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/copy.txt" 2>/dev/null)" = "tray test" ] || fail "the task did not run while hidden"
! shown || fail "the run showed the window"

# A click on the icon; again every few seconds until the window is back, as the tray host may
# still be embedding the icon.
for _ in $(seq 30); do
  xdotool mousemove 12 16 click 1
  for _ in $(seq 30); do shown && break; sleep 0.1; done
  shown && break
done
shown || fail "a click on the tray icon did not bring the window back"
window=$(find_windows '^Vantrell$' | head -n 1)
sleep 0.5
import -window root "$screens/back-from-tray.png"

# The log the window shows has the run: save it from the menu, then answer the confirmation.
xdotool windowfocus --sync "$window" key alt+o Return
dialog=
for _ in $(seq 600); do dialog=$(other_window '^Save Dialog$'); [ -n "$dialog" ] && break; sleep 0.1; done
[ -n "$dialog" ] || fail "Options > Save Activity Log opened no dialog"
sleep 0.3
xdotool windowfocus --sync "$dialog" key Tab Return
for _ in $(seq 600); do [ -f "$HOME/ActList.txt" ] && break; sleep 0.1; done
[ -f "$HOME/ActList.txt" ] || fail "the activity log was not saved"
box=
for _ in $(seq 600); do box=$(other_window '^Vantrell$'); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "no confirmation of the saved log"
sleep 0.3
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 600); do [ -z "$(other_window '^Vantrell$')" ] && break; sleep 0.1; done
[ -z "$(other_window '^Vantrell$')" ] || fail "the confirmation did not close"
grep -q "Ran Basic Archive Task 'Tray copy' : Error Message: No Error Detected" "$HOME/ActList.txt" \
  || fail "no run line in the window's log: $(cat "$HOME/ActList.txt")"
close_program
echo "e2e: hidden in the tray, a due task ran and its log line was there when the window came back"
