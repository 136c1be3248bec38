#!/usr/bin/env bash
# Options > Run hidden in system tray with a tray host running: the window goes, a task due in
# the next minute still runs, and a click on the icon brings the window back with its log line.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
mkdir -p "$screens" "$work/home"
export HOME="$work/home"
echo "tray test" >"$work/source.txt"

start_tray_host

# Due at the start of the next minute, then every minute.
while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
due=$(date -d "@$(( ($(date +%s) / 60 + 1) * 60 ))" '+%a %b %d %H:%M:00 %Y')
python3 "$here/hand_store.py" "$store" 0 \
  --task "Tray copy|Basic Archive|On Schedule|$due|NotSet|1|Minute|No Exceptions|0|$work/source.txt|$work/copy.txt|0"

start_program "$program"
xdotool windowfocus --sync "$window" key alt+o Down Down Return   # Run hidden in system tray
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Vantrell$' >/dev/null || break; sleep 0.1; done
if xdotool search --onlyvisible --name '^Vantrell$' >/dev/null; then echo "the window is still shown"; exit 1; fi
sleep 0.5
import -window root "$screens/hidden-in-tray.png"

# The scheduler's 30 s ticks reach the due minute within 90 s.
for _ in $(seq 1500); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/copy.txt" 2>/dev/null)" = "tray test" ] || { echo "the task did not run while hidden"; exit 1; }
if xdotool search --onlyvisible --name '^Vantrell$' >/dev/null; then echo "the run showed the window"; exit 1; fi

xdotool mousemove 12 16 click 1
window=$(xdotool search --sync --onlyvisible --name '^Vantrell$' | head -n 1)
sleep 0.5
import -window root "$screens/back-from-tray.png"

# The log the window shows has the run: save it from the menu.
xdotool windowfocus --sync "$window" key alt+o Return
xdotool search --sync --onlyvisible --name '^Save Dialog$' >/dev/null
sleep 0.3
xdotool key Tab Return
for _ in $(seq 100); do [ -f "$HOME/ActList.txt" ] && break; sleep 0.1; done
sleep 0.5
xdotool key Return
sleep 0.3
grep -q "Ran Basic Archive Task 'Tray copy' : Error Message: No Error Detected" "$HOME/ActList.txt" \
  || { echo "no run line in the window's log"; cat "$HOME/ActList.txt"; exit 1; }
close_program
echo "e2e: hidden in the tray, a due task ran and its log line was there when the window came back"
