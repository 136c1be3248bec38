#!/usr/bin/env bash
# Fuzzes the store reader for a bounded number of runs (argument; default 50000). A crash is
# kept under tests/fuzz/regressions/ so that it becomes a regression case.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-50000}
FUZZ_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTRELL_FUZZ=ON -DVANTRELL_BUILD_UI=OFF -DVANTRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$FUZZ_DIR" -j"$(nproc)" --target store_fuzzer
corpus=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$corpus" "$log"' EXIT
cp tests/fuzz/seed-store.bin tests/fuzz/regressions/* "$corpus"/ 2>/dev/null || true
# Inputs may grow to 4 MB: room for activity logs far beyond the fixed table, where a count read
# from the file could drive an allocation; one allocation above 256 MB is reported as a failure.
if ! "$FUZZ_DIR"/tests/fuzz/store_fuzzer -runs="$RUNS" -max_len=4194304 -malloc_limit_mb=256 \
  -artifact_prefix=tests/fuzz/regressions/ "$corpus" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: the store reader failed; the input is kept in tests/fuzz/regressions/"
  exit 1
fi
echo "fuzz: $RUNS runs of the store reader, no crash"
