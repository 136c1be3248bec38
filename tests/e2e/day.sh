#!/usr/bin/env bash
# A user's day, through the menus and dialogs of the real program. Each group in day/ makes its
# tasks from the menus (with the loopback servers it needs), and they run in their minute. Then
# both lists are exported, a program task is deleted and a copy task edited, Stop all and Resume
# all are pressed, and the program is closed and started again. Last the store, the exports,
# runs.log, the servers' received files and the files the tasks made are checked. A failing step
# leaves a screenshot of every step so far in the screens directory.
# VANTRELL_E2E_DAY may name the groups to run (the file group is always run first).
program=$1 tool=$2 screens=$3 peer=${4:-}
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/day/common.sh"
mkdir -p "$screens" "$work/out" "$work/bin" "$work/shots"
finish() {
  status=$?
  if [ "$status" -ne 0 ]; then
    step failed
    rm -rf "$screens/day" && mkdir -p "$screens/day" && cp "$work"/shots/*.png "$screens/day/" 2>/dev/null || true
    echo "screenshots of every step: $screens/day"
  fi
  cleanup
}
trap finish EXIT

groups=(files)
for group in ${VANTRELL_E2E_DAY:-internet helpers office ftp}; do
  [ "$group" != files ] && [ -f "$here/day/$group.sh" ] && groups+=("$group")
done
for group in "${groups[@]}"; do source "$here/day/$group.sh"; done
for group in "${groups[@]}"; do "${group}_setup"; done

start_program "$program"
step started
for group in "${groups[@]}"; do "${group}_make"; done

# Each ran in its minute.
all_ran() { for group in "${groups[@]}"; do "${group}_ran" || return 1; done; }
for _ in $(seq 900); do all_ran && break; sleep 0.1; done
step ran
for group in "${groups[@]}"; do "${group}_ran" || fail "the $group tasks did not all run"; done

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
# row TITLE: the task's place in the list as shown, counted from 0, as the export wrote them.
row() {
  local n; n=$(title_rows "$1" <"$HOME/Tasklist.txt" | head -n 1)
  [ -n "$n" ] || fail "no row for $1"
  echo $((n - 1))
}
# select_row N: clicks the list's first row (40 by 17 dialog units into the list), then goes
# down N rows from the keyboard, so rows below the fold are reached too.
select_row() {
  press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_TASK_LIST 40 17
  sleep 0.2
  xdotool key Home
  for _ in $(seq "$1"); do xdotool key Down; done
  sleep 0.3
}
copy_row=$(row "Copy the notes")
stamp_row=$(row "Stamp the time")
# Once the program task is gone, the rows below it move up.
[ "$stamp_row" -lt "$copy_row" ] && copy_row=$((copy_row - 1))

# Delete the program task: Delete asks first, and No is the default, so Enter keeps the task.
select_row "$stamp_row"
press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_DELETE
sleep 0.5
[ "$(find_windows '^Vantrell$' | wc -l)" -ge 2 ] || fail "Delete did not ask"
step delete-question
xdotool key alt+y
sleep 0.5
step deleted

# Edit the copy: a new title and target, Schedule; the schedule dialog shows its own next run,
# tomorrow: moved to now and applied, it runs again at once, into the new target.
select_row "$copy_row"
press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_EDIT
await_window '^Basic Archive$'
sleep 0.3
xdotool key ctrl+a; xdotool type --delay 5 "Copy notes daily"
xdotool key Tab Tab Tab ctrl+a; xdotool type --delay 5 "$work/out/notes-daily.txt"   # target
step edit
open_schedule xdotool key Tab Tab Tab Tab Return                # Schedule
schedule_from_now edit
sleep 0.5
# A start that has passed may be told in a message box: acknowledge it.
if find_windows '^Vantrell$' | grep -qv "^$window\$"; then xdotool key Return; sleep 0.3; fi
step edited
for _ in $(seq 900); do [ -f "$work/out/notes-daily.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/out/notes-daily.txt" 2>/dev/null)" = "the notes" ] || fail "the edited copy did not run into its new target"

# Stop all (kept over a restart) and Resume all, from their buttons (bottom right of the window).
press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_STOP_ALL
sleep 0.5
step stopped
close_program
grep -q '"suspendAll": "Yes"' <<<"$("$tool" dump "$store")" || fail "Stop all did not suspend scheduling"
start_program "$program"
press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_RESUME_ALL
sleep 0.5
step resumed
close_program

# Started again, everything is still there.
start_program "$program"
step restarted
close_program

listing=$("$tool" list "$store")
dump=$("$tool" dump "$store")
for i in "${!made_titles[@]}"; do
  title=${made_titles[$i]} kind=${made_kinds[$i]}
  [ -n "$(title_rows "$title" <"$HOME/Tasklist.txt")" ] || fail "not in the exported task list: $title"
  grep -q "Ran $kind Task '$title' : " "$HOME/ActList.txt" || fail "not in the exported log: $title"
  # Each is due once a day: a second run in the day is a doubled run.
  [ "$(grep -c "Ran $kind Task '$title' : " <<<"$dump")" -eq 1 ] || fail "not one run of $title: $(grep "Task '$title' :" <<<"$dump")"
  case $title in
    "Stamp the time") [ -z "$(title_rows "$title" <<<"$listing")" ] || fail "the deleted task is back: $listing" ;;
    "Copy the notes") [ -z "$(title_rows "$title" <<<"$listing")" ] || fail "the edit made a second task: $listing" ;;
    *) [ -n "$(title_rows "$title" <<<"$listing")" ] || fail "task lost over the restart: $title" ;;
  esac
done
grep -q "^Copy notes daily  *Basic Archive  *On Schedule" <<<"$listing" || fail "copy task: $listing"
grep -q "Ran Basic Archive Task 'Copy notes daily' : Error Message: No Error Detected" <<<"$dump" || fail "no run line for the edited copy"
grep -q '"suspendAll": "No"' <<<"$dump" || fail "scheduling stayed suspended"
# The day started the program on its store three times: first, again for Resume all after Stop
# all, and the restart.
[ "$(grep -c ' Vantrell Started' <<<"$dump")" -eq 3 ] || fail "not three starts in the log: $(grep ' Vantrell Started' <<<"$dump")"
for group in "${groups[@]}"; do "${group}_check"; done
echo "e2e: a day from the menus: ${#made_titles[@]} tasks of the groups ${groups[*]} made, run, edited and deleted, stopped and resumed, exported and kept over a restart"
