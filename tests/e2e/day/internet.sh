# The internet kinds, against loopback servers: a web page (Internet > Download web page) directly,
# through tinyproxy (Http) and through microsocks (Socks), both proxies sending from 127.0.0.2; and an
# e-mail (Internet > Send Email) with a subject and a message beyond ASCII to a TO and a BCC
# recipient with a binary attachment, sent to an SMTP server that wants the login kept in ~/.netrc.

internet_setup() {
  mkdir -p "$work/site"
  printf '<html><body>the day page</body></html>\n' >"$work/site/page.html"
  "$python" "$here/../internet/servers.py" http "$work/http.port" "$work/site" "$work/requests.log" 2>"$work/http.log" &
  pids+=($!)
  for _ in $(seq 300); do [ -s "$work/http.port" ] && break; sleep 0.1; done
  [ -s "$work/http.port" ] || fail "the HTTP server did not start"
  http=$(cat "$work/http.port")
  start_proxies

  mail_password="Qm7-day-mail-pass"
  printf 'machine 127.0.0.1 login mailuser password %s\n' "$mail_password" >"$HOME/.netrc"
  chmod 600 "$HOME/.netrc"
  "$python" -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' >"$work/figures.bin"
  "$python" "$here/../internet/servers.py" smtp "$work/smtp.port" "$work/maildir" \
    --login "mailuser:$mail_password" 2>"$work/smtp.log" &
  pids+=($!)
  for _ in $(seq 300); do [ -s "$work/smtp.port" ] && break; sleep 0.1; done
  [ -s "$work/smtp.port" ] || fail "the SMTP server did not start"
  smtp=$(cat "$work/smtp.port")
}

internet_make() {
  open_menu "alt+i Down Return" '^Web Page Download$'            # Internet > Download web page (after Ftp Files)
  xdotool type --delay 5 "Fetch the page"
  xdotool key Tab; xdotool type --delay 5 "http://127.0.0.1:$http/page.html"
  xdotool key Tab; xdotool type --delay 5 "~/page.html"
  step download
  open_schedule press '^Web Page Download$' IDD_WEB_DOWNLOAD IDC_WEB_SCHEDULE
  schedule_now download
  made "Fetch the page" "WWW"

  proxy_download "Page via http proxy" "http://127.0.0.1:$http/page.html?via=http" "$work/out/http.html" IDC_WEB_PROXY_HTTP "$tinyproxy_port"
  proxy_download "Page via socks" "http://localhost:$http/page.html?via=socks" "$work/out/socks.html" IDC_WEB_PROXY_SOCKS "$socks_port"

  open_menu "alt+i Down Down Return" '^Email$'                   # Internet > Send Email
  focus_dialog '^Email$'
  xdotool type --delay 5 "Mail the figures"
  xdotool key Tab ctrl+a; xdotool type --delay 5 "127.0.0.1"     # over "Enter Server Name"
  xdotool key Tab ctrl+a; xdotool type --delay 5 "$smtp"         # over "25"
  # A letter with no key of its own is typed on a key remapped for it; typed fast, the next such
  # letter can come before the window has read the new mapping.
  xdotool key Tab; xdotool type --delay 150 "Zahlen für März"
  xdotool key Tab; xdotool type --delay 5 "scheduler@example.org"
  xdotool key Tab; xdotool type --delay 150 "Grüße, Anna,"       # the message
  xdotool key Return Return; xdotool type --delay 5 "the figures are attached."
  press '^Email$' IDD_EMAIL IDC_EMAIL_RECIPIENT                                  # of the kind TO:
  xdotool type --delay 5 "anna@example.org"
  press '^Email$' IDD_EMAIL IDC_EMAIL_ADD_RECIPIENT
  press '^Email$' IDD_EMAIL IDC_EMAIL_KIND                                       # the kind list, on TO:
  xdotool key Down Down Return                                    # BCC: chosen from the open list
  press '^Email$' IDD_EMAIL IDC_EMAIL_RECIPIENT
  xdotool type --delay 5 "hidden@example.org"
  press '^Email$' IDD_EMAIL IDC_EMAIL_ADD_RECIPIENT
  press '^Email$' IDD_EMAIL IDC_EMAIL_ATTACHMENT
  xdotool type --delay 5 "$work/figures.bin"
  press '^Email$' IDD_EMAIL IDC_EMAIL_ADD_ATTACHMENT
  sleep 0.3
  step email
  open_schedule press '^Email$' IDD_EMAIL IDC_EMAIL_SCHEDULE
  schedule_now email
  made "Mail the figures" "Email"
}

