#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every project .cpp that the build compiles,
# in parallel, and fails on any finding. Needs a finished build in BUILD_DIR (default build/):
# its compile_commands.json and the moc files that sources include. TIDY_JOBS sets how many run
# at once (default: every core); arguments, if given, are regular expressions that narrow the
# files (e.g. scripts/check_tidy.sh engine/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${TIDY_JOBS:-$(nproc)}
db="$BUILD_DIR/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "No $db: build first (bash scripts/build.sh)" >&2
  exit 1
fi
# The sources git knows that the build compiles; generated files (moc, autogen) are not ours.
mapfile -t files < <(python3 - "$db" "$root" "$@" <<'PY'
import json, os, re, subprocess, sys
db, root, patterns = sys.argv[1], sys.argv[2], sys.argv[3:]
compiled = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(db))}
tracked = subprocess.run(["git", "ls-files", "*.cpp"], cwd=root, check=True, capture_output=True,
                         text=True).stdout.split()
for name in tracked:
    if os.path.realpath(os.path.join(root, name)) not in compiled:
        continue
    if patterns and not any(re.search(p, name) for p in patterns):
        continue
    print(name)
PY
)
if [ ${#files[@]} -eq 0 ]; then
  echo "No sources to check" >&2
  exit 1
fi
# Findings in the project's own headers count too; Qt's, the system's and generated ones do not.
filter="^${root}/(app|bench|engine|helper|notify|platform|resources|schedule|tasks|tests|tool|ui)/"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export root filter logs BUILD_DIR
start=$SECONDS
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$JOBS" bash -c '
  log="$logs/$(printf %s "$1" | tr / _).log"
  if ! clang-tidy -p "$BUILD_DIR" --quiet --header-filter="$filter" --warnings-as-errors="*" \
      --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1; then
    mv "$log" "$log.failed"
  fi' _
mapfile -t failed < <(find "$logs" -name '*.failed' | sort)
if [ ${#failed[@]} -ne 0 ]; then
  # One finding in a header shows once per file that includes it; print each line once.
  cat "${failed[@]}" | awk '
    / (warning|error): / { flush(); key = $0 }
    / generated\.$/ { next }
    { block = block $0 "\n" }
    function flush() { if (key != "" && !(key in seen)) { seen[key] = 1; printf "%s", block }
                       block = ""; key = "" }
    END { flush() }'
  echo "clang-tidy: findings in ${#failed[@]} of ${#files[@]} files ($((SECONDS - start)) s)" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} files clean ($((SECONDS - start)) s, $JOBS at once)"
