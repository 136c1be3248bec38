#!/usr/bin/env bash
# The Debian package as a user meets it: built by scripts/package.sh (lintian without errors),
# installed with apt-get on this machine, `vantrell --hidden` started from the installed launcher
# with a task due now, which it runs; then removed, which leaves the user's data. Needs root (or
# password-less sudo) and apt-get; skipped (77) otherwise, and when a vantrell package is already
# installed here, which this test must not replace.
src=$1
here=$(dirname "$0")
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "SKIP: installing a package needs root"; exit 77; }
  SUDO="sudo -n"
fi
command -v apt-get >/dev/null || { echo "SKIP: no apt-get"; exit 77; }
if dpkg-query -W -f='${Status}' vantrell 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a vantrell package is installed here already"; exit 77
fi
source "$here/lib.sh"
installed=
remove_package() { [ -n "$installed" ] && $SUDO apt-get remove -y vantrell >"$work/remove.log" 2>&1; installed=; }
trap 'remove_package; cleanup' EXIT

deb=$(bash "$src/scripts/package.sh" 2>"$work/package.log" | tail -n 1)
[ -f "$deb" ] || { cat "$work/package.log"; fail "no package was made"; }
case "$(basename "$deb")" in vantrell_*_amd64.deb) ;; *) fail "the package is named $deb" ;; esac
installed=yes
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$deb" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "apt-get install of the package failed"; }
for file in /usr/bin/vantrell /usr/bin/Vantrell /usr/bin/vantrell-tool /usr/bin/vantrell-helper; do
  [ -x "$file" ] || fail "$file is not installed"
done
man -w vantrell-tool >/dev/null || fail "no manual page for vantrell-tool"
desktop-file-validate /usr/share/applications/vantrell.desktop || fail "the installed desktop entry"
[ "$(cat /usr/share/vantrell/uninstall-command)" = "sudo apt-get remove vantrell" ] \
  || fail "the Uninstall message would say $(cat /usr/share/vantrell/uninstall-command)"

# A new user's first start from the menu's command, hidden, with a task due this minute.
home="$work/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
data="$XDG_DATA_HOME/vantrell"
mkdir -p "$data/Programs"
echo "packaged run" >"$work/source.txt"
# No tray host is needed: without one, --hidden keeps the window on the screen, as it should.
while [ "$(date +%S)" -ge 50 ]; do sleep 1; done
due=$(LC_ALL=C date '+%a %b %d %H:%M:00 %Y')
python3 "$here/hand_store.py" "$data/Programs/Archive.txt" 0 \
  --task "Packaged copy|Basic Archive|On Schedule|$due|NotSet|1|Day|No Exceptions|0|$work/source.txt|$work/copy.txt|0"
vantrell --hidden >>"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 300); do [ -f "$work/copy.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/copy.txt" 2>/dev/null)" = "packaged run" ] || { cat "$work/app.log"; fail "the installed program ran nothing"; }
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app" || fail "the installed program ended with status $?"
app=
vantrell-tool dump "$data/Programs/Archive.txt" | grep -q "Vantrell Shut Down" || fail "the store was not saved at the close"

remove_package
[ ! -e /usr/bin/vantrell ] || fail "apt-get remove left /usr/bin/vantrell"
[ -s "$data/Programs/Archive.txt" ] || fail "apt-get remove took the user's store"
echo "package: built, installed, ran a due task hidden, removed; the user's data stays"
