#!/usr/bin/env bash
# Builds the Debian package (installing what is missing) into build-deb/ (override with
# PACKAGE_BUILD_DIR), checks it with lintian, and prints the package's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${PACKAGE_BUILD_DIR:-build-deb}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVANTRELL_PACKAGE=ON -DVANTRELL_BUILD_TESTS=OFF -DVANTRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" >/dev/null
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls -t "$BUILD_DIR"/vantrell_*_*.deb | head -n 1)
lintian --fail-on error "$deb" >&2
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
