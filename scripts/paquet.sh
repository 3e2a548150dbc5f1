#!/usr/bin/env bash
# Builds the Debian package build-paquet/virolac_<version>_<architecture>.deb: the programs
# alone (no tests), with Debian's hardening flags, installed under /usr in Debian's layout
# for games and packed by CPack, whose dependencies come from dpkg-shlibdeps.
# Install it with: sudo apt install ./build-paquet/virolac_<version>_<architecture>.deb
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
constr="$racine/build-paquet"
"$racine/scripts/setup.sh" --outils-seulement

umask 022 # the package's folders and files are 0755 and 0644, whoever builds it
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$racine" -B "$constr" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DVIROLAC_TESTS=OFF -DVIROLAC_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$constr" -j"$(nproc)"
rm -f "$constr"/virolac_*.deb
(cd "$constr" && cpack -G DEB >cpack.log) || { cat "$constr/cpack.log"; exit 1; }
ls "$constr"/virolac_*.deb
