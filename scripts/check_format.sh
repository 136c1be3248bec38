#!/usr/bin/env bash
# Fails when a C or C++ source differs from .clang-format; prints the files and the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files '*.cpp' '*.h' '*.c')
if [ ${#bad[@]} -ne 0 ]; then
  printf 'Not formatted: %s\n' "${bad[@]}"
  echo "Fix with: clang-format -i ${bad[*]}"
  exit 1
fi
echo "Format: every source as .clang-format says"
