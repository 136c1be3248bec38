#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test, then a bounded fuzzing run
# of the store reader.
#
# The end-to-end tests (label e2e) spend most of their time waiting for the clock, each on a
# display, a bus and ports of its own: they run beside the other tests, E2E_JOBS of them at once
# (by default as many as there are cores, at least 4 and at most 8), from their own folder of the
# build tree, so that the two ctest runs keep their records apart. Their report follows the
# others'.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
jobs=$(nproc)
e2e_jobs=${E2E_JOBS:-$((jobs < 4 ? 4 : jobs > 8 ? 8 : jobs))}
e2e=
if [ -f "$BUILD_DIR/tests/e2e/CTestTestfile.cmake" ]; then
  ctest --test-dir "$BUILD_DIR/tests/e2e" --output-on-failure -j"$e2e_jobs" >"$BUILD_DIR/e2e-tests.log" 2>&1 &
  e2e=$!
fi
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$jobs" -LE e2e || status=$?
if [ -n "$e2e" ]; then
  e2e_status=0
  wait "$e2e" || e2e_status=$?
  cat "$BUILD_DIR/e2e-tests.log"
  [ "$e2e_status" = 0 ] || status=$e2e_status
fi
[ "$status" = 0 ] || exit "$status"
bash scripts/fuzz.sh "${FUZZ_RUNS:-50000}"
