#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (only what is missing), then
# configures and builds into build/. Sourced by run.sh and test.sh; safe to run again.
# With --outils-seulement, installs what is missing and builds nothing.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The build and tests; then what makes and checks the Debian package (scripts/paquet.sh).
paquets=(cmake ninja-build g++ clang clang-format libclang-rt-14-dev qt6-base-dev libgif-dev
         googletest libgtest-dev libbenchmark-dev xvfb xauth imagemagick qt6-translations-l10n
         file dpkg-dev lintian desktop-file-utils appstream man-db shared-mime-info xdg-utils
         libfile-mimeinfo-perl)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installation de : ${manquants[*]}"
  sudo_=""; [ "$(id -u)" = 0 ] || sudo_="sudo"
  $sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq "${manquants[@]}"
fi
[ "${1:-}" != "--outils-seulement" ] || exit 0

cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$racine/build" -j"$(nproc)"
