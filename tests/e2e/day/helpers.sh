# The utility kinds: an alarm (Utilities > Alarms) with a sound and a duration other than the
# first ones, written to a file instead of played, and a reminder (Utilities > Reminders) of two
# lines with quotes, whose window is read back through the text selection and closed on Enter.

helpers_setup() {
  export VANTRELL_ALARM_WAV="$work/alarm.wav"
}

helpers_make() {
  open_menu "alt+u Return" '^Alarms$'                            # Utilities > Alarms
  focus_dialog '^Alarms$'
  press '^Alarms$' IDD_ALARM IDC_ALARM_DRIP
  press '^Alarms$' IDD_ALARM IDC_ALARM_30_SECONDS
  press '^Alarms$' IDD_ALARM IDC_UTILITY_TITLE
  xdotool type --delay 5 "Drip alarm"
  step alarm
  open_schedule press '^Alarms$' IDD_ALARM IDC_UTILITY_SCHEDULE
  schedule_now alarm
  made "Drip alarm" "Alarms"

  open_menu "alt+u Down Return" '^Reminder Message$'             # Utilities > Reminders
  focus_dialog '^Reminder Message$'
  xdotool type --delay 5 "Call Bob"
  xdotool key Tab; xdotool type --delay 5 'Call "Bob"'
  xdotool key ctrl+Return; xdotool type --delay 5 "about the report"   # a second line
  step reminder
  open_schedule press '^Reminder Message$' IDD_REMINDER IDC_UTILITY_SCHEDULE
  schedule_now reminder
  made "Call Bob" "Message"

  # It shows at the next check and would take the keyboard from the next dialog: read it and
  # close it here. The text is selected with the mouse and read back from the X selection.
  local reminder
  reminder=$(window_id '^Vantrell Reminder$' 900) || exit 1
  sleep 1
  xdotool windowraise "$reminder"
  step reminder-shown
  local geometry width height
  geometry=$(xdotool getwindowgeometry --shell "$reminder")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  xdotool mousemove --window "$reminder" 14 14 mousedown 1 \
    mousemove --window "$reminder" $((width / 2)) $((height / 2)) \
    mousemove --window "$reminder" $((width - 14)) $((height - 4)) mouseup 1
  sleep 0.5
  xclip -o -selection primary >"$work/reminder-shown.txt" 2>/dev/null || true
  xdotool windowfocus --sync "$reminder" key Return
  for _ in $(seq 200); do grep -q ' Message Task.*: closed$' "$programs/runs.log" 2>/dev/null && break; sleep 0.1; done
  grep -q ' Message Task.*: closed$' "$programs/runs.log" || fail "the reminder did not close on Enter"
  step reminder-closed
}

helpers_ran() { [ -f "$VANTRELL_ALARM_WAV" ] && grep -q ' Message Task.*: closed$' "$programs/runs.log" 2>/dev/null; }

helpers_check() {
  [ "$(cat "$work/reminder-shown.txt")" = 'Call "Bob"'$'\n''about the report' ] ||
    fail "the reminder window showed: $(cat "$work/reminder-shown.txt")"
  local seconds
  seconds=$("$python" -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())' "$VANTRELL_ALARM_WAV") ||
    fail "the alarm wrote no sound"
  [ "$seconds" = "30.0" ] || fail "the alarm lasts $seconds s"
  grep -q " Alarms Task.*: sound 2 for 30 s written to $VANTRELL_ALARM_WAV\$" "$programs/runs.log" || fail "the alarm is not in runs.log"
  grep -q ' Message Task.*: shown$' "$programs/runs.log" || fail "the reminder is not in runs.log"
  ! grep -q 'about the report' "$programs/runs.log" || fail "the reminder's message is in runs.log"
  grep -q "Ran Alarms Task 'Drip alarm' : Error Message: None" <<<"$dump" || fail "no run line for the alarm"
  grep -q "Ran Message Task 'Call Bob' : Error Message: None" <<<"$dump" || fail "no run line for the reminder"
}
