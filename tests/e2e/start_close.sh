#!/usr/bin/env bash
# Starts Vantrell on an empty Programs directory under its own X server, looks at the window,
# closes it with Escape and checks the store it saved.
set -euo pipefail
program=$1 tool=$2 screens=$3
mkdir -p "$screens"
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$work/Vantrell/Programs"
cd "$work/Vantrell/Programs"
export VANTRELL_KEY_FILE="$work/store.key"
"$program" >"$work/app.log" 2>&1 &
app=$!

window=$(xdotool search --sync --onlyvisible --name '^Vantrell$' | head -n 1)
sleep 1
import -window root "$screens/main-window.png"
xdotool windowfocus --sync "$window" key Escape
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "the window did not close on Escape"; exit 1
fi
wait "$app"
app=

store="$work/Vantrell/Programs/Archive.txt"
"$tool" check "$store"
dump=$("$tool" dump "$store")
grep -q ' Vantrell Started"' <<<"$dump" || { echo "no start line"; echo "$dump"; exit 1; }
grep -q ' Vantrell Shut Down"' <<<"$dump" || { echo "no shut-down line"; echo "$dump"; exit 1; }
echo "e2e: window shown, closed with Escape, store saved with its start and shut-down lines"
