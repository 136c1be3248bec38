#!/usr/bin/env bash
# Back after a weekend away with five daily tasks passed over, then a slow FTP get comes due
# while the window is up. During the get the menus open from the keyboard (Options > Save
# Activity Log writes its file), a command that changes the tasks (Configure > Computer) answers with a
# box of its own instead of doing nothing, and the get still ends well and is logged once.
program=$1 tool=$2 screens=$3
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens"

# 2 MiB at 64 KiB a second: a get of about 32 s.
ftp_root="$work/server"
mkdir -p "$ftp_root/anon" "$ftp_root/kim" "$work/out"
head -c 2097152 /dev/urandom >"$ftp_root/anon/big.bin"
"$python" "$here/../tasks/ftp_server.py" "$ftp_root/anon" "$ftp_root/kim" kim pw --rate 65536 \
  --record "$work/ftp.record" >"$work/ftp.port" 2>"$work/ftp.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/ftp.port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/ftp.port")
[ -n "$port" ] || fail "the FTP server did not start: $(cat "$work/ftp.log")"

# The get is due at the next minute, so a pass of the running window makes it (kept clear of a
# minute's end, so the start-up pass does not); the five daily tasks were due three days ago.
while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
due=$(LC_ALL=C date -d '+1 minute' '+%a %b %d %H:%M:00 %Y')
away=$(LC_ALL=C date -d '-3 days -10 minutes' '+%a %b %d %H:%M:00 %Y')
tasks=()
for n in 1 2 3 4 5; do
  tasks+=(--task "Weekend backup $n|Basic Archive|On Schedule|$away|NotSet|1|Day|No Exceptions|0|$work/none-$n|$work/out/copy-$n|0")
done
"$python" "$here/hand_store.py" "$store" 0 "${tasks[@]}" \
  --task "Slow get|FTP|On Schedule|$due|NotSet|1|Day|No Exceptions|127.0.0.1|big.bin|$work/out/big.bin|$port|0|1|false||"

start_program "$program"
import -window "$window" "$screens/back-after-a-weekend.png"
# The system messages scroll to their last line with the wheel.
xdotool mousemove --window "$window" 110 70 click --repeat 12 --delay 30 5
sleep 0.3
import -window "$window" "$screens/back-after-a-weekend-scrolled.png"

# Wait for the get to connect (the pass comes within 30 s of its minute).
for _ in $(seq 1200); do grep -q connect "$work/ftp.record" 2>/dev/null && break; sleep 0.1; done
grep -q connect "$work/ftp.record" 2>/dev/null || fail "the get did not start"
sleep 1
import -window "$window" "$screens/during-a-long-run.png"

# Options > Save Activity Log from the keyboard: the menu opens and the export is written during
# the get (Tab to Save, Enter, then the confirmation).
xdotool windowfocus --sync "$window" key alt+o
sleep 0.5
import -window root "$screens/menu-during-a-long-run.png"
xdotool key Return
for _ in $(seq 100); do search_windows '^Save Dialog$' && break; sleep 0.1; done
search_windows '^Save Dialog$' || fail "the export did not open during the run"
sleep 0.3
xdotool key Tab Return
for _ in $(seq 100); do [ -f "$HOME/ActList.txt" ] && break; sleep 0.1; done
grep -q "Vantrell Started" "$HOME/ActList.txt" 2>/dev/null || fail "the export was not written during the run"
[ ! -e "$work/out/big.bin" ] || fail "the get ended too soon to tell"
sleep 0.5
import -window root "$screens/export-during-a-long-run.png"
xdotool key Return
sleep 0.5

# Configure > Computer cannot act now: a box says why (captioned "Vantrell", like the window).
xdotool windowfocus --sync "$window" key alt+c Return
for _ in $(seq 100); do
  [ "$(find_windows '^Vantrell$' | wc -l)" -ge 2 ] && break; sleep 0.1
done
[ "$(find_windows '^Vantrell$' | wc -l)" -ge 2 ] || fail "no box for a command that waits"
! find_windows '^Computer Configuration$' >/dev/null || fail "the configuration opened"
[ ! -e "$work/out/big.bin" ] || fail "the get ended too soon to tell"
import -window root "$screens/a-command-waits.png"
box=$(find_windows '^Vantrell$' | grep -vx "$window" | head -n 1)
xdotool windowfocus --sync "$box" key Return

# The get ends well, once.
for _ in $(seq 900); do [ -e "$work/out/big.bin" ] && break; sleep 0.1; done
cmp -s "$work/out/big.bin" "$ftp_root/anon/big.bin" || fail "the get did not arrive intact"
sleep 1
import -window "$window" "$screens/after-the-long-run.png"
close_program
dump=$("$tool" dump "$store")
[ "$(grep -cF "Ran FTP Task 'Slow get' : Error Message: No Error" <<<"$dump")" = 1 ] || fail "not one run line for the get"
echo "e2e: during a long FTP get the menus opened, the log was exported, a waiting command said why; the get ran once"
