#!/usr/bin/env bash
# Builds Vantrell (installing what is missing) and starts it on the default data directory,
# ${XDG_DATA_HOME:-~/.local/share}/vantrell/Programs (made on first start).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Vantrell is built, but no display is set (DISPLAY or WAYLAND_DISPLAY): start it from a"
  echo "desktop session with: $BUILD_DIR/vantrell" >&2
  exit 1
fi
exec "$BUILD_DIR"/vantrell
