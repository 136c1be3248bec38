# The file and program kinds: a copy (Archive > Basic) and a program that stamps the time
# (Programs > Run programs or open files). The day edits the copy and deletes the program task.

files_setup() {
  echo "the notes" >"$work/notes.txt"
  printf '#!/bin/sh\ndate >>"%s"\n' "$work/out/stamps.txt" >"$work/bin/stamp.sh"
  chmod +x "$work/bin/stamp.sh"
}

files_make() {
  clear_of_minute_end
  open_menu "alt+r Return" '^Basic Archive$'                     # Archive > Basic
  xdotool type --delay 5 "Copy the notes"
  xdotool key Tab; xdotool type --delay 5 "$work/notes.txt"       # source
  xdotool key Tab Tab; xdotool type --delay 5 "$work/out/notes-copy.txt"   # target
  step basic-archive
  xdotool key Tab Tab Tab Tab Return                              # Schedule
  schedule_now copy
  made "Copy the notes" "Basic Archive"

  clear_of_minute_end
  open_menu "alt+p Return" '^Programs or Files$'                 # Programs > Run programs
  xdotool type --delay 5 "Stamp the time"
  xdotool key Tab; xdotool type --delay 5 "$work/bin/stamp.sh"
  step program
  press '^Programs or Files$' 32 101 287 158                      # Schedule
  schedule_now program
  made "Stamp the time" "Executable"
}

files_ran() { [ -f "$work/out/notes-copy.txt" ] && [ -f "$work/out/stamps.txt" ]; }

files_check() {
  [ "$(cat "$work/out/notes-copy.txt")" = "the notes" ] || fail "the copy task copied something else"
  grep -q "Ran Basic Archive Task 'Copy the notes' : Error Message: No Error Detected" <<<"$dump" || fail "no run line for the copy"
  grep -q "Ran Executable Task 'Stamp the time' : Error Message: None" <<<"$dump" || fail "no run line for the program"
}
