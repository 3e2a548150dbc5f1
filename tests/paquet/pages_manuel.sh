#!/usr/bin/env bash
# Every option that a program's usage text names is described in its manual pages, English
# and French: a new option cannot ship undocumented.
# Usage: pages_manuel.sh DOSSIER_MAN PROGRAMME...
set -uo pipefail
man=$1; shift
echec=0
for programme in "$@"; do
  nom=$(basename "$programme")
  # The usage text, printed for a command line without a file.
  usage=$("$programme" 2>&1 </dev/null)
  options=$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$usage" | sort -u)
  if [ -z "$options" ]; then
    echo "$nom : aucune option dans le texte d'usage :"; echo "$usage"; echec=1; continue
  fi
  for page in "$man/$nom.6.in" "$man/fr/$nom.6.in"; do
    # roff writes a hyphen of an option as \-.
    texte=$(sed 's/\\-/-/g' "$page")
    for option in $options; do
      grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$texte" ||
        { echo "$page : l'option $option n'est pas décrite"; echec=1; }
    done
  done
done
exit $echec
