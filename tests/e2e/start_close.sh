#!/usr/bin/env bash
# Starts Vantrell on an empty Programs directory, looks at the window, closes it with Escape and
# checks the store it saved; then starts it again and ends it with SIGTERM while a box is open,
# as a logout or shutdown would, and a third time ends the X server under it; each close saves.
program=$1 tool=$2 screens=$3
source "$(dirname "$0")/lib.sh"
mkdir -p "$screens"

start_program "$program"
import -window root "$screens/main-window.png"
close_program

"$tool" check "$store"
dump=$("$tool" dump "$store")
grep -q ' Vantrell Started"' <<<"$dump" || fail "no start line: $dump"
grep -q ' Vantrell Shut Down"' <<<"$dump" || fail "no shut-down line: $dump"

start_program "$program"
xdotool windowfocus --sync "$window" key alt+l
await_window '^Clear Log\?$' 600
kill -TERM "$app"
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$app" || status=$?
app=
[ "$status" = 0 ] || fail "ended by SIGTERM with status $status"
dump=$("$tool" dump "$store")
for line in ' Vantrell Started"' ' Vantrell Shut Down"'; do
  count=$(grep -c "$line" <<<"$dump" || true)
  [ "$count" = 2 ] || fail "$count lines with$line after SIGTERM, not 2: $dump"
done

# The display goes first (a logout can end the X server before the programs on it).
start_program "$program"
kill "$xvfb"
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the program outlived its display"
app=
dump=$("$tool" dump "$store")
count=$(grep -c ' Vantrell Shut Down"' <<<"$dump" || true)
[ "$count" = 3 ] || fail "$count shut-down lines after the display went, not 3: $dump"
echo "e2e: window shown, closed with Escape, by SIGTERM and by the display going; each close saved"
