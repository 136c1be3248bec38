#!/usr/bin/env bash
# Stored internet tasks due at start-up, run by the real window through vantrell-helper against
# loopback servers: an e-mail with a TO and a BCC recipient and two attachments reaches the SMTP
# server intact and without the BCC in the message; downloads go direct, through tinyproxy and
# through microsocks (both sending from 127.0.0.2, which the HTTP server's log shows), and a 404
# leaves the old file as it was and is reported in runs.log and, as a failure, in the activity log.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
servers="$here/../internet/servers.py"
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens" "$work/site" "$work/out"

wait_port_file() { for _ in $(seq 300); do [ -s "$1" ] && return; sleep 0.1; done; fail "no server: $1"; }

# The servers, each on a port of its own.
printf '<html><body>Tuesday\xe2\x80\x99s page</body></html>\n' >"$work/site/page.html"
"$python" "$servers" http "$work/http.port" "$work/site" "$work/requests.log" 2>"$work/http.log" &
pids+=($!)
"$python" "$servers" smtp "$work/smtp.port" "$work/maildir" 2>"$work/smtp.log" &
pids+=($!)
start_proxies
wait_port_file "$work/http.port"
wait_port_file "$work/smtp.port"
http=$(cat "$work/http.port")
smtp=$(cat "$work/smtp.port")

# Two attachments: every byte value, and a text with its own line ends.
"$python" -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' >"$work/figures.bin"
printf 'first line\r\nsecond line\n' >"$work/notes.txt"
echo "old contents" >"$work/out/old.html"

# Due in the minute the program starts: keep clear of a minute's end.
while [ "$(date +%S)" -ge 40 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
task() { printf '%s|%s|On Schedule|%s|NotSet|1|Day|No Exceptions|%s' "$1" "$2" "$due" "$3"; }
"$python" "$here/hand_store.py" "$store" 0 \
  --task "$(task "Mail the figures" Email "127.0.0.1|$smtp|Figures for March|scheduler@example.org|TO:anna@example.org,BCC:hidden@example.org,|$work/figures.bin,$work/notes.txt,|Hello Anna,"$'\r\n\r\n'"the figures are attached.")" \
  --task "$(task "Page direct" WWW "http://127.0.0.1:$http/page.html|~/direct.html|0|||127.0.0.1|$tinyproxy_port")" \
  --task "$(task "Page via http proxy" WWW "http://127.0.0.1:$http/page.html?via=http|$work/out/http.html|1|||127.0.0.1|$tinyproxy_port")" \
  --task "$(task "Page via socks" WWW "http://localhost:$http/page.html?via=socks|$work/out/socks.html|2|||127.0.0.1|$socks_port")" \
  --task "$(task "Missing page" WWW "http://127.0.0.1:$http/missing.html|$work/out/old.html|0||||")"

start_program "$program"
runs="$programs/runs.log"
reported() { [ -f "$runs" ] && wc -l <"$runs" || echo 0; }
for _ in $(seq 600); do [ "$(reported)" -ge 5 ] && break; sleep 0.1; done
sleep 0.5
import -window root "$screens/internet-tasks-ran.png"
close_program

[ "$(reported)" -ge 5 ] || fail "not every helper reported"

# The downloads, each through its path.
cmp -s "$HOME/direct.html" "$work/site/page.html" || fail "direct download missing"
cmp -s "$work/out/http.html" "$work/site/page.html" || fail "download through tinyproxy missing"
cmp -s "$work/out/socks.html" "$work/site/page.html" || fail "download through microsocks missing"
grep -q '^127.0.0.1 GET /page.html HTTP' "$work/requests.log" || fail "no direct request"
grep -q '^127.0.0.2 GET /page.html?via=http ' "$work/requests.log" || fail "tinyproxy did not carry it"
grep -q '^127.0.0.2 GET /page.html?via=socks ' "$work/requests.log" || fail "microsocks did not carry it"
[ "$(cat "$work/out/old.html")" = "old contents" ] || fail "the 404 changed the old file"
[ "$(ls -A "$work/out" | sort | tr '\n' ' ')" = "http.html old.html socks.html " ] || fail "left-over files: $(ls -A "$work/out")"
grep -q " WWW Task.*: HTTP 404 from http://127.0.0.1:$http/missing.html" "$runs" || fail "the 404 is not in runs.log"
! grep -q "the figures are attached" "$runs" || fail "the message body is in runs.log"

# The activity log records each run as "None".
dump=$("$tool" dump "$store")
for title in "Mail the figures" "Page direct" "Page via http proxy" "Page via socks" "Missing page"; do
  grep -q "Ran [A-Za-z]* Task '$title' : Error Message: None" <<<"$dump" || fail "no run line for $title"
done
# The helper's report of the 404 adds its failure line; the runs that went well add none.
grep -q "WWW Task 'Missing page' failed: HTTP 404 from http://127.0.0.1:$http/missing.html" <<<"$dump" ||
  fail "the 404 is not in the activity log"
[ "$(grep -c "' failed: " <<<"$dump")" = 1 ] || fail "a run that went well is logged as failed"

# The mail, checked against what was stored.
"$python" "$servers" mailbox "$work/maildir" >"$work/mailbox.json"
"$python" - "$work/mailbox.json" "$work/figures.bin" "$work/notes.txt" <<'PY' || fail "the mail is not intact"
import base64, json, sys
box = json.load(open(sys.argv[1]))
assert len(box) == 1, box
m = box[0]
assert m["mailfrom"] == "scheduler@example.org", m["mailfrom"]
assert m["rcpttos"] == ["anna@example.org", "hidden@example.org"], m["rcpttos"]
assert m["to"] == "anna@example.org" and m["cc"] == "", (m["to"], m["cc"])
assert not m["bcc"] and "hidden@example.org" not in m["sent"], "Bcc in the message"
assert m["subject"] == "Figures for March", m["subject"]
assert m["date"] and m["messageid"], "no Date or Message-ID"
assert m["body"] == "Hello Anna,\n\nthe figures are attached.", repr(m["body"])
files = [(a["filename"], a["type"], base64.b64decode(a["base64"])) for a in m["attachments"]]
assert files == [("figures.bin", "application/octet-stream", open(sys.argv[2], "rb").read()),
                 ("notes.txt", "text/plain", open(sys.argv[3], "rb").read())], files
PY
echo "e2e: the stored mail arrived intact, the downloads went their ways and the 404 left the old file"
