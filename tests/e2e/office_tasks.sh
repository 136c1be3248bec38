#!/usr/bin/env bash
# Stored tasks of the six office kinds, due at start-up, run by the real window: each starts its
# stand-in program with exactly the arguments of its stored argument string, a missing program is
# logged with its reason, and vantrell-dde-peer receives the Excel macro at once and the Lotus
# 1-2-3 and Word Pro macros about 30 seconds later, each on the topic of its file name.
program=$1 tool=$2 screens=$3 peer=$4
here=$(dirname "$0")
source "$here/lib.sh"
python=/usr/bin/python3
mkdir -p "$screens" "$work/bin" "$work/my data"

# A stand-in office program that writes its arguments as [a][b]... into the file it names.
record_script() {
  printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]" "$a"; done >"%s.part"\nmv "%s.part" "%s"\n' \
    "$2" "$2" "$2" >"$1"
  chmod +x "$1"
}
for kind in access excel word powerpoint lotus wordpro; do
  record_script "$work/bin/$kind" "$work/$kind-args.txt"
done

# One peer per service and topic, ready before the program starts.
start_peer() {
  "$peer" "$1" "$2" >"$work/$1.out" 2>"$work/$1.err" &
  pids+=($!)
  for _ in $(seq 100); do grep -q serving "$work/$1.err" 2>/dev/null && return; sleep 0.1; done
  fail "the peer for $1 did not start"
}
start_peer EXCEL book.xls
start_peer 123W budget.123
start_peer WORDPRO letter.lwp

# Due in the minute the program starts: keep clear of a minute's end.
while [ "$(date +%S)" -ge 40 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
task() { printf '%s|%s|On Schedule|%s|NotSet|1|Day|No Exceptions|%s' "$1" "$2" "$due" "$3"; }
d="$work/my data"
"$python" "$here/hand_store.py" "$store" 0 \
  --task "$(task "Sales macro" MSAccess "$work/bin/access|\"$d/sales.mdb\" /x Nightly|$d/sales.mdb|1|Nightly")" \
  --task "$(task "Book update" MSExcel "$work/bin/excel|\"$d/book.xls\"|1|$d/book.xls|Update")" \
  --task "$(task "Letter format" MSWord "$work/bin/word|\"$d/letter.doc\" /mFormat|$d/letter.doc|1|Format")" \
  --task "$(task "Slide show" MSPowerPoint "$work/bin/powerpoint|/s \"$d/show.ppt\"")" \
  --task "$(task "Budget recalc" Lotus123 "$work/bin/lotus|\"$d/budget.123\"|1|budget.123|Recalc")" \
  --task "$(task "Letter macro" LotusWord "$work/bin/wordpro|\"$d/letter.lwp\"|1|letter.lwp|Fmt")" \
  --task "$(task "No program" MSAccess "$work/bin/missing|\"$d/sales.mdb\"|$d/sales.mdb|0|")"

started=$(date +%s)
start_program "$program"

# The Excel macro comes at once, the Lotus ones after their 30-second waits.
arrived() { [ -s "$work/$1.out" ]; }
for _ in $(seq 200); do arrived EXCEL && break; sleep 0.1; done
arrived EXCEL || fail "no Excel macro"
excel_after=$(( $(date +%s) - started ))
arrived 123W && fail "the Lotus 1-2-3 macro came without its wait"
arrived WORDPRO && fail "the Word Pro macro came without its wait"
import -window root "$screens/office-tasks-ran.png"
for _ in $(seq 900); do arrived 123W && arrived WORDPRO && break; sleep 0.1; done
lotus_after=$(( $(date +%s) - started ))
arrived 123W && arrived WORDPRO || fail "the Lotus macros did not come"
close_program

[ "$excel_after" -lt 20 ] || fail "the Excel macro took $excel_after s"
[ "$lotus_after" -ge 28 ] && [ "$lotus_after" -lt 80 ] || fail "the Lotus macros came after $lotus_after s"
[ "$(cat "$work/EXCEL.out")" = '[RUN("Update")]' ] || fail "Excel peer: $(cat "$work/EXCEL.out")"
[ "$(cat "$work/123W.out")" = '[RUN("{Recalc}")]' ] || fail "123W peer: $(cat "$work/123W.out")"
[ "$(cat "$work/WORDPRO.out")" = '[RUN(Fmt)]' ] || fail "WORDPRO peer: $(cat "$work/WORDPRO.out")"

expect_args() {
  [ "$(cat "$work/$1-args.txt" 2>/dev/null)" = "$2" ] || fail "$1 got: $(cat "$work/$1-args.txt" 2>/dev/null)"
}
expect_args access "[$d/sales.mdb][/x][Nightly]"
expect_args excel "[$d/book.xls]"
expect_args word "[$d/letter.doc][/mFormat]"
expect_args powerpoint "[/s][$d/show.ppt]"
expect_args lotus "[$d/budget.123]"
expect_args wordpro "[$d/letter.lwp]"

dump=$("$tool" dump "$store")
for title in "Sales macro" "Book update" "Letter format" "Slide show" "Budget recalc" "Letter macro"; do
  grep -q "Task '$title' : Error Message: No Error Detected" <<<"$dump" || fail "no run line for $title"
done
grep -qF "Ran MSAccess Task 'No program' : Error Message: Error = $work/bin/missing: No such file or directory" <<<"$dump" ||
  fail "no failure line naming the missing program"
echo "e2e: six office kinds started their programs with their arguments; the Excel macro came at once, the Lotus ones after ${lotus_after} s"
