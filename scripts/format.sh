#!/usr/bin/env bash
# The sources in the project's formatting (.clang-format). With --verifier, changes nothing
# and fails on the first file that differs: the test that keeps the tree formatted.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$racine"
mapfile -d '' sources < <(find bench editor engine fuzz launcher platform race_window replay \
  solver tests tools track verifier \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | sort -z)
if [ "${1:-}" = "--verifier" ]; then
  exec clang-format --dry-run -Werror "${sources[@]}"
fi
clang-format -i "${sources[@]}"
