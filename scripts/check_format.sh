#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format (the repository's .clang-format) would write, and
# names each file; `make format` rewrites them. Run by CTest as FormatCheck, so by `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is missing (bash scripts/deps.sh installs it)" >&2
  exit 1
fi

count=$(find engine gameplay extras game tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
# One clang-format per batch of files: each difference is a "file:line:col: error:" line on stderr.
bad=$(find engine gameplay extras game tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 -r -n 64 clang-format --dry-run --Werror 2>&1 >/dev/null | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' |
  sort -u || true)
if [[ -n "$bad" ]]; then
  sed 's/$/: not formatted (make format rewrites it)/' <<<"$bad"
  echo "check_format: $(wc -l <<<"$bad") of $count files differ from clang-format"
  exit 1
fi
echo "check_format: $count files formatted"
