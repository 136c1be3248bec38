# Shared steps of the end-to-end scripts: a failure that shows the logs; an X server, a session
# bus, a runtime directory and a home of the script's own, so that several scripts run side by
# side; the program started in a fresh Programs directory and closed from the keyboard; loopback
# servers on free ports; and clicks on a dialog's controls by their resource ids.
#
# A script sets e2e_no_display=1 before sourcing this when it brings a display of its own (the
# Wayland one), and e2e_keep_bus=1 when it already runs on a bus of its own.
set -euo pipefail
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_root=$(cd "$e2e_dir/../.." && pwd)
work=$(mktemp -d)
app=
# Processes the script starts besides the program (servers, peers, a tray host): stopped at the
# end, whatever the outcome.
pids=()
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

# fail WHY: says why on standard error (so that it is seen also from inside a command
# substitution, which then fails the script), with the end of every log of the script's
# directory, runs.log and the store's last run lines, and ends the script.
fail() {
  {
    echo "FAIL: $1"
    local f
    for f in "${programs:-$work}/runs.log" "$work"/*.log "$work"/*.out "$work"/*.err; do
      [ -f "$f" ] || continue
      echo "--- $(basename "$f")"
      tail -n 40 "$f"
    done
    if [ -n "${tool:-}" ] && [ -f "${store:-}" ]; then
      echo "--- the store's run lines"
      "$tool" dump "$store" 2>/dev/null | grep -E "Ran|Vantrell" | tail -n 20
    fi
  } >&2 || true
  exit 1
}

# Everything the program and its helpers keep or meet over sockets stays in the script's files.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" VANTRELL_KEY_FILE="$work/store.key"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ -z "${e2e_keep_bus:-}" ]; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile) ||
    fail "no session bus could be started"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
  export DBUS_SESSION_BUS_ADDRESS
  bus_pid=$(sed -n 2p <<<"$bus")
fi

programs="$work/Vantrell/Programs"
store="$programs/Archive.txt"
mkdir -p "$programs"

# start_display: an X server on a display nobody else uses (-displayfd lets the server pick a
# free one), answering before this returns. Waits with generous limits, and a failure that says
# so after them: the machine may be loaded.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do grep -q '[0-9]' "$work/display" 2>/dev/null && break; sleep 0.05; done
  grep -q '[0-9]' "$work/display" || fail "Xvfb named no display"
  DISPLAY=:$(tr -d '[:space:]' <"$work/display")
  export DISPLAY
  for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"
}

# start_program BINARY: starts it in the Programs directory and waits for its window.
start_program() {
  (cd "$programs" && exec "$1" >>"$work/app.log" 2>&1) &
  app=$!
  window=$(window_id '^Vantrell$' 1800) || exit 1
  sleep 0.5
}

# close_program: Escape on the main window; fails when the program does not end, or ends with a
# status other than 0 (a start that could not take its store shows a box of the same name as the
# main window, which Escape closes too).
close_program() {
  xdotool windowfocus --sync "$window" key Escape
  for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app" 2>/dev/null && fail "the window did not close on Escape"
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" = 0 ] || fail "the program ended with status $status"
}

# start_tray_host: a tray host (trayer) in the top left corner, so the first icon's centre is
# known (12,16); it is stopped with the rest.
start_tray_host() {
  trayer --edge top --align left --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true >"$work/trayer.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool search --onlyvisible --class trayer >/dev/null 2>&1 || fail "the tray host did not come up"
}

# search_windows NAME: sets found to the ids of the visible windows whose name matches NAME, one
# a line; false when there is none. xdotool's search ends on an X error (BadWindow) when any
# window of the display is destroyed while it looks at it - a message box, a menu, a file dialog
# closing - so a search that ends on an X error is made again, up to 50 times, 0.1 s apart;
# after that the script fails, as it cannot tell whether the window is there.
found=
search_windows() {
  local status
  for _ in $(seq 50); do
    status=0
    found=$(xdotool search --onlyvisible --name "$1" 2>"$work/xdotool.stderr") || status=$?
    [ "$status" = 0 ] && [ -n "$found" ] && return 0
    grep -q 'X Error' "$work/xdotool.stderr" || { found=; return 1; }
    sleep 0.1
  done
  fail "every search for the window $1 ended on an X error: $(x_errors)"
}
# find_windows NAME: the ids search_windows finds, on standard output.
find_windows() { search_windows "$1" && printf '%s\n' "$found"; }
# x_errors: the last error a search or query met, on one line, for a failure's reason.
x_errors() { tr '\n' ' ' <"$work/xdotool.stderr" 2>/dev/null | sed 's/  */ /g'; }

# window_id NAME [TENTHS]: the id of the first visible window of that name, waiting for one up
# to TENTHS tenths of a second (20 s unless told); fails when none comes.
window_id() {
  for _ in $(seq "${2:-200}"); do
    search_windows "$1" && { head -n 1 <<<"$found"; return; }
    sleep 0.1
  done
  fail "no window $1"
}
# await_window NAME [TENTHS]: waits for a visible window of that name (20 s unless told).
await_window() { window_id "$@" >/dev/null || exit 1; }

# query_window NAME ARGS...: the output of `xdotool ARGS` with {id} in its words replaced by the
# id of the first visible window named NAME. A window found by a search may be gone by the
# query (a box of the same name that closes, a dialog that is replaced): when the query ends on
# BadWindow, the window is searched for again and asked again, for about 5 s. Fails when no
# such window is there, when it vanishes at every query, or on any other error of the query.
query_window() {
  local name=$1 id out
  shift
  for _ in $(seq 50); do
    id=$(window_id "$name") || exit 1
    if out=$(xdotool "${@//\{id\}/$id}" 2>"$work/xdotool.stderr"); then
      [ -n "$out" ] && printf '%s\n' "$out"
      return 0
    fi
    grep -q BadWindow "$work/xdotool.stderr" || fail "xdotool $1 on the window $name failed: $(x_errors)"
    sleep 0.1
  done
  fail "the window $name vanished at every query (xdotool $1): $(x_errors)"
}

# Resource ids by name (IDD_... dialogs, IDC_... controls), read once from the program's headers
# wherever they live in the source tree.
declare -A resource_ids=()
while read -r name value; do
  if [ -n "${resource_ids[$name]:-}" ] && [ "${resource_ids[$name]}" != "$value" ]; then
    resource_ids[$name]=ambiguous
  else
    resource_ids[$name]=$value
  fi
done < <(grep -rhoE --include='*.h' --exclude-dir='build*' --exclude-dir=.git \
  'constexpr int ID[A-Z0-9_]* = [0-9]+;' "$source_root" |
  sed -E 's/^constexpr int ([A-Z0-9_]*) = ([0-9]+);$/\1 \2/')
# resource_id NAME: the number of a resource id given by its name (or as a number).
resource_id() {
  case $1 in
    [0-9]*) echo "$1" ;;
    *)
      case ${resource_ids[$1]:-} in
        "") fail "no resource id $1 in the program's headers" ;;
        ambiguous) fail "the resource id $1 has more than one value in the program's headers" ;;
        *) echo "${resource_ids[$1]}" ;;
      esac
      ;;
  esac
}

