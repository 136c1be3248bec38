#!/usr/bin/env bash
# Builds Vantrell (installing what is missing) and starts it on the default data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
"$BUILD_DIR"/tool/vantrell-tool --help
