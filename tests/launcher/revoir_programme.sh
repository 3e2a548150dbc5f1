#!/usr/bin/env bash
# The real game given replay files, as a file manager starts it, under a private X server:
# one window for each replay, titled after its track, beside the launcher; a replay whose
# track has changed opens no window but an error box.
# Usage: revoir_programme.sh VIROLAC VIROLAC_EXEMPLE_REJEU TRACKS_FOLDER.
# Exit 77 (skipped) without Xvfb or xwininfo.
set -uo pipefail
jeu=$1 exemple=$2 pistes=$3
for outil in Xvfb xwininfo; do
  command -v "$outil" >/dev/null || { echo "$outil manque : test sauté"; exit 77; }
done
d=$(mktemp -d)
xpid="" jpid=""
fin() {
  [ -z "$jpid" ] || { kill "$jpid" 2>/dev/null; wait "$jpid" 2>/dev/null; }
  [ -z "$xpid" ] || { kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; }
  rm -rf "$d"
}
trap fin EXIT
mkdir -p "$d/rejeux" "$d/maison" "$d/vide" "$d/changee"
cp "$pistes"/lac* "$pistes"/ovale* "$d/rejeux/"
(cd "$d/rejeux" && "$exemple" lac.pcr lac.vlr 2 1 && "$exemple" ovale.pcr ovale.vlr 2 1) >/dev/null 2>&1 || exit 1
cp "$pistes"/lac* "$d/changee/"
(cd "$d/changee" && "$exemple" lac.pcr lac.vlr 2 1 >/dev/null 2>&1 && echo "; changée" >>lac.pcr)

tube="$d/tube"; mkfifo "$tube"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$tube" >/dev/null 2>&1 &
xpid=$!
read -r -t 10 ecran <"$tube" || { echo "Xvfb ne démarre pas : test sauté"; exit 77; }

# fenetres ATTENDUE ARGUMENTS...: the game started on them; the names of its windows once
# the window ATTENDUE has come (or 30 s have passed).
fenetres() {
  (cd "$d/vide" && exec env HOME="$d/maison" XDG_DATA_HOME="$d/maison/donnees" \
    DISPLAY=":$ecran" QT_QPA_PLATFORM=xcb "$jeu" "${@:2}") >>"$d/jeu.log" 2>&1 &
  jpid=$!
  for _ in $(seq 150); do
    xwininfo -display ":$ecran" -root -tree 2>/dev/null | grep -qF "\"$1\"" && break
    sleep 0.2
  done
  sleep 0.5 # any window that should not be there has had time to come too
  xwininfo -display ":$ecran" -root -tree 2>/dev/null | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p' | sort -u
  kill "$jpid" 2>/dev/null; wait "$jpid" 2>/dev/null; jpid=""
}

echec=0
attendu() { # attendu TEXTE LISTE NOM...: each name is in the list of windows
  local nom
  for nom in "${@:3}"; do
    grep -qxF "$nom" <<<"$2" || { echo "RATÉ  $1 : pas de fenêtre « $nom » parmi :"; sed 's/^/      /' <<<"$2"; echec=1; return; }
  done
  echo "ok    $1"
}

vues=$(fenetres "Virolac - Rejeu - Ovale de la plaine" "$d/rejeux/lac.vlr" "../rejeux/ovale.vlr")
attendu "deux rejeux, deux fenêtres à côté du lanceur" "$vues" Virolac \
  "Virolac - Rejeu - Circuit du lac" "Virolac - Rejeu - Ovale de la plaine"

refus=$(fenetres Erreur "$d/changee/lac.vlr")
attendu "un rejeu dont la piste a changé : une boîte d'erreur" "$refus" Virolac Erreur
if grep -q "Rejeu" <<<"$refus"; then echo "RATÉ  un rejeu refusé a ouvert une fenêtre"; echec=1; fi

[ $echec -eq 0 ] || { echo "-- sortie du jeu :"; cat "$d/jeu.log"; }
exit $echec