# press WINDOW DIALOG CONTROL [DX DY]: clicks control CONTROL of the dialog template DIALOG (ids
# by name or number) in the visible window named WINDOW, where the program lays the control out
# for the window's present size (e2e_control_point computes it); with DX DY (dialog units), that
# far into the control from its top left corner instead of its middle.
declare -A pressed_at=()
press() {
  local dialog control shell geometry key WINDOW X Y WIDTH HEIGHT SCREEN
  dialog=$(resource_id "$2") || exit 1
  control=$(resource_id "$3") || exit 1
  shell=$(query_window "$1" getwindowgeometry --shell '{id}') || exit 1
  eval "$shell"
  [ -n "${WIDTH:-}" ] && [ -n "${HEIGHT:-}" ] || fail "no geometry for the window $1: $shell"
  geometry="$X $Y $WIDTH $HEIGHT"
  key="$dialog $control $geometry ${*:4}"
  if [ -z "${pressed_at[$key]:-}" ]; then
    local finder=${VANTRELL_E2E_POINT:-$(dirname "$(dirname "${tool:-.}")")/tests/e2e/e2e_control_point}
    # shellcheck disable=SC2086  # the geometry is four numbers
    pressed_at[$key]=$("$finder" "$dialog" "$control" $geometry "${@:4}") ||
      fail "no place on the screen for control $3 of $2"
  fi
  # shellcheck disable=SC2086  # two numbers
  xdotool mousemove ${pressed_at[$key]} click 1
}

# free_port: a port on 127.0.0.1 that nothing listens on now.
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# await_listening PORT [PID]: waits up to 30 s for a listener on 127.0.0.1:PORT; false at once
# when the process PID (the server) has ended.
await_listening() {
  for _ in $(seq 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return
    [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null && return 1
    sleep 0.1
  done
  fail "nothing listens on $1"
}
# serve_on_free_port VARIABLE LOG COMMAND...: runs COMMAND (a server, in the background, added
# to pids, its output added to LOG) with {port} in its words replaced by a free port, which goes
# into VARIABLE. Another script may take the port before the server binds it; the server then
# ends, and another port is tried.
serve_on_free_port() {
  local variable=$1 log=$2 port try pid
  shift 2
  for try in 1 2 3 4 5; do
    port=$(free_port)
    "${@//\{port\}/$port}" >>"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    if await_listening "$port" "$pid" && sleep 0.2 && kill -0 "$pid" 2>/dev/null; then
      printf -v "$variable" %s "$port"
      return
    fi
  done
  fail "no free port for $variable after $try tries"
}
# start_proxies: tinyproxy (HTTP) and microsocks (SOCKS) on free loopback ports, both sending
# from 127.0.0.2 so that the HTTP server's log tells their requests from direct ones; sets
# tinyproxy_port and socks_port.
start_proxies() {
  write_tinyproxy_conf() {
    printf 'Port %s\nListen 127.0.0.1\nAllow 127.0.0.1\nBind 127.0.0.2\nTimeout 60\n' "$1" >"$work/tinyproxy-$1.conf"
    exec tinyproxy -d -c "$work/tinyproxy-$1.conf"
  }
  serve_on_free_port tinyproxy_port "$work/tinyproxy.log" write_tinyproxy_conf {port}
  serve_on_free_port socks_port "$work/microsocks.log" microsocks -i 127.0.0.1 -p {port} -b 127.0.0.2
}

[ -n "${e2e_no_display:-}" ] || start_display
