#!/usr/bin/env bash
# Sets up and builds the game and its Debian package, then runs every test: once in the
# normal build (with the package's checks and install test), once more in build-asan/ under
# AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$racine/scripts/setup.sh"
"$racine/scripts/paquet.sh"
cd "$racine/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"

# The sanitizer build: same tests, no benchmarks. Qt and the system libraries are not
# instrumented; the leaks that they keep until exit are listed in lsan.supp.
cmake -S "$racine" -B "$racine/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIROLAC_SANITIZE=ON -DVIROLAC_BENCH=OFF >/dev/null
cmake --build "$racine/build-asan" -j"$(nproc)"
cd "$racine/build-asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions="$racine/scripts/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
