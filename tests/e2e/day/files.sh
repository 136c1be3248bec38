# The file and program kinds: a copy (Archive > Basic) and a program that stamps the time
# (Programs > Run programs or open files). The day edits the copy and deletes the program task.
# Then a dated copy (Archive > Advanced) into a subdirectory of the month.

files_setup() {
  echo "the notes" >"$work/notes.txt"
  printf '#!/bin/sh\ndate >>"%s"\n' "$work/out/stamps.txt" >"$work/bin/stamp.sh"
  chmod +x "$work/bin/stamp.sh"
  printf 'day,amount\r\n1,\xe2\x82\xac5\r\n\x00\xff' >"$work/ledger.csv"
  mkdir -p "$work/out/dated"
}

files_make() {
  open_menu "alt+r Return" '^Basic Archive$'                     # Archive > Basic
  xdotool type --delay 5 "Copy the notes"
  xdotool key Tab; xdotool type --delay 5 "$work/notes.txt"       # source
  xdotool key Tab Tab; xdotool type --delay 5 "$work/out/notes-copy.txt"   # target
  step basic-archive
  open_schedule xdotool key Tab Tab Tab Tab Return                # Schedule
  schedule_now copy
  made "Copy the notes" "Basic Archive"

  open_menu "alt+p Return" '^Programs or Files$'                 # Programs > Run programs
  xdotool type --delay 5 "Stamp the time"
  xdotool key Tab; xdotool type --delay 5 "$work/bin/stamp.sh"
  step program
  open_schedule press '^Programs or Files$' IDD_PROGRAM IDC_PROGRAM_SCHEDULE
  schedule_now program
  made "Stamp the time" "Executable"

  open_menu "alt+r Down Return" '^Advanced Archive$'                       # Archive > Advanced
  focus_dialog '^Advanced Archive$'
  xdotool type --delay 5 "Archive the ledger"
  xdotool key Tab; xdotool type --delay 5 "$work/ledger.csv"      # source
  press '^Advanced Archive$' IDD_ADV_ARCHIVE IDC_ARCHIVE_COPY        # enables the target
  press '^Advanced Archive$' IDD_ADV_ARCHIVE IDC_ARCHIVE_TARGET
  xdotool type --delay 5 "$work/out/dated"
  press '^Advanced Archive$' IDD_ADV_ARCHIVE IDC_ARCHIVE_NAME_DATE    # named after the day
  press '^Advanced Archive$' IDD_ADV_ARCHIVE IDC_ARCHIVE_SUBDIR       # in a folder of the month
  step advanced-archive
  open_schedule press '^Advanced Archive$' IDD_ADV_ARCHIVE IDC_ARCHIVE_SCHEDULE
  schedule_now dated
  made "Archive the ledger" "Adv Archive"
}

files_ran() {
  [ -f "$work/out/notes-copy.txt" ] && [ -f "$work/out/stamps.txt" ] &&
    compgen -G "$work/out/dated/*/*.csv" >/dev/null
}

files_check() {
  [ "$(cat "$work/out/notes-copy.txt")" = "the notes" ] || fail "the copy task copied something else"
  grep -q "Ran Basic Archive Task 'Copy the notes' : Error Message: No Error Detected" <<<"$dump" || fail "no run line for the copy"
  grep -q "Ran Executable Task 'Stamp the time' : Error Message: None" <<<"$dump" || fail "no run line for the program"

  # The dated names come from the day of the run: MonDD-YY in the subdirectory MonYY.
  local line day
  line=$(grep -o "\"[^\"]* : Ran Adv Archive Task 'Archive the ledger' : Error Message: [^\"]*\"" <<<"$dump" | head -n 1)
  [ -n "$line" ] || fail "no run line for the dated copy"
  grep -q ": No Error Detected\"$" <<<"$line" || fail "the dated copy failed: $line"
  day=$(sed 's/^"[A-Za-z]*, \([0-9/]*\),.*/\1/' <<<"$line")
  local dated; dated="$work/out/dated/$(LC_ALL=C date -d "$day" +%b%y)/$(LC_ALL=C date -d "$day" +%b%d-%y).csv"
  cmp -s "$dated" "$work/ledger.csv" || fail "no dated copy $(basename "$dated"): $(cd "$work/out/dated" && find .)"
  [ "$(find "$work/out/dated" -type f | wc -l)" -eq 1 ] || fail "more than the dated copy: $(cd "$work/out/dated" && find .)"
  ! grep -q " Adv Archive Task '" "$programs/runs.log" 2>/dev/null || fail "the dated copy left a failure in runs.log"
}
