#!/usr/bin/env bash
# Runs a test program on a private session bus of its own (dbus-run-session), with the tests'
# notification server on it unless the first argument is --no-server. The program finds the
# server's record in VANTRELL_NOTIFICATION_RECORD.
set -euo pipefail
server=yes
if [ "${1:-}" = --no-server ]; then server=no; shift; fi
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d -t vantrell-notify-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export VANTRELL_NOTIFICATION_RECORD="$work/notifications.jsonl"
export here server
exec dbus-run-session -- bash -c '
  set -euo pipefail
  if [ "$server" = yes ]; then
    /usr/bin/python3 "$here/notification_server.py" "$VANTRELL_NOTIFICATION_RECORD" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    for _ in $(seq 1 300); do
      [ -e "$VANTRELL_NOTIFICATION_RECORD.ready" ] && break
      kill -0 $pid 2>/dev/null || { echo "notification server did not start" >&2; exit 1; }
      sleep 0.1
    done
    [ -e "$VANTRELL_NOTIFICATION_RECORD.ready" ] || { echo "notification server not ready" >&2; exit 1; }
  fi
  "$@"
' run-on-test-bus "$@"
