#!/usr/bin/env bash
# Builds the platform layer, the DDE peer and the engine with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (override with ASAN_BUILD_DIR) and runs their tests,
# leaving out those labelled no_sanitize (a preloaded fault library, a memory limit).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
DIR=${ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRELL_SANITIZE=ON \
  -DVANTRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$DIR" -j"$(nproc)" --target platform_tests dde_tests engine_tests vantrell-tool \
  vantrell-dde-peer
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$DIR" -L '^(platform|dde|engine)$' -LE no_sanitize --output-on-failure \
  -j"$(nproc)"
