#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (override with
# ASAN_BUILD_DIR) and runs tests there, leaving out those labelled no_sanitize (a preloaded fault
# library, a memory limit). By default only the platform layer, the DDE peer and the engine are
# built and tested; with the argument "all", everything, and every test but the end-to-end ones.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
DIR=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRELL_SANITIZE=ON \
  -DVANTRELL_BUILD_BENCH=OFF >/dev/null
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
if [ "${1:-}" = all ]; then
  cmake --build "$DIR" -j"$(nproc)"
  ctest --test-dir "$DIR" -LE no_sanitize -E '^e2e_' --output-on-failure -j"$(nproc)"
else
  cmake --build "$DIR" -j"$(nproc)" --target platform_tests dde_tests engine_tests vantrell-tool \
    vantrell-dde-peer
  ctest --test-dir "$DIR" -L '^(platform|dde|engine)$' -LE no_sanitize --output-on-failure \
    -j"$(nproc)"
fi
