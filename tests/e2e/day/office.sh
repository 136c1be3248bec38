# The office kinds (Microsoft > Access, Excel, Word, PowerPoint), each started on a document of the
# day's own by a stand-in program typed into its dialog in place of the preset one (or, for
# PowerPoint, chosen with Browse). A stand-in
# writes its arguments as [a][b]...; the Excel macro goes to vantrell-dde-peer on the workbook's
# file name as topic.

office_setup() {
  docs="$work/my docs"
  mkdir -p "$docs"
  for doc in "sales db.mdb" "day book.xls" "show.ppt"; do echo "$doc" >"$docs/$doc"; done
  echo "the letter" >"$HOME/letter.doc"
  for kind in access excel word powerpoint; do
    printf '#!/bin/sh\nfor a in "$@"; do printf "[%%s]" "$a"; done >"%s.part"\nmv "%s.part" "%s"\n' \
      "$work/out/$kind-args" "$work/out/$kind-args" "$work/out/$kind-args" >"$work/bin/$kind"
    chmod +x "$work/bin/$kind"
  done
  "$peer" EXCEL "day book.xls" >"$work/excel-peer.out" 2>"$work/excel-peer.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q serving "$work/excel-peer.log" 2>/dev/null && break; sleep 0.1; done
  grep -q serving "$work/excel-peer.log" || fail "the Excel peer did not start"
}

# office_task MENU-KEYS CAPTION TITLE PROGRAM DOCUMENT: opens the kind's dialog from the Microsoft
# menu and types the title, the stand-in over the preset program path, and the document.
office_task() {
  open_menu "alt+s $1" "$2"
  focus_dialog "$2"
  xdotool type --delay 5 "$3"
  xdotool key Tab ctrl+a; xdotool type --delay 5 "$4"
  xdotool key Tab Tab; xdotool type --delay 5 "$5"
}
# office_macro CAPTION DIALOG MACRO: Run Macro, then the macro into the field it enables.
office_macro() {
  press "$1" "$2" IDC_OFFICE_SECOND
  press "$1" "$2" IDC_OFFICE_MACRO
  xdotool type --delay 5 "$3"
}

office_make() {
  office_task "Down Return" '^MSAcess97 Parameters$' "Sales macro" "$work/bin/access" "$docs/sales db.mdb"
  office_macro '^MSAcess97 Parameters$' IDD_ACCESS Nightly
  step access
  open_schedule press '^MSAcess97 Parameters$' IDD_ACCESS IDC_ACCESS_SCHEDULE
  schedule_now access
  made "Sales macro" MSAccess

  office_task "Return" '^MSExcel97 Parameters$' "Update the book" "$work/bin/excel" "$docs/day book.xls"
  office_macro '^MSExcel97 Parameters$' IDD_EXCEL Update
  step excel
  open_schedule press '^MSExcel97 Parameters$' IDD_EXCEL IDC_EXCEL_SCHEDULE
  schedule_now excel
  made "Update the book" MSExcel

  # A document under the home directory, as a user may write it.
  office_task "Down Down Return" '^MSWord Parameters$' "Format the letter" "$work/bin/word" "~/letter.doc"
  office_macro '^MSWord Parameters$' IDD_WORD Format
  step word
  open_schedule press '^MSWord Parameters$' IDD_WORD IDC_WORD_SCHEDULE
  schedule_now word
  made "Format the letter" MSWord

  # The program chosen with Browse: the dialog then bears the chosen file's name.
  open_menu "alt+s Down Down Down Return" '^PowerPoint$'
  focus_dialog '^PowerPoint$'
  xdotool type --delay 5 "Show the slides"
  press '^PowerPoint$' IDD_POWERPOINT IDC_OFFICE_BROWSE_PROGRAM
  focus_dialog '^File Name$'
  xdotool type --delay 5 "$work/bin/powerpoint"
  step powerpoint-browse
  # Open stays disabled until the file dialog has read the directory: Return until it takes, with
  # time enough for the dialog to go that no Return reaches the task dialog.
  sleep 1
  for _ in $(seq 10); do
    xdotool key Return
    for _ in $(seq 30); do find_windows '^File Name$' >/dev/null || break 2; sleep 0.1; done
  done
  # The search ignores case: it finds the dialog under its first name too, until it is renamed.
  local caption
  for _ in $(seq 50); do
    caption=$(query_window '^powerpoint$' getwindowname '{id}') || exit 1
    [ "$caption" = powerpoint ] && break
    sleep 0.1
  done
  [ "$caption" = powerpoint ] || fail "the dialog after Browse is called $caption"
  press '^powerpoint$' IDD_POWERPOINT IDC_OFFICE_DOCUMENT
  xdotool type --delay 5 "$docs/show.ppt"
  press '^powerpoint$' IDD_POWERPOINT IDC_POWERPOINT_SLIDE_SHOW
  step powerpoint
  open_schedule press '^powerpoint$' IDD_POWERPOINT IDC_POWERPOINT_SCHEDULE
  schedule_now powerpoint
  made "Show the slides" MSPowerPoint
}

office_ran() {
  for kind in access excel word powerpoint; do [ -f "$work/out/$kind-args" ] || return 1; done
  [ -s "$work/excel-peer.out" ]
}

office_check() {
  local kind expected
  for kind in access excel word powerpoint; do
    case $kind in
      access) expected="[$docs/sales db.mdb][/x][Nightly]" ;;
      excel) expected="[$docs/day book.xls]" ;;
      word) expected="[$HOME/letter.doc][/mFormat]" ;;
      powerpoint) expected="[/s][$docs/show.ppt]" ;;
    esac
    [ "$(cat "$work/out/$kind-args")" = "$expected" ] || fail "$kind was started with $(cat "$work/out/$kind-args")"
  done
  [ "$(cat "$work/excel-peer.out")" = '[RUN("Update")]' ] || fail "the Excel peer got: $(cat "$work/excel-peer.out")"
  for title in "MSAccess Task 'Sales macro'" "MSExcel Task 'Update the book'" \
    "MSWord Task 'Format the letter'" "MSPowerPoint Task 'Show the slides'"; do
    grep -q "Ran $title : Error Message: No Error Detected\"" <<<"$dump" || fail "no run line for $title"
  done
  # Each stand-in is the program the next task of its kind starts from.
  for kind in Access:access Excel:excel Word:word PowerPoint:powerpoint; do
    grep -qF "\"m_str${kind%%:*}Path\": \"$work/bin/${kind#*:}\"" <<<"$dump" || fail "the ${kind%%:*} path was not remembered"
  done
  # A launch that failed would have left its reason there.
  ! grep -qE " MS(Access|Excel|Word|PowerPoint) Task '" "$programs/runs.log" 2>/dev/null || fail "an office run left a failure in runs.log"
}
