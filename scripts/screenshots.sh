#!/usr/bin/env bash
# Remakes the README's pictures from the current build under a private X server: the main window
# with a few tasks, a task dialog (Archive > Basic) and the schedule dialog it leads to.
# Writes docs/main-window.png, docs/task-dialog.png and docs/schedule-dialog.png.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh
program="$repo/$BUILD_DIR/app/Vantrell"
docs="$repo/docs"
mkdir -p "$docs"
# The shared end-to-end steps: an Xvfb display, a fresh Programs directory, start and close.
source "$repo/tests/e2e/lib.sh"

# A few tasks due in the coming days, so nothing runs while the pictures are taken.
at() { LC_ALL=C date -d "$1" '+%a %b %d %H:%M:%S %Y'; }
task() {  # title|type|next|every|unit|except text|params...
  local title=$1 kind=$2 next=$3 every=$4 unit=$5 except=$6; shift 6
  local IFS='|'
  echo "$title|$kind|On Schedule|$next|NotSet|$every|$unit|$except|$*"
}
/usr/bin/python3 "$repo/tests/e2e/hand_store.py" "$store" 1 \
  --task "$(task "Back up my documents" "Adv Archive" "$(at 'tomorrow 18:00')" 1 Day "No Exceptions" 1 "~/Documents" /media/backup)" \
  --task "$(task "Weather page" WWW "$(at 'tomorrow 07:00')" 1 Hour "Except Weekends, " "https://example.org/weather" "~/weather.html")" \
  --task "$(task "Weekly report" Email "$(at 'next monday 09:00')" 1 Week "No Exceptions")" \
  --task "$(task "Stretch break" Message "$(at 'tomorrow 10:30')" 2 Hour "Except Weekends, " "Time to stand up")" \
  --task "$(task "Renew the domain" Alarms "$(at 'next year 01/15 09:00')" 1 Year "No Exceptions" 1 0)"

start_program "$program"
import -window "$window" "$docs/main-window.png"

xdotool windowfocus --sync "$window" key alt+r Return          # Archive > Basic
dialog=$(xdotool search --sync --onlyvisible --name '^Basic Archive$' | head -n 1)
xdotool type --delay 5 "Copy the photos"
xdotool key Tab; xdotool type --delay 5 "~/Pictures/holiday"
xdotool key Tab Tab; xdotool type --delay 5 "/media/backup/holiday"
sleep 0.3
import -window "$dialog" "$docs/task-dialog.png"
xdotool key Tab Tab Tab Tab Return                              # Schedule
schedule=$(xdotool search --sync --onlyvisible --name '^Schedule$' | head -n 1)
sleep 0.3
import -window "$schedule" "$docs/schedule-dialog.png"
xdotool key Escape                                              # nothing is scheduled
sleep 0.3
if xdotool search --onlyvisible --name '^Basic Archive$' >/dev/null 2>&1; then xdotool key Escape; sleep 0.3; fi
close_program
echo "wrote $docs/main-window.png, task-dialog.png and schedule-dialog.png"
