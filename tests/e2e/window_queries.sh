#!/usr/bin/env bash
# The window searches and queries of lib.sh on a display whose windows come and go, as the
# program's message boxes and dialogs do: a window that vanishes between the search and the
# query (with another of its name still there), a search that ends on an X error, and a window
# that is not there at all. A wrapper in front of xdotool picks the moment: it closes a real
# window right before the first query of it, and answers the first search with the BadWindow
# error the server gives for a window that is gone.
here=$(dirname "$0")
source "$here/lib.sh"

real_xdotool=$(command -v xdotool)
# window TITLE VARIABLE: a real top-level window of that title (xmessage); its pid goes into
# pids, its id (one not seen before) into VARIABLE once it is visible.
window() {
  xmessage -title "$1" "$1" >>"$work/xmessage.log" 2>&1 &
  pids+=($!)
  local ids
  for _ in $(seq 200); do
    ids=$("$real_xdotool" search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxF -f "$work/known" || true)
    [ -n "$ids" ] && break
    sleep 0.1
  done
  [ -n "$ids" ] || fail "xmessage showed no window $1"
  printf -v "$2" %s "$(head -n 1 <<<"$ids")"
  echo "${!2}" >>"$work/known"
}
: >"$work/known"
window twin first
first_pid=${pids[-1]}
window twin second
[ "$first" != "$second" ] || fail "the two windows have one id"
window gone gone
kill "${pids[-1]}"
for _ in $(seq 100); do "$real_xdotool" getwindowname "$gone" >/dev/null 2>&1 || break; sleep 0.1; done

mkdir -p "$work/wrap"
cat >"$work/wrap/xdotool" <<EOF
#!/usr/bin/env bash
# Closes the queried window before the first geometry query, and fails the first search as a
# search fails when a window is destroyed under it.
if [ "\$1" = getwindowgeometry ] && [ ! -e "$work/queried" ]; then
  echo "\${@: -1}" >"$work/queried"
  [ "\${@: -1}" = "$first" ] && kill $first_pid
  for _ in \$(seq 100); do "$real_xdotool" getwindowname "\${@: -1}" >/dev/null 2>&1 || break; sleep 0.1; done
fi
if [ "\$1" = search ] && [ -e "$work/fail-search" ]; then
  rm "$work/fail-search"
  exec "$real_xdotool" getwindowname "$gone"
fi
exec "$real_xdotool" "\$@"
EOF
chmod +x "$work/wrap/xdotool"
export PATH="$work/wrap:$PATH"

# The first of the two closes between the search and the query: the query goes to the second.
eval "$(query_window '^twin$' getwindowgeometry --shell '{id}')"
[ "$(cat "$work/queried")" = "$first" ] || fail "the first query was not of the first window: $(cat "$work/queried")"
[ "$WINDOW" = "$second" ] || fail "the geometry is of $WINDOW, not of the window left ($second)"
[ -n "$WIDTH" ] && [ "$WIDTH" -gt 0 ] || fail "no width: $WIDTH"

# A search that ends on an X error is made again.
touch "$work/fail-search"
[ "$(find_windows '^twin$')" = "$second" ] || fail "the search after an X error did not find the window"
[ ! -e "$work/fail-search" ] || fail "the search did not meet the X error"
[ "$(query_window '^twin$' getwindowname '{id}')" = twin ] || fail "no name for the window left"

# A window that is not there: a failure that says so, after the wait.
status=0
(window_id '^nowhere$' 10) 2>"$work/absent.err" || status=$?
[ "$status" != 0 ] || fail "a window that is not there was found"
grep -q '^FAIL: no window \^nowhere\$$' "$work/absent.err" || fail "no reason given: $(cat "$work/absent.err")"
status=0
(query_window '^gone$' getwindowname '{id}') 2>"$work/gone.err" >/dev/null || status=$?
[ "$status" != 0 ] || fail "a query of a window that closed succeeded"
grep -q '^FAIL: no window \^gone\$$' "$work/gone.err" || fail "no reason given: $(cat "$work/gone.err")"
! find_windows '^gone$' >/dev/null || fail "a closed window was found"
echo "e2e: window searches and queries outlast windows that close under them"
