#!/usr/bin/env bash
# A bundled track is exactly what the generator draws today: its picture, zone map and track
# file, byte for byte. A file edited by hand, or a generator changed without regenerating
# the tracks, fails here. A track's proved par (NAME.par), if any, is read by the generator.
# Usage: piste_regeneree.sh GENERATOR TRACKS_FOLDER NAME
set -euo pipefail
shopt -s nullglob
generateur=$1 dossier=$2 nom=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A proved par kept beside the track goes with it: the generator reads it there.
attendus=3
if [ -e "$dossier/$nom.par" ]; then cp "$dossier/$nom.par" "$tmp/"; attendus=4; fi
"$generateur" "$tmp" "$nom" >/dev/null
produits=("$tmp"/*)
[ "${#produits[@]}" -eq $attendus ] ||
  { echo "$nom: the generator wrote $((${#produits[@]} + 3 - attendus)) files, not 3"; exit 1; }
statut=0
for f in "${produits[@]}"; do
  fichier=$(basename "$f")
  if ! cmp -s "$f" "$dossier/$fichier"; then
    echo "$dossier/$fichier differs from what the generator draws (regenerate it with virolac-generateur-pistes)"
    statut=1
  fi
done
exit $statut
