#!/usr/bin/env bash
# Stored FTP tasks of all six operations, due when the real window starts, against a real FTP
# server on loopback: the bytes arrive intact (binary and ASCII gets, a put with the user's
# password), delete, rename and the directory operations change the server's files and log
# "No Error"; a refused delete logs the server's 550 reply, a wrong password and a refused
# connection log their failure texts. The password is found nowhere under the data directory,
# in `vantrell-tool dump`, or in the program's output.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens"
password='Blue-Heron 42 pw'
wrong='Wrong-Heron 17 pw'

# The server: anonymous area and the user kim, each a directory of its own.
ftp_root="$work/server"
mkdir -p "$ftp_root/anon/olddir" "$ftp_root/kim" "$work/out"
printf 'first line\r\nsecond line\r\n' >"$ftp_root/anon/crlf.txt"
echo "old" >"$ftp_root/anon/old.txt"
echo "rename me" >"$ftp_root/anon/a.txt"
head -c 1048576 /dev/urandom >"$work/report.bin"
"$python" "$here/../tasks/ftp_server.py" "$ftp_root/anon" "$ftp_root/kim" kim "$password" \
  --record "$work/sessions.log" >"$work/ftp.port" 2>"$work/ftp.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/ftp.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/ftp.port")
[ -n "$port" ] || fail "the FTP server did not start: $(cat "$work/ftp.log")"
refused=$(free_port)

# Due in the minute the program starts: keep clear of a minute's end.
while [ "$(date +%S)" -ge 35 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
# title, then server|remote|local|port|operation|transfer|private|password|user
task() { printf '%s|FTP|On Schedule|%s|NotSet|1|Day|No Exceptions|%s' "$1" "$due" "$2"; }
anon() { printf '127.0.0.1|%s|%s|%s|%s|%s|false||' "$1" "$2" "$port" "$3" "$4"; }
# The store is written as the program writes it (the password protected) before the data
# directory ever sees it.
"$python" "$here/hand_store.py" "$work/plain-store" 0 \
  --task "$(task "Get binary" "$(anon crlf.txt "$work/out/binary.txt" 0 1)")" \
  --task "$(task "Get ascii" "$(anon crlf.txt "$work/out/ascii.txt" 0 0)")" \
  --task "$(task "Put report" "127.0.0.1|report.bin|$work/report.bin|$port|1|0|true|$password|kim")" \
  --task "$(task "Delete old" "$(anon old.txt "" 2 1)")" \
  --task "$(task "Delete missing" "$(anon missing.txt "" 2 1)")" \
  --task "$(task "Rename a to b" "$(anon a.txt b.txt 3 1)")" \
  --task "$(task "Make dir" "$(anon newdir "" 4 1)")" \
  --task "$(task "Remove dir" "$(anon olddir "" 5 1)")" \
  --task "$(task "Wrong password" "127.0.0.1|x.txt|$work/out/x.txt|$port|0|1|true|$wrong|kim")" \
  --task "$(task "Refused" "127.0.0.1|x.txt|$work/out/y.txt|$refused|0|1|false||")"
"$tool" copy "$work/plain-store" "$store" >/dev/null || fail "the store could not be written"
rm -f "$work/plain-store"

# The start-up pass runs the due tasks once the window shows; a close before it ends would give
# up the run under way. The wrong password's refused login is the server's last word, and the
# refused connection after it takes no time.
start_program "$program"
for _ in $(seq 600); do grep -q "login failed" "$work/sessions.log" 2>/dev/null && break; sleep 0.1; done
sleep 2
import -window root "$screens/ftp-tasks-ran.png"
close_program

dump=$("$tool" dump "$store")
ran() { grep -F "Ran FTP Task '$1' : Error Message: $2" <<<"$dump" >/dev/null || fail "no run line for $1: $2"; }
for title in "Get binary" "Get ascii" "Put report" "Delete old" "Rename a to b" "Make dir" "Remove dir"; do
  ran "$title" "No Error"
done
ran "Delete missing" "550 "
ran "Wrong password" "530 "
ran "Refused" "Failed to connect to 127.0.0.1 port $refused"
grep -F "Ran FTP Task 'Refused'" <<<"$dump" | grep -q "Couldn't connect to server" || fail "refused: no reason"

cmp -s "$work/out/binary.txt" "$ftp_root/anon/crlf.txt" || fail "binary get: $(od -c "$work/out/binary.txt")"
[ "$(cat "$work/out/ascii.txt")" = $'first line\nsecond line' ] && ! grep -q $'\r' "$work/out/ascii.txt" ||
  fail "ascii get: $(od -c "$work/out/ascii.txt")"
cmp -s "$work/report.bin" "$ftp_root/kim/report.bin" || fail "the put did not arrive intact"
[ ! -e "$ftp_root/anon/old.txt" ] || fail "old.txt was not deleted"
[ ! -e "$ftp_root/anon/a.txt" ] && [ "$(cat "$ftp_root/anon/b.txt")" = "rename me" ] || fail "a.txt was not renamed"
[ -d "$ftp_root/anon/newdir" ] || fail "newdir was not made"
[ ! -e "$ftp_root/anon/olddir" ] || fail "olddir was not removed"
[ ! -e "$work/out/x.txt" ] && [ ! -e "$work/out/y.txt" ] || fail "a failed get left a file"

for secret in "$password" "$wrong"; do
  ! grep -rqaF "$secret" "$work/Vantrell" || fail "a password is in the data directory"
  ! grep -qF "$secret" <<<"$dump" || fail "a password is in the dump"
  ! grep -qF "$secret" "$work/app.log" || fail "a password is in the program's output"
  ! "$tool" list "$store" | grep -qF "$secret" || fail "a password is in the list"
done
grep -q '"Param8": "\*\*\*\*\*\*\*\*"' <<<"$dump" || fail "the dump does not mask the password"
echo "e2e: ten stored FTP tasks ran at start-up against a real server; the password stayed hidden"
