#!/usr/bin/env bash
# Ctrl+C during a proof: the search stops at once, what its passes proved stays on disk with
# no temporary file beside it, and the message says how to take the proof up.
# Usage: preuve_interrompue.sh VIROLAC_VERIFIER PISTE
set -uo pipefail
programme=$1 piste=$2
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
"$programme" --preuve --memoire 1024 --dossier "$dossier/preuve" "$piste" \
  >"$dossier/sortie" 2>"$dossier/erreurs" &
pid=$!
sleep 3
kill -INT "$pid"
wait "$pid"
code=$?
echec=0
[ "$code" -eq 1 ] || { echo "code de sortie $code, 1 attendu"; echec=1; }
grep -q " (interrompue)$" "$dossier/sortie" || { echo "pas de « (interrompue) »"; echec=1; }
grep -q "la même commande la reprend" "$dossier/erreurs" ||
  { echo "pas de message de reprise"; echec=1; }
[ "$(ls -A "$dossier/preuve")" = "preuve.txt" ] ||
  { echo "dossier de preuve :"; ls -A "$dossier/preuve"; echec=1; }
[ "$(head -n 1 "$dossier/preuve/preuve.txt")" = "preuve virolac 1" ] ||
  { echo "fichier de preuve illisible"; echec=1; }
if [ $echec -ne 0 ]; then cat "$dossier/sortie" "$dossier/erreurs"; fi
exit $echec
