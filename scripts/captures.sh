#!/usr/bin/env bash
# Takes the docs' screenshots of the editor's workflow from the real program: the
# launcher and editor driven by build/tools/virolac-captures-editeur under a private X
# server (/work/shared/tools/snap or any "snap OUT.png SECONDS COMMAND..." in SNAP), each
# window cut out of the screen with ImageMagick into docs/.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
snap=${SNAP:-/work/shared/tools/snap}
cmake --build "$racine/build" --target virolac-captures-editeur >/dev/null
# A plain folder name, since the result dialog shows where the track was written.
travail=/tmp/pistes
rm -rf "$travail" && mkdir -p "$travail"
trap 'rm -rf "$travail"' EXIT

# capture STAGE SECONDS WINDOW OUT: the window named in fenetres.txt, cut out of the screen.
capture() {
  rm -f "$travail"/*
  # The tooltip of a bundled track: its grade and par.
  if [ "$1" = fiche ]; then cp "$racine"/tracks/ovale.* "$racine"/tracks/ovale_* "$travail"/; fi
  "$snap" "$travail/ecran.png" "$2" "$racine/build/tools/virolac-captures-editeur" "$1" \
    "$travail" >/dev/null 2>&1
  read -r _ x y l h < <(grep "^$3 " "$travail/fenetres.txt")
  convert "$travail/ecran.png" -crop "${l}x${h}+${x}+${y}" +repage "$racine/docs/$4"
  echo "docs/$4"
}

capture lanceur 3 lanceur lanceur.png
capture joueurs 3 joueurs joueurs.png
capture fiche 6 infobulle lanceur-fiche.png
capture terrains 4 editeur editeur-terrains.png
capture dessin 4 editeur editeur.png
# The check's lap search takes up to 10 s.
capture verification 16 verification editeur-verification.png
capture contournement 8 contournement editeur-contournement.png
capture essai 16 essai editeur-essai-reglages.png
capture course 18 course editeur-essai.png
capture infobulle 17 infobulle lanceur-infobulle.png
