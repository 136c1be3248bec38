#!/usr/bin/env bash
# Starts Vantrell on an empty Programs directory, looks at the window, closes it with Escape and
# checks the store it saved.
program=$1 tool=$2 screens=$3
source "$(dirname "$0")/lib.sh"
mkdir -p "$screens"

start_program "$program"
import -window root "$screens/main-window.png"
close_program

"$tool" check "$store"
dump=$("$tool" dump "$store")
grep -q ' Vantrell Started"' <<<"$dump" || { echo "no start line"; echo "$dump"; exit 1; }
grep -q ' Vantrell Shut Down"' <<<"$dump" || { echo "no shut-down line"; echo "$dump"; exit 1; }
echo "e2e: window shown, closed with Escape, store saved with its start and shut-down lines"
