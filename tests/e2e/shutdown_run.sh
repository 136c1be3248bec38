#!/usr/bin/env bash
# A stored FTP get due at start-up against a server that trickles two bytes a second: the window
# shows while the get runs, and SIGTERM (then, started again, SIGHUP, then Escape on the window,
# which closes it) ends the program within 5 seconds, with the get recorded as "cancelled at shutdown", the store saved and no temporary
# file left beside the local file.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens"

ftp_root="$work/server"
mkdir -p "$ftp_root/anon" "$ftp_root/kim" "$work/out"
head -c 1048576 /dev/zero >"$ftp_root/anon/big.bin"
"$python" "$here/../tasks/ftp_server.py" "$ftp_root/anon" "$ftp_root/kim" kim unused --trickle \
  --record "$work/sessions.log" >"$work/ftp.port" 2>"$work/ftp.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/ftp.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/ftp.port")
[ -n "$port" ] || fail "the FTP server did not start: $(cat "$work/ftp.log")"

round=0
for signal in TERM HUP Escape; do
  round=$((round + 1))
  # Due in the minute the program starts: keep clear of a minute's end.
  while [ "$(date +%S)" -ge 45 ]; do sleep 1; done
  due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
  "$python" "$here/hand_store.py" "$work/plain-store" 0 \
    --task "Slow get|FTP|On Schedule|$due|NotSet|1|Day|No Exceptions|127.0.0.1|big.bin|$work/out/big.bin|$port|0|1|false||"
  "$tool" copy "$work/plain-store" "$store" >/dev/null || fail "the store could not be written"
  : >"$work/sessions.log"

  start_program "$program"
  # The get is under way: the server has the connection, and bytes trickle in.
  for _ in $(seq 100); do grep -q connect "$work/sessions.log" && break; sleep 0.1; done
  grep -q connect "$work/sessions.log" || fail "the get did not reach the server"
  sleep 1.5
  import -window root "$screens/shutdown-during-run-$round.png"
  how=SIG$signal; [ "$signal" = Escape ] && how="Escape"
  started=$(date +%s%N)
  if [ "$signal" = Escape ]; then
    xdotool windowfocus --sync "$window" key Escape
  else
    kill -"$signal" "$app"
  fi
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  ended=$(date +%s%N)
  kill -0 "$app" 2>/dev/null && fail "$how during a run: the program still runs after 5 s"
  status=0
  wait "$app" || status=$?
  app=
  [ "$status" = 0 ] || fail "$how during a run: the program ended with status $status"
  echo "$how during a trickling get: ended after $(((ended - started) / 1000000)) ms"

  dump=$("$tool" dump "$store")
  ran=$(grep -c "Ran FTP Task 'Slow get' : Error Message: cancelled at shutdown" <<<"$dump" || true)
  [ "$ran" = 1 ] || fail "$how: the cancelled get is not in the log once ($ran)"
  grep -A1 "Ran FTP Task 'Slow get'" <<<"$dump" | grep -q ' Vantrell Shut Down"' ||
    fail "$how: no shut-down line after the cancelled run"
  [ -z "$(ls -A "$work/out")" ] || fail "$how: left in the local directory: $(ls -A "$work/out")"
done
echo "e2e: SIGTERM, SIGHUP and Escape during a trickling FTP get ended the program within 5 s, saved"
