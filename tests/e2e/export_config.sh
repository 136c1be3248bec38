#!/usr/bin/env bash
# From the keyboard: Options > Save Task List and Save Activity Log at their default paths in the
# home directory, compared byte for byte; Configure > Computer with 4 and Apply, kept over a
# restart.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
mkdir -p "$screens"
python3 "$here/hand_store.py" "$store" 1 \
  --task "Mails|Basic Archive|On Schedule|Fri Jan 03 09:00:00 2098|NotSet|1|Day|No Exceptions|0|$work/a|$work/b|0" \
  --task "Backup of the photo album|Adv Archive|Suspended|Sun Jun 15 17:45:00 2098|Mon Dec 30 08:15:00 2097|2|Hour|Skip Weekends|1|$work/a|$work/c|0" \
  --log "Sun, 03/21/1999, 11:59 PM :  Vantrell Shut Down" \
  --log "Mon, 03/22/1999, 08:00 AM : Ran Alarms Task 'Wake up' : Error Message: None"

# save_list KEYS FILE: opens the export from the Options menu, Tab to Save, Enter, and answers
# the confirmation.
save_list() {
  xdotool windowfocus --sync "$window" key $1
  await_window '^Save Dialog$' 600
  sleep 0.3
  xdotool key Tab Return
  for _ in $(seq 100); do [ -f "$2" ] && break; sleep 0.1; done
  [ -f "$2" ] || fail "no file $2"
  sleep 0.5
  import -window root "$screens/export-confirmed.png"
  xdotool key Return
  sleep 0.5
}

start_program "$program"
save_list "alt+o Down Return" "$HOME/Tasklist.txt"    # Options > Save Task List
save_list "alt+o Return" "$HOME/ActList.txt"          # Options > Save Activity Log
cmp "$HOME/Tasklist.txt" "$here/fixtures/tasklist.txt" || fail "task list differs"
head -c "$(stat -c %s "$here/fixtures/actlist-saved-lines.txt")" "$HOME/ActList.txt" \
  | cmp - "$here/fixtures/actlist-saved-lines.txt" || fail "activity log differs"
[ "$(wc -l <"$HOME/ActList.txt")" = 3 ] || fail "activity log: not three lines"
tail -n 1 "$HOME/ActList.txt" | grep -qE $'^[A-Z][a-z]{2}, [0-9]{2}/[0-9]{2}/[0-9]{4}, [0-9]{2}:[0-9]{2} [AP]M :  Vantrell Started\r$' \
  || fail "no start line: $(cat -A "$HOME/ActList.txt")"

# Configure > Computer: the focus starts on Cancel; Tab to the delay, 4, Tab Tab to Apply.
xdotool windowfocus --sync "$window" key alt+c Return
await_window '^Computer Configuration$' 600
sleep 0.3
xdotool key Tab ctrl+a; xdotool type --delay 5 "4"
xdotool key Tab Tab Return
sleep 0.5
close_program
delay() { "$tool" dump "$store" | sed -n 's/^  "wakeDelay": "\(.*\)"$/\1/p'; }
[ "$(delay)" = 4 ] || fail "wake delay not saved: $(delay)"

start_program "$program"
xdotool windowfocus --sync "$window" key alt+c Return
await_window '^Computer Configuration$' 600
sleep 0.3
import -window root "$screens/computer-configuration.png"
xdotool key Escape
sleep 0.3
close_program
[ "$(delay)" = 4 ] || fail "wake delay lost over a restart: $(delay)"
echo "e2e: both exports match byte for byte; a wake delay of 4 survives a restart"