# proxy_download TITLE URL FILE RADIO PORT: a download through the proxy of the radio button
# RADIO, on 127.0.0.1 at PORT.
proxy_download() {
  open_menu "alt+i Down Return" '^Web Page Download$'
  focus_dialog '^Web Page Download$'
  xdotool type --delay 5 "$1"
  xdotool key Tab; xdotool type --delay 5 "$2"
  xdotool key Tab; xdotool type --delay 5 "$3"
  press '^Web Page Download$' IDD_WEB_DOWNLOAD "$4"
  press '^Web Page Download$' IDD_WEB_DOWNLOAD IDC_WEB_SERVER
  xdotool key ctrl+a; xdotool type --delay 5 "127.0.0.1"
  press '^Web Page Download$' IDD_WEB_DOWNLOAD IDC_WEB_PORT
  xdotool key ctrl+a; xdotool type --delay 5 "$5"
  step "download-$(basename "$3")"
  open_schedule press '^Web Page Download$' IDD_WEB_DOWNLOAD IDC_WEB_SCHEDULE
  schedule_now "$(basename "$3")"
  made "$1" "WWW"
}

internet_ran() { [ -f "$HOME/page.html" ] && [ -f "$work/out/http.html" ] && [ -f "$work/out/socks.html" ] && grep -q ' Email Task.*: ' "$programs/runs.log" 2>/dev/null; }

internet_check() {
  cmp -s "$HOME/page.html" "$work/site/page.html" || fail "the page was not downloaded"
  grep -q '^127.0.0.1 GET /page.html HTTP' "$work/requests.log" || fail "the server saw no request"
  grep -q "Ran WWW Task 'Fetch the page' : Error Message: None" <<<"$dump" || fail "no run line for the download"
  grep -q " WWW Task.*: " "$programs/runs.log" || fail "the download is not in runs.log"
  for file in http socks; do
    cmp -s "$work/out/$file.html" "$work/site/page.html" || fail "the page through $file was not downloaded"
    grep -q "^127.0.0.2 GET /page.html?via=$file " "$work/requests.log" || fail "the $file proxy did not carry it"
  done
  grep -q "Ran WWW Task 'Page via http proxy' : Error Message: None" <<<"$dump" || fail "no run line for the http proxy download"
  grep -q "Ran WWW Task 'Page via socks' : Error Message: None" <<<"$dump" || fail "no run line for the socks download"

  # The mail: the envelope has both recipients, the message only the TO; the attachment's bytes
  # as they were; the body and the login nowhere in the logs, the store or the exports.
  grep -q "Ran Email Task 'Mail the figures' : Error Message: None" <<<"$dump" || fail "no run line for the mail"
  grep -q '"TO:anna@example.org,BCC:hidden@example.org,"' <<<"$dump" || fail "the recipients as stored: $dump"
  grep -q " Email Task.*: mail 'Zahlen für März' sent through smtp://127.0.0.1:$smtp from scheduler@example.org .* with 1 attachment(s)\$" \
    "$programs/runs.log" || fail "the mail is not in runs.log"
  ! grep -q "the figures are attached" "$programs/runs.log" || fail "the message body is in runs.log"
  ! grep -qF "$mail_password" "$programs/runs.log" "$work/app.log" "$HOME/Tasklist.txt" "$HOME/ActList.txt" ||
    fail "the mail password is in a log or an export"
  ! grep -qF "$mail_password" <<<"$dump" || fail "the mail password is in the store"
  "$python" "$here/../internet/servers.py" mailbox "$work/maildir" >"$work/mailbox.json"
  "$python" - "$work/mailbox.json" "$work/figures.bin" <<'PY' || fail "the mail is not as sent"
import base64, json, sys
box = json.load(open(sys.argv[1]))
assert len(box) == 1, box
m = box[0]
assert m["mailfrom"] == "scheduler@example.org", m["mailfrom"]
assert m["rcpttos"] == ["anna@example.org", "hidden@example.org"], m["rcpttos"]
assert m["to"] == "anna@example.org" and m["cc"] == "", (m["to"], m["cc"])
assert not m["bcc"] and "hidden@example.org" not in m["sent"], "Bcc in the message"
assert m["subject"] == "Zahlen für März", m["subject"]
assert m["body"] == "Grüße, Anna,\n\nthe figures are attached.", repr(m["body"])
files = [(a["filename"], a["type"], base64.b64decode(a["base64"])) for a in m["attachments"]]
assert files == [("figures.bin", "application/octet-stream", open(sys.argv[2], "rb").read())], files
PY
}
