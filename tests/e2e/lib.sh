# Shared steps of the end-to-end scripts: an X server of their own, the program started in a
# fresh Programs directory, closed from the keyboard.
set -euo pipefail
work=$(mktemp -d)
app=
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display, so several runs can share a machine.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# Waits with generous limits, and a failure that says so after them: the machine may be loaded.
for _ in $(seq 600); do grep -q '[0-9]' "$work/display" 2>/dev/null && break; sleep 0.05; done
grep -q '[0-9]' "$work/display" || { echo "Xvfb named no display"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "the X server on $DISPLAY does not answer"; cat "$work/xvfb.log"; exit 1; }

programs="$work/Vantrell/Programs"
store="$programs/Archive.txt"
mkdir -p "$programs"
export VANTRELL_KEY_FILE="$work/store.key"
# The program's own settings (the window's remembered place among them) stay in the test's files.
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$work/config}"

# start_program BINARY: starts it in the Programs directory and waits for its window.
start_program() {
  (cd "$programs" && exec "$1" >>"$work/app.log" 2>&1) &
  app=$!
  window=$(xdotool search --sync --onlyvisible --name '^Vantrell$' | head -n 1)
  sleep 0.5
}

# close_program: Escape on the main window; fails when the program does not end, or ends with a
# status other than 0 (a start that could not take its store shows a box of the same name as the
# main window, which Escape closes too).
close_program() {
  xdotool windowfocus --sync "$window" key Escape
  for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    echo "the window did not close on Escape"; exit 1
  fi
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" = 0 ] || { echo "the program ended with status $status"; tail -n 20 "$work/app.log" 2>/dev/null || true; exit 1; }
}

# start_tray_host: a tray host (trayer) in the top left corner, so the first icon's centre is
# known (12,16); it is stopped with the rest.
start_tray_host() {
  trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true >"$work/trayer.log" 2>&1 &
  tray=$!
  trap 'kill "$tray" 2>/dev/null || true; cleanup' EXIT
  for _ in $(seq 600); do xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool search --onlyvisible --class trayer >/dev/null 2>&1 || { echo "the tray host did not come up"; exit 1; }
}

# free_port: a port on 127.0.0.1 that nothing listens on now.
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# await_listening PORT: waits up to 30 s for a listener on 127.0.0.1:PORT.
await_listening() {
  for _ in $(seq 300); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return; sleep 0.1; done
  echo "nothing listens on $1"; exit 1
}
# start_proxies: tinyproxy (HTTP) and microsocks (SOCKS) on free loopback ports, both sending
# from 127.0.0.2 so that the HTTP server's log tells their requests from direct ones; sets
# tinyproxy_port and socks_port and adds both to the caller's pids.
start_proxies() {
  tinyproxy_port=$(free_port)
  printf 'Port %s\nListen 127.0.0.1\nAllow 127.0.0.1\nBind 127.0.0.2\nTimeout 60\n' "$tinyproxy_port" >"$work/tinyproxy.conf"
  tinyproxy -d -c "$work/tinyproxy.conf" >"$work/tinyproxy.log" 2>&1 &
  pids+=($!)
  socks_port=$(free_port)
  microsocks -i 127.0.0.1 -p "$socks_port" -b 127.0.0.2 >"$work/microsocks.log" 2>&1 &
  pids+=($!)
  await_listening "$tinyproxy_port"
  await_listening "$socks_port"
}
