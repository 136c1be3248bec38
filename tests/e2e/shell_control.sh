#!/usr/bin/env bash
# The running program under Xvfb, asked from a terminal: vantrell-tool run "Backup" returns the
# run's result, status shows it, and a task that fails gives exit 1 and its reason; with the
# window closed the tool says Vantrell is not running.
program=$1 tool=$2 screens=$3
source "$(dirname "$0")/lib.sh"
mkdir -p "$screens"
export TZ=UTC

echo "the week's work" >"$work/report.txt"
future="Mon Jan 04 09:00:00 2038"
/usr/bin/python3 "$(dirname "$0")/hand_store.py" "$store" 0 \
  --task "Backup|Basic Archive|On Schedule|$future|NotSet|1|Day|No Exceptions|0|$work/report.txt|$work/backup.txt|0" \
  --task "Backup elsewhere|Basic Archive|On Schedule|$future|NotSet|1|Day|No Exceptions|0|$work/none.txt|$work/b2.txt|0"

start_program "$program"
out=$("$tool" --help)
grep -q "vantrell-tool run \[--store FILE\] \[--\] TITLE" <<<"$out" || { echo "no run in --help"; exit 1; }
status=0
out=$("$tool" run --store "$store" "Backup") || status=$?
[ "$status" = 0 ] || { echo "run Backup exited $status: $out"; exit 1; }
grep -q "Ran Basic Archive Task 'Backup' : Error Message: No Error Detected" <<<"$out" ||
  { echo "run Backup said: $out"; exit 1; }
cmp -s "$work/report.txt" "$work/backup.txt" || { echo "no backup made"; exit 1; }
status=0
out=$("$tool" run --store "$store" "Backup elsewhere") || status=$?
[ "$status" = 1 ] || { echo "run of a failing task exited $status: $out"; exit 1; }
grep -q "File Manipulation did not work" <<<"$out" || { echo "the failure said: $out"; exit 1; }
out=$("$tool" status --store "$store")
grep -Eq "^Backup +.*On Schedule +ok$" <<<"$out" || { echo "status: $out"; exit 1; }
import -window "$window" "$screens/after-runs-from-the-shell.png"
close_program

status=0
"$tool" status --store "$store" 2>"$work/status.err" || status=$?
[ "$status" = 3 ] && grep -q "Vantrell is not running" "$work/status.err" ||
  { echo "status after the close: $status $(cat "$work/status.err")"; exit 1; }
dump=$("$tool" dump "$store")
count=$(grep -c "Ran Basic Archive Task" <<<"$dump" || true)
[ "$count" = 2 ] || { echo "$count run lines saved, not 2"; echo "$dump"; exit 1; }
echo "e2e: runs asked from the shell returned their results and were saved as runs"
