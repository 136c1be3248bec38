#!/usr/bin/env bash
# A new user's first task, from the keyboard: Archive > Basic, a copy of a file, Schedule,
# Apply on the defaults (now, every 1 Day). It runs at once; it is still there after a restart.
program=$1 tool=$2 screens=$3
source "$(dirname "$0")/lib.sh"
mkdir -p "$screens"
echo "holiday photos" >"$work/photo.txt"

# The task starts in the minute the schedule dialog opens: keep clear of a minute's end.
while [ "$(date +%S)" -ge 45 ]; do sleep 1; done

start_program "$program"
xdotool windowfocus --sync "$window" key alt+r Return          # Archive > Basic
await_window '^Basic Archive$' 600
xdotool type --delay 5 "Copy photos"
xdotool key Tab; xdotool type --delay 5 "$work/photo.txt"      # source
xdotool key Tab Tab; xdotool type --delay 5 "$work/copy.txt"   # target
xdotool key Tab Tab Tab Tab Return                              # Schedule
await_window '^Schedule$' 600
sleep 0.3
xdotool key Tab Return                                          # Apply
for _ in $(seq 50); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
sleep 0.5
import -window root "$screens/task-created.png"
close_program

[ "$(cat "$work/copy.txt" 2>/dev/null)" = "holiday photos" ] || fail "the copy was not made"
grep -q "Ran Basic Archive Task 'Copy photos' : Error Message: No Error Detected" <<<"$("$tool" dump "$store")" \
  || fail "no run line"

start_program "$program"
close_program
listing=$("$tool" list "$store")
grep -q '^Copy photos  *Basic Archive  *On Schedule' <<<"$listing" || fail "task lost: $listing"
echo "e2e: a copy task made from the menus ran at once, was logged, and survived a restart"
