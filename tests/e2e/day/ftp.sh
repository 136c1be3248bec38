# The FTP kind, against a loopback FTP server with a user and password (Internet > Ftp Files):
# a put of a binary file into a folder of the user's area, with ASCII left selected (a put is
# always binary), and a binary get of another file to a ~ path. The login is typed into the
# dialog. After the day's restart the get is edited and runs again with the password as the store
# kept it. The password is looked for in every file of the day and in the program's output.

ftp_user=kim
# Blanks, '@', ':', '#' and '%41' would each change a URL that carried the password.
ftp_password='Heron:42 @pw#%41'

ftp_setup() {
  ftp_root="$work/ftp"
  mkdir -p "$ftp_root/anon" "$ftp_root/$ftp_user/inbox"
  # Line ends of both kinds and bytes past 127 up front: an ASCII transfer would change them.
  { printf 'report\r\nline\n\000\377\r\n'; head -c 300000 /dev/urandom; } >"$work/report.bin"
  { printf 'photo\r\n\r\n\200\n'; head -c 200000 /dev/urandom; } >"$ftp_root/$ftp_user/photo.bin"
  "$python" "$here/../tasks/ftp_server.py" "$ftp_root/anon" "$ftp_root/$ftp_user" "$ftp_user" "$ftp_password" \
    >"$work/ftp.port" 2>"$work/ftp.log" &
  pids+=($!)
  for _ in $(seq 300); do [ -s "$work/ftp.port" ] && break; sleep 0.1; done
  [ -s "$work/ftp.port" ] || fail "the FTP server did not start"
  ftp_port=$(head -n 1 "$work/ftp.port")
  await_listening "$ftp_port"
}

# ftp_field CONTROL TEXT: replaces the text of a field of the FTP dialog.
ftp_field() {
  press '^FTP Parameters$' IDD_FTP "$1"
  sleep 0.1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 5 "$2"
}

# ftp_task STEP TITLE REMOTE LOCAL OPERATION TRANSFER: an FTP task through the dialog with the
# user's login; OPERATION and TRANSFER are the radio buttons to click.
ftp_task() {
  local name=$1; shift
  open_menu "alt+i Return" '^FTP Parameters$'                     # Internet > Ftp Files
  query_window '^FTP Parameters$' windowfocus --sync '{id}' >/dev/null || exit 1
  ftp_field IDC_FTP_TITLE "$1"
  ftp_field IDC_FTP_SERVER "127.0.0.1"
  ftp_field IDC_FTP_PORT "$ftp_port"
  ftp_field IDC_FTP_REMOTE_FILE "$2"
  ftp_field IDC_FTP_LOCAL_FILE "$3"
  press '^FTP Parameters$' IDD_FTP "$4"
  press '^FTP Parameters$' IDD_FTP "$5"
  press '^FTP Parameters$' IDD_FTP IDC_FTP_PRIVATE
  sleep 0.3
  ftp_field IDC_FTP_USER_NAME "$ftp_user"
  ftp_field IDC_FTP_PASSWORD "$ftp_password"
  step "ftp-$name"
  open_schedule press '^FTP Parameters$' IDD_FTP IDC_FTP_SCHEDULE
  schedule_now "ftp-$name"
  made "$1" "FTP"
}

ftp_make() {
  ftp_task put "Send the report" "inbox/report.bin" "$work/report.bin" IDC_FTP_PUT IDC_FTP_ASCII
  ftp_task get "Fetch the photo" "photo.bin" "~/photo.bin" IDC_FTP_GET IDC_FTP_BINARY
}

# ftp_again: after the restart, in a copy of the store, the get is edited to a new local file and
# scheduled from now: it runs with the password as it came back from the store and the dialog.
ftp_again() {
  local again="$work/ftp-again/Programs"
  mkdir -p "$again"
  cp "$store" "$again/Archive.txt"
  programs=$again start_program "$program"
  press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_TASK_LIST 40 17      # the list's first row
  sleep 0.3
  xdotool type --delay 5 "Fetch the photo"                        # the list's search by title
  sleep 0.5
  press '^Vantrell$' IDD_VANTRELL_DIALOG IDC_EDIT
  await_window '^FTP Parameters$'
  sleep 0.3
  ftp_field IDC_FTP_LOCAL_FILE "~/photo-again.bin"
  step ftp-edit
  open_schedule press '^FTP Parameters$' IDD_FTP IDC_FTP_SCHEDULE
  schedule_from_now ftp-edit
  # A start that has passed may be told in a message box: acknowledge it.
  if find_windows '^Vantrell$' | grep -qv "^$window\$"; then xdotool key Return; sleep 0.3; fi
  for _ in $(seq 900); do [ -f "$HOME/photo-again.bin" ] && break; sleep 0.1; done
  step ftp-again
  close_program
  again_dump=$("$tool" dump "$again/Archive.txt")
}

ftp_ran() { cmp -s "$work/report.bin" "$ftp_root/$ftp_user/inbox/report.bin" && [ -f "$HOME/photo.bin" ]; }

ftp_check() {
  cmp -s "$work/report.bin" "$ftp_root/$ftp_user/inbox/report.bin" || fail "the put did not arrive intact"
  cmp -s "$ftp_root/$ftp_user/photo.bin" "$HOME/photo.bin" || fail "the get did not arrive intact"
  [ -z "$(ls -A "$ftp_root/anon")" ] || fail "something went to the anonymous area: $(ls -A "$ftp_root/anon")"
  local title line cell
  for title in "Send the report" "Fetch the photo"; do
    # One run each, in its minute, and a success.
    [ "$(grep -c "Ran FTP Task '$title' : " <<<"$dump")" -eq 1 ] || fail "not one run of $title"
    grep -qF "Ran FTP Task '$title' : Error Message: No Error\"" <<<"$dump" || fail "no success line for $title"
    grep -qF "Ran FTP Task '$title' : Error Message: No Error" "$HOME/ActList.txt" || fail "no success line exported for $title"
    # The login was kept over the restart: a user, the private choice and a (masked) password.
    line=$(grep -F "\"TaskTitle\": \"$title\"" <<<"$dump") || fail "$title is not in the dump"
    for cell in '"Param7": "true"' '"Param8": "********"' "\"Param9\": \"$ftp_user\""; do
      grep -qF "$cell" <<<"$line" || fail "$title: no $cell in $line"
    done
  done
  ftp_again
  cmp -s "$ftp_root/$ftp_user/photo.bin" "$HOME/photo-again.bin" ||
    fail "the edited get did not run with the kept login: $(grep "Fetch the photo' :" <<<"$again_dump")"
  [ "$(grep -c "Ran FTP Task 'Fetch the photo' : Error Message: No Error\"" <<<"$again_dump")" -eq 2 ] ||
    fail "not two successful runs of the get: $(grep "Fetch the photo' :" <<<"$again_dump")"
  # The password, as typed and in the plain encodings, is in no file of the day (the store,
  # runs.log, the exports, the program's output, ...), nor in the dump or the listing.
  local form leaks
  for form in "$ftp_password" "$(printf %s "$ftp_password" | base64)" "$(printf %s "$ftp_password" | od -An -tx1 | tr -d ' \n')"; do
    leaks=$(grep -rlaF -- "$form" "$work" || true)
    [ -z "$leaks" ] || fail "the password is in $(sed "s|^$work/||" <<<"$leaks" | tr '\n' ' ')"
    ! grep -qaF -- "$form" <<<"$dump$listing$again_dump" || fail "the password is in a dump or the listing"
  done
}
