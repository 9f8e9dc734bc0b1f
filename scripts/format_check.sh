#!/usr/bin/env bash
# Fails when a C++ file of the repository is not as clang-format (.clang-format at the root) writes it,
# and names each such file. scripts/format_check.sh --fix formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format || command -v clang-format-14 || true)
if [[ -z "$format" ]]; then
  echo "format_check: clang-format is not installed (apt-get install clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.cc')
if [[ "${1:-}" == "--fix" ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi
# One run over every file; each place it would change reads "FILE:LINE:COL: error: code should be clang-formatted".
mapfile -t bad < <("$format" --dry-run -Werror "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'format_check: not formatted: %s\n' "${bad[@]}" >&2
  echo "format_check: run scripts/format_check.sh --fix (or clang-format -i FILE) and commit" >&2
  exit 1
fi
echo "format_check: ${#files[@]} files formatted"
