#!/usr/bin/env bash
# A web download that keeps failing, as a user meets it: against the loopback HTTP server the
# page is missing, and the task list's Last Result shows the reason (read over AT-SPI); with
# the two failures the store's log already has, this third one names the task in the system
# messages and in one desktop notification. Once the page is there, the next run goes well: the
# column says "ok", and the system messages and one more notification say the task has
# recovered. Screenshots of both.
program=$1 tool=$2 screens=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VANTRELL_A11Y_BUS:-}" ]; then
  export VANTRELL_A11Y_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
# The session bus is the one dbus-run-session made.
e2e_keep_bus=1
source "$here/lib.sh"
servers="$here/../internet/servers.py"
python=/usr/bin/python3
mkdir -p "$screens" "$work/site" "$work/out"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
pids+=($!)
"$python" "$servers" http "$work/http.port" "$work/site" "$work/requests.log" 2>"$work/http.log" &
pids+=($!)
# A notification service of the test's own records what the desktop would show.
notes="$work/notifications.jsonl"
"$python" "$here/../notify/notification_server.py" "$notes" >"$work/notify.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/http.port" ] && [ -e "$notes.ready" ] && break; sleep 0.1; done
[ -s "$work/http.port" ] || fail "no HTTP server"
[ -e "$notes.ready" ] || fail "no notification service"
http=$(cat "$work/http.port")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Due in the minute the program starts, then every minute: keep clear of a minute's end.
while [ "$(date +%S)" -ge 40 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
stamp=$(LC_ALL=C date -d '-1 hour' '+%a, %m/%d/%Y, %I:%M %p : ')
url="http://127.0.0.1:$http/page.html"
why="HTTP 404 from $url"
"$python" "$here/hand_store.py" "$store" 0 \
  --task "Nightly page|WWW|On Schedule|$due|NotSet|1|Minute|No Exceptions|$url|$work/out/page.html|0||||" \
  --log "${stamp}Ran WWW Task 'Nightly page' : Error Message: None" \
  --log "${stamp}WWW Task 'Nightly page' failed: $why" \
  --log "${stamp}Ran WWW Task 'Nightly page' : Error Message: None" \
  --log "${stamp}WWW Task 'Nightly page' failed: $why"

start_program "$program"
# A screenshot of what the window showed when a check failed, then lib.sh's report.
read_window() {
  "$python" "$here/read_window.py" Vantrell "$@" && return
  import -window root "$screens/last-result-failed.png" 2>/dev/null || true
  return 1
}
read_window cell "HTTP 404 from http://127.0.0.1" || fail "the list does not show the failure"
read_window messages "Task 'Nightly page' failed its last 3 runs: HTTP 404" ||
  fail "no warning in the system messages"
import -window root "$screens/last-result-failing.png"

# The page is there for the next minute's run.
printf '<html><body>Back</body></html>\n' >"$work/site/page.html"
read_window messages "Task 'Nightly page' recovered" 100 || fail "no recovery in the system messages"
read_window cell "ok" 5 || fail "the list does not show ok"
import -window root "$screens/last-result-recovered.png"
cmp -s "$work/out/page.html" "$work/site/page.html" || fail "the page was not downloaded"
# One notification for the warning and one for the recovery, each naming the task.
[ "$(grep -c "Task 'Nightly page' failed its last 3 runs" "$notes")" = 1 ] ||
  fail "not one warning notification: $(cat "$notes")"
[ "$(grep -c "Task 'Nightly page' recovered" "$notes")" = 1 ] ||
  fail "not one recovery notification: $(cat "$notes")"
close_program
echo "e2e: the failing download showed its reason and raised the warning; its success cleared it"
