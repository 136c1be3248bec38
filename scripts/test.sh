#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test, then a bounded fuzzing run
# of the store reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
bash scripts/fuzz.sh "${FUZZ_RUNS:-50000}"
