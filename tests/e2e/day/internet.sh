# The internet kinds, against loopback servers: a web page (Internet > Download web page).

internet_setup() {
  mkdir -p "$work/site"
  printf '<html><body>the day page</body></html>\n' >"$work/site/page.html"
  "$python" "$here/../internet/servers.py" http "$work/http.port" "$work/site" "$work/requests.log" 2>"$work/http.log" &
  pids+=($!)
  for _ in $(seq 300); do [ -s "$work/http.port" ] && break; sleep 0.1; done
  [ -s "$work/http.port" ] || fail "the HTTP server did not start"
  http=$(cat "$work/http.port")
}

internet_make() {
  clear_of_minute_end
  open_menu "alt+i Down Return" '^Web Page Download$'            # Internet > Download web page (after Ftp Files)
  xdotool type --delay 5 "Fetch the page"
  xdotool key Tab; xdotool type --delay 5 "http://127.0.0.1:$http/page.html"
  xdotool key Tab; xdotool type --delay 5 "~/page.html"
  step download
  press '^Web Page Download$' 32 165 315 180                      # Schedule
  schedule_now download
  made "Fetch the page" "WWW"
}

internet_ran() { [ -f "$HOME/page.html" ]; }

internet_check() {
  cmp -s "$HOME/page.html" "$work/site/page.html" || fail "the page was not downloaded"
  grep -q '^127.0.0.1 GET /page.html HTTP' "$work/requests.log" || fail "the server saw no request"
  grep -q "Ran WWW Task 'Fetch the page' : Error Message: None" <<<"$dump" || fail "no run line for the download"
  grep -q " www: " "$programs/runs.log" || fail "the download is not in runs.log"
}
