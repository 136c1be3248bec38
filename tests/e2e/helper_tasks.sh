#!/usr/bin/env bash
# Stored program, reminder and alarm tasks due at start-up, run by the real window through
# vantrell-helper: a script gets exactly its arguments (through the helper, and started directly
# as an "exe"), ProgramData.txt holds the path, the command line and the base directory with
# CR LF between them, a "Vantrell Reminder" window shows the message and closes on Enter, and the
# alarm's sound lasts 15 s. Each run logs "None". Then, with a runtime that may not be run, a
# due reminder logs the reason instead.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens" "$work/bin"
base="$work/Vantrell"
runs="$programs/runs.log"

# A script that writes its arguments as [a][b]... into the file it is named after.
record_script() {
  printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]" "$a"; done >"%s.part"\nmv "%s.part" "%s"\n' \
    "$2" "$2" "$2" >"$1"
  chmod +x "$1"
}
record_script "$work/bin/record.sh" "$work/helper-args.txt"
record_script "$work/bin/tool.exe" "$work/direct-args.txt"
export VANTRELL_ALARM_WAV="$work/alarm.wav"

# Due in the minute the program starts: keep clear of a minute's end.
due_now() {
  while [ "$(date +%S)" -ge 40 ]; do sleep 1; done
  due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
}
task() { printf '%s|%s|On Schedule|%s|NotSet|1|Day|No Exceptions|%s' "$1" "$2" "$due" "$3"; }
cmdline='one "two words" a\"b'
due_now
"$python" "$here/hand_store.py" "$store" 0 \
  --task "$(task "Record through helper" Executable "$work/bin/record.sh|$cmdline|true")" \
  --task "$(task "Record directly" Executable "$work/bin/tool.exe|$cmdline|true")" \
  --task "$(task "Call Bob" Message "Call \"Bob\""$'\n'"about the report")" \
  --task "$(task "Drip alarm" Alarms "2|0")"

start_program "$program"
reminder=$(window_id '^Vantrell Reminder$' 600) ||
  fail "no reminder window"
for _ in $(seq 300); do
  [ -f "$work/helper-args.txt" ] && [ -f "$work/direct-args.txt" ] && [ -f "$work/alarm.wav" ] && break
  sleep 0.1
done
sleep 0.5
# Without a window manager nothing keeps a window on top; raise it for the picture.
xdotool windowraise "$reminder"
sleep 0.3
import -window root "$screens/helper-tasks-ran.png"
xdotool windowactivate --sync "$reminder" key Return 2>/dev/null || xdotool windowfocus --sync "$reminder" key Return
for _ in $(seq 100); do grep -q ' Message Task.*: closed$' "$runs" 2>/dev/null && break; sleep 0.1; done
grep -q ' Message Task.*: closed$' "$runs" || fail "the reminder did not close on Enter"
close_program

[ "$(cat "$work/helper-args.txt" 2>/dev/null)" = '[one][two words][a"b]' ] ||
  fail "the helper's program got: $(cat "$work/helper-args.txt" 2>/dev/null)"
[ "$(cat "$work/direct-args.txt" 2>/dev/null)" = '[one][two words][a"b]' ] ||
  fail "the direct program got: $(cat "$work/direct-args.txt" 2>/dev/null)"
printf '%s\r\n%s\r\n%s' "$work/bin/record.sh" "$cmdline" "$base" >"$work/expected-params"
cmp -s "$programs/ProgramData.txt" "$work/expected-params" || fail "ProgramData.txt: $(od -c "$programs/ProgramData.txt")"
seconds=$("$python" -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())' "$work/alarm.wav") ||
  fail "no alarm sound"
[ "$seconds" = "15.0" ] || fail "the alarm lasts $seconds s"
grep -q ' Alarms Task.*: sound 2 for 15 s written to ' "$runs" || fail "the alarm is not in runs.log"
grep -q ' Executable Task.*: started .*/record.sh$' "$runs" || fail "the helper's program start is not in runs.log"
! grep -q 'about the report' "$runs" || fail "the message is in runs.log"

dump=$("$tool" dump "$store")
for title in "Record through helper" "Record directly" "Call Bob" "Drip alarm"; do
  grep -q "Ran [A-Za-z]* Task '$title' : Error Message: None" <<<"$dump" || fail "no None run line for $title"
done
# Every helper reported success: no failure line.
! grep -q "' failed: " <<<"$dump" || fail "a helper run that went well is logged as failed: $dump"

# A runtime at B/jre/bin/jrew that may not be run: the run says why.
mkdir -p "$base/jre/bin"
echo "not a program" >"$base/jre/bin/jrew"
due_now
"$python" "$here/hand_store.py" "$store" 0 --task "$(task "Unstartable" Message "hello")"
start_program "$program"
for _ in $(seq 300); do grep -qF " Message Task 'Unstartable': Error = $base/jre/bin/jrew: Permission denied" "$runs" && break; sleep 0.1; done
close_program
"$tool" dump "$store" | grep -qF "Ran Message Task 'Unstartable' : Error Message: Error = $base/jre/bin/jrew: Permission denied" ||
  fail "the failed start is not in the activity log"
echo "e2e: the stored program, reminder and alarm tasks did their jobs and logged None; a runtime that cannot start is reported"
