#!/usr/bin/env bash
# A user's day, through the menus and dialogs of the real program: a copy task (Archive > Basic),
# a program task (Programs > Run programs or open files) and a web download from a loopback HTTP
# server (Internet > Download web page) are made from the menus and run in their minute; the copy
# is edited, the program task deleted; Stop all and Resume all; both lists exported; closed and started again. Then the store, the exports, the
# server's requests, runs.log and the files the tasks made are checked. A failing step leaves a
# screenshot of every step so far in the screens directory.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens" "$work/home" "$work/site" "$work/out" "$work/bin" "$work/shots"
export HOME="$work/home"
pids=()
step_count=0
# step NAME: a screenshot of the screen after each step; kept only when the day fails.
step() {
  step_count=$((step_count + 1))
  import -window root "$work/shots/$(printf '%02d' "$step_count")-$1.png" 2>/dev/null || true
}
finish() {
  status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    step failed
    rm -rf "$screens/day" && mkdir -p "$screens/day" && cp "$work"/shots/*.png "$screens/day/" 2>/dev/null || true
    echo "screenshots of every step: $screens/day"
  fi
  cleanup
}
trap finish EXIT
trap 'exit 1' TERM INT
fail() {
  echo "FAIL: $1"
  for f in "$programs/runs.log" "$work/requests.log" "$work/app.log"; do echo "--- $(basename "$f")"; cat "$f" 2>/dev/null || true; done
  "$tool" dump "$store" 2>/dev/null | grep -E "Ran|Vantrell" | tail -8 || true
  exit 1
}

# The loopback HTTP server of the internet tests.
printf '<html><body>the day page</body></html>\n' >"$work/site/page.html"
"$python" "$here/../internet/servers.py" http "$work/http.port" "$work/site" "$work/requests.log" 2>"$work/http.log" &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/http.port" ] && break; sleep 0.1; done
[ -s "$work/http.port" ] || fail "the HTTP server did not start"
http=$(cat "$work/http.port")

echo "the notes" >"$work/notes.txt"
printf '#!/bin/sh\ndate >>"%s"\n' "$work/out/stamps.txt" >"$work/bin/stamp.sh"
chmod +x "$work/bin/stamp.sh"

# await_window NAME: waits up to 20 s for a visible window of that name.
await_window() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return
    sleep 0.1
  done
  fail "no window $1"
}
# press NAME X Y W H: clicks the middle of a button of the visible window NAME whose template is
# W x H dialog units and puts the button's middle at X, Y (the dialogs open at their template size).
press() {
  await_window "$1"
  local id; id=$(xdotool search --onlyvisible --name "$1" | head -n 1)
  local geometry; geometry=$(xdotool getwindowgeometry --shell "$id")
  local width height
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  xdotool mousemove --window "$id" $(($2 * width / $4)) $(($3 * height / $5)) click 1
}
# schedule_now: in the schedule dialog, Apply on its defaults (from now, every 1 day).
schedule_now() {
  await_window '^Schedule$'
  sleep 0.3
  step "schedule-$1"
  xdotool key Tab Return
  sleep 0.5
}
# A task starts in the minute its schedule dialog opens: keep clear of a minute's end.
clear_of_minute_end() { while [ "$(date +%S)" -ge 45 ]; do sleep 1; done; }

start_program "$program"
step started

clear_of_minute_end
xdotool windowfocus --sync "$window" key alt+r Return          # Archive > Basic
await_window '^Basic Archive$'
xdotool type --delay 5 "Copy the notes"
xdotool key Tab; xdotool type --delay 5 "$work/notes.txt"       # source
xdotool key Tab Tab; xdotool type --delay 5 "$work/out/notes-copy.txt"   # target
step basic-archive
xdotool key Tab Tab Tab Tab Return                              # Schedule
schedule_now copy

clear_of_minute_end
xdotool windowfocus --sync "$window" key alt+p Return          # Programs > Run programs
await_window '^Programs or Files$'
sleep 0.3
xdotool type --delay 5 "Stamp the time"
xdotool key Tab; xdotool type --delay 5 "$work/bin/stamp.sh"
step program
press '^Programs or Files$' 32 101 287 158                      # Schedule
schedule_now program

clear_of_minute_end
xdotool windowfocus --sync "$window" key alt+i Down Return     # Internet > Download web page (after Ftp Files)
await_window '^Web Page Download$'
sleep 0.3
xdotool type --delay 5 "Fetch the page"
xdotool key Tab; xdotool type --delay 5 "http://127.0.0.1:$http/page.html"
xdotool key Tab; xdotool type --delay 5 "~/page.html"
step download
press '^Web Page Download$' 32 165 315 180                      # Schedule
schedule_now download

# Each ran in its minute.
for _ in $(seq 300); do
  [ -f "$work/out/notes-copy.txt" ] && [ -f "$work/out/stamps.txt" ] && [ -f "$HOME/page.html" ] && break
  sleep 0.1
done
step ran
[ "$(cat "$work/out/notes-copy.txt" 2>/dev/null)" = "the notes" ] || fail "the copy task did not run"
[ -s "$work/out/stamps.txt" ] || fail "the program task did not run"
cmp -s "$HOME/page.html" "$work/site/page.html" || fail "the page was not downloaded"
grep -q '^127.0.0.1 GET /page.html HTTP' "$work/requests.log" || fail "the server saw no request"

# Both lists, at their default places.
save_list() {
  xdotool windowfocus --sync "$window" key $1
  await_window '^Save Dialog$'
  sleep 0.3
  xdotool key Tab Return
  for _ in $(seq 100); do [ -f "$2" ] && break; sleep 0.1; done
  [ -f "$2" ] || fail "no file $2"
  sleep 0.5
  step "saved-$(basename "$2")"
  xdotool key Return
  sleep 0.5
}
save_list "alt+o Down Return" "$HOME/Tasklist.txt"
save_list "alt+o Return" "$HOME/ActList.txt"
# The list's rows in the order shown, as the export wrote them; row_y TITLE: where that row is,
# in dialog units of the window's template (rows 7.5 units apart from 182).
row_y() {
  local n; n=$(grep -n "^$1  " "$HOME/Tasklist.txt" | head -n 1 | cut -d: -f1)
  [ -n "$n" ] || fail "no row for $1"
  echo $(( 182 + (n - 1) * 15 / 2 ))
}
copy_y=$(row_y "Copy the notes")
stamp_y=$(row_y "Stamp the time")
# Once the program task is gone, the rows below it move up.
[ "$stamp_y" -lt "$copy_y" ] && copy_y=$(( copy_y - 15 / 2 ))

# Delete the program task.
press '^Vantrell$' 40 "$stamp_y" 283 253
sleep 0.3
press '^Vantrell$' 16 244 283 253                                # Delete
sleep 0.5
step deleted

# Edit the copy: a new title, Schedule, Apply.
press '^Vantrell$' 40 "$copy_y" 283 253
sleep 0.3
press '^Vantrell$' 134 244 283 253                               # Edit
await_window '^Basic Archive$'
sleep 0.3
xdotool key ctrl+a; xdotool type --delay 5 "Copy notes daily"
step edit
xdotool key Tab Tab Tab Tab Tab Tab Tab Return                  # Schedule
schedule_now edit
sleep 0.5
# A start that has passed may be told in a message box: acknowledge it.
if xdotool search --onlyvisible --name '^Vantrell$' | grep -qv "^$window\$"; then xdotool key Return; sleep 0.3; fi
step edited

# Stop all (kept over a restart) and Resume all, from their buttons (bottom right of the window).
press '^Vantrell$' 263 244 283 253                               # Stop all
sleep 0.5
step stopped
close_program
grep -q '"suspendAll": "Yes"' <<<"$("$tool" dump "$store")" || fail "Stop all did not suspend scheduling"
start_program "$program"
press '^Vantrell$' 218 244 283 253                               # Resume all
sleep 0.5
step resumed

close_program

# Started again, everything is still there.
start_program "$program"
step restarted
close_program

listing=$("$tool" list "$store")
for title in "Copy notes daily" "Fetch the page"; do
  grep -q "^$title " <<<"$listing" || fail "task lost over the restart: $title"
done
for title in "Copy the notes" "Stamp the time" "Fetch the page"; do
  grep -q "^$title " "$HOME/Tasklist.txt" || fail "not in the exported task list: $title"
done
! grep -q "^Stamp the time " <<<"$listing" || fail "the deleted task is back: $listing"
! grep -q "^Copy the notes  " <<<"$listing" || fail "the edit made a second task: $listing"
grep -q "^Copy notes daily  *Basic Archive  *On Schedule" <<<"$listing" || fail "copy task: $listing"
dump=$("$tool" dump "$store")
grep -q "Ran Basic Archive Task 'Copy the notes' : Error Message: No Error Detected" <<<"$dump" || fail "no run line for the copy"
grep -q "Ran Executable Task 'Stamp the time' : Error Message: None" <<<"$dump" || fail "no run line for the program"
grep -q "Ran WWW Task 'Fetch the page' : Error Message: None" <<<"$dump" || fail "no run line for the download"
grep -q '"suspendAll": "No"' <<<"$dump" || fail "scheduling stayed suspended"
for line in "Ran Basic Archive Task 'Copy the notes'" "Ran Executable Task 'Stamp the time'" "Ran WWW Task 'Fetch the page'"; do
  grep -q "$line" "$HOME/ActList.txt" || fail "not in the exported log: $line"
done
grep -q " www: " "$programs/runs.log" || fail "the download is not in runs.log"
[ "$(grep -c ' Vantrell Started' <<<"$dump")" -ge 2 ] || fail "the restart is not in the log"
echo "e2e: a day from the menus: three kinds made, run, stopped and resumed, exported and kept over a restart"
