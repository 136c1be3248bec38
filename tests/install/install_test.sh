#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR), starts the installed launcher as a new user
# would, checks what it prepared in the data directory, then uninstalls: every installed file
# goes, the user's data directory stays.
# Arguments: the source directory and the build directory.
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
app=
manifest="$build/install_manifest.txt"
# A real installation's list of files must survive this test.
[ -e "$manifest" ] && cp -p "$manifest" "$work/manifest.kept"
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  if [ -e "$work/manifest.kept" ]; then cp -p "$work/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"
DESTDIR="$root" cmake --install "$build" >"$work/install.log"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
bin="$root$prefix/bin"
share="$root$prefix/share"
for file in "$bin/Vantrell" "$bin/vantrell" "$bin/vantrell-helper" "$bin/vantrell-tool" \
            "$bin/vantrell-dde-peer"; do
  [ -x "$file" ] || fail "$file is not installed as a program"
done
for file in "$bin/Vantrell.html" "$share/applications/vantrell.desktop" \
            "$share/icons/hicolor/64x64/apps/vantrell.png" "$share/vantrell/uninstall-command"; do
  [ -s "$file" ] || fail "$file is not installed"
done
desktop-file-validate "$share/applications/vantrell.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=vantrell' "$share/applications/vantrell.desktop" || fail "the desktop entry does not start the launcher"
# The Uninstall message's command: this build tree's uninstall target.
grep -q -- "cmake --build $build --target uninstall\$" "$share/vantrell/uninstall-command" \
  || fail "uninstall command: $(cat "$share/vantrell/uninstall-command")"
[ "$(grep -c "" "$manifest")" -ge 9 ] || fail "the install manifest lists too little"
cp "$manifest" "$work/installed.txt"

# First start of the installed launcher by a new user: it makes the data directory, links the
# helper runtime to the installed helper and starts the program there.
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/vantrell"
(cd "$work" && exec env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
   VANTRELL_KEY_FILE="$work/store.key" "$bin/vantrell" >"$work/app.log" 2>&1) &
app=$!
for _ in $(seq 300); do [ -e "$data/Programs/Archive.txt.lock" ] && break; sleep 0.1; done
[ -e "$data/Programs/Archive.txt.lock" ] || { cat "$work/app.log"; fail "the installed program did not start in $data/Programs"; }
[ -L "$data/jre/bin/jrew" ] || fail "the helper runtime is not linked"
[ "$(readlink -f "$data/jre/bin/jrew")" = "$(readlink -f "$bin/vantrell-helper")" ] \
  || fail "the helper runtime links to $(readlink -f "$data/jre/bin/jrew")"
kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -KILL "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
app=
echo "kept" >"$data/Programs/mine.txt"

# Uninstalling as the uninstall target does (`DESTDIR=... cmake --build BUILD --target uninstall`).
(cd "$build" && DESTDIR="$root" cmake -P "$src/cmake/Uninstall.cmake" >"$work/uninstall.log")
while IFS= read -r file || [ -n "$file" ]; do
  if [ -e "$root$file" ] || [ -L "$root$file" ]; then fail "$file is still there after uninstalling"; fi
done <"$work/installed.txt"
[ -z "$(find "$root" -type f -o -type l)" ] || fail "left behind: $(find "$root" -type f -o -type l)"
# The user's data stays: the store directory, its files and the runtime link.
[ "$(cat "$data/Programs/mine.txt")" = kept ] || fail "the data directory was touched"
[ -L "$data/jre/bin/jrew" ] || fail "the data directory lost its runtime link"
echo "install, first start and uninstall: all good"
