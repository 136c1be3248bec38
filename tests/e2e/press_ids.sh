#!/usr/bin/env bash
# The controls the end-to-end scripts press by id are where the scripts look for them: every id
# name they use is in the program's headers, and each dialog and control named together in one
# press is a control of that dialog's template (e2e_control_point finds it). A renamed or moved
# control fails here at once, not after minutes of a script under Xvfb.
finder=$1
here=$(cd "$(dirname "$0")" && pwd)
e2e_no_display=1 e2e_keep_bus=1
source "$here/lib.sh"
export QT_QPA_PLATFORM=offscreen
scripts=("$here"/*.sh "$here"/day/*.sh)
checked=0
for name in $(grep -ohE '\bID[CD]_[A-Z0-9_]+' "${scripts[@]}" | sort -u); do
  resource_id "$name" >/dev/null || exit 1
done
while read -r dialog control; do
  "$finder" "$(resource_id "$dialog")" "$(resource_id "$control")" 0 0 0 0 >/dev/null ||
    fail "the scripts press $control of $dialog, which is not there"
  checked=$((checked + 1))
done < <(grep -ohE 'IDD_[A-Z0-9_]+ IDC_[A-Z0-9_]+' "${scripts[@]}" | sort -u)
[ "$checked" -gt 10 ] || fail "only $checked presses found in the scripts"
echo "e2e: every id the scripts use is known; $checked dialog and control pairs found in their templates"
