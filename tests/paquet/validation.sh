#!/usr/bin/env bash
# The Debian package as the distribution's tools see it: dependencies found by
# dpkg-shlibdeps, the menu entry and the AppStream entry valid, and lintian without an
# error or a warning (those the package accepts are in its lintian overrides, with why).
# Usage: validation.sh FOLDER_OF_THE_DEB VERSION. Exit 77 (skipped) without the package.
set -uo pipefail
paquet=$(ls "$1"/virolac_"$2"_*.deb 2>/dev/null | head -n 1)
if [ -z "$paquet" ]; then
  echo "Pas de paquet virolac_$2_*.deb dans $1 : il se construit avec scripts/paquet.sh"
  exit 77
fi
for outil in dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$outil" >/dev/null || { echo "$outil manque : scripts/setup.sh l'installe"; exit 77; }
done
echo "== $paquet"
echec=0
verifier() { # verifier TEXTE COMMANDE...: runs it, shows its output, counts a failure
  local sortie rc
  sortie=$("${@:2}" 2>&1); rc=$?
  printf '%s (%s) : code %d\n' "$1" "${*:2}" "$rc"
  [ -z "$sortie" ] || printf '%s\n' "$sortie" | sed 's/^/    /'
  [ $rc -eq 0 ] || echec=1
}

depends=$(dpkg-deb -f "$paquet" Depends)
echo "Depends: $depends"
for bibliotheque in libqt6widgets6 libqt6gui6 libqt6core6 libgif7 libstdc++6 libc6; do
  [[ ", $depends," == *", $bibliotheque "* ]] || { echo "!! dépendance absente : $bibliotheque"; echec=1; }
done

racine=$(mktemp -d)
trap 'rm -rf "$racine"' EXIT
dpkg-deb -x "$paquet" "$racine"
verifier "entrée de menu" desktop-file-validate "$racine"/usr/share/applications/org.virolac.Virolac.desktop
# The entry takes the files a file manager hands over, of the package's own types.
grep -qx 'MimeType=application/x-virolac-replay;application/x-virolac-track;' \
  "$racine"/usr/share/applications/org.virolac.Virolac.desktop ||
  { echo "!! l'entrée de menu ne déclare pas les rejeux et les pistes (MimeType)"; echec=1; }
grep -q '^Exec=.* %F$' "$racine"/usr/share/applications/org.virolac.Virolac.desktop ||
  { echo "!! l'entrée de menu ne prend pas de fichiers (%F)"; echec=1; }
verifier "AppStream" appstreamcli validate --no-net --pedantic \
  "$racine"/usr/share/metainfo/org.virolac.Virolac.metainfo.xml
verifier "lintian" lintian --fail-on error,warning --show-overrides "$paquet"
exit $echec
