# Steps the day's groups share: screenshots of each step, opening a task dialog from the menu,
# the schedule dialog's Apply; and the state they share, declared here.
#
# Set by day.sh before this is sourced: program, tool, screens, peer (its arguments) and here
# (its folder); by lib.sh: work, programs, store, HOME, window (the main window) and pids (the
# servers a group starts, stopped at the end). After the restart day.sh sets dump and listing
# (`vantrell-tool dump` and `list` of the store) for the groups' checks.
python=/usr/bin/python3
dump= listing=
# made TITLE KIND (below) fills these.
made_titles=() made_kinds=()
step_count=0
# step NAME: a screenshot of the screen after each step; kept only when the day fails.
step() {
  step_count=$((step_count + 1))
  import -window root "$work/shots/$(printf '%02d' "$step_count")-$1.png" 2>/dev/null || true
}
# open_menu KEYS NAME: with the main window focused, types KEYS (a menu path) and waits for the
# task dialog NAME.
open_menu() {
  xdotool windowfocus --sync "$window" key $1
  await_window "$2"
  sleep 0.3
}
# schedule_now WHAT: in the schedule dialog, Apply on its defaults (from now, every 1 day).
schedule_now() {
  await_window '^Schedule$'
  sleep 0.3
  step "schedule-$1"
  xdotool key Tab Return
  sleep 0.5
}
# schedule_from_now WHAT: in the schedule dialog, sets the start to the current minute and
# applies. An edit opens on the task's own schedule, whose next run may lie ahead.
schedule_from_now() {
  await_window '^Schedule$'
  sleep 0.3
  local month day year hour minute am_pm=IDC_SCHED_START_AM
  read -r month day year hour minute <<<"$(date '+%-m %-d %Y %-H %-M')"
  [ "$hour" -ge 12 ] && am_pm=IDC_SCHED_START_PM
  [ "$hour" -gt 12 ] && hour=$((hour - 12))
  # start_field CONTROL TEXT: a field of the start row, its text replaced.
  start_field() { press '^Schedule$' IDD_SCHEDULE "$1"; xdotool key ctrl+a; xdotool type --delay 5 "$2"; }
  start_field IDC_SCHED_START_DAY "$day"
  xdotool key shift+Tab Home                                     # the month list, on Jan
  for _ in $(seq $((month - 1))); do xdotool key Down; done
  start_field IDC_SCHED_START_YEAR "$year"
  start_field IDC_SCHED_START_HOUR "$hour"
  start_field IDC_SCHED_START_MINUTE "$minute"
  press '^Schedule$' IDD_SCHEDULE "$am_pm"
  step "schedule-$1"
  press '^Schedule$' IDD_SCHEDULE IDC_SCHED_APPLY
  sleep 0.5
}
# A task starts in the minute its schedule dialog opens: keep clear of a minute's end.
clear_of_minute_end() { while [ "$(date +%S)" -ge 45 ]; do sleep 1; done; }
# open_schedule COMMAND...: runs COMMAND, the press of a task dialog's Schedule button, clear of
# a minute's end. The schedule dialog's start is the minute it opens, so an Apply that falls in
# the next minute has a start that passed: no run today, and a box that takes the keyboard. The
# typing before it can take any time on a loaded machine, so the wait comes right before.
open_schedule() { clear_of_minute_end; "$@"; }

# await_file FILE [TENTHS]: waits for FILE to exist (20 s unless told).
await_file() { for _ in $(seq "${2:-200}"); do [ -e "$1" ] && return; sleep 0.1; done; fail "no file $1"; }

# made TITLE KIND: notes a task the day made, so that the end checks it is listed in the export,
# kept over the restart and has a run line of its kind.
made() { made_titles+=("$1"); made_kinds+=("$2"); }
# focus_dialog NAME: waits for the dialog and gives it the keyboard.
focus_dialog() {
  await_window "$1"
  sleep 0.3
  query_window "$1" windowfocus --sync '{id}' >/dev/null || exit 1
}

# title_rows TITLE: the numbers of the lines of a task list (an export, or `vantrell-tool list`)
# whose title is TITLE. The title column is 20 wide; a longer title is followed by as many blanks
# as it is longer (so one of exactly 20 runs straight into the kind).
title_rows() {
  awk -v title="$1" '
    index($0, title) == 1 {
      n = length(title); pad = n > 20 ? n - 20 : 20 - n
      rest = substr($0, n + 1)
      if (substr(rest, 1, pad) == sprintf("%*s", pad, "") && substr(rest, pad + 1, 1) != " ") print NR
    }'
}
