#!/usr/bin/env bash
# The Debian trial's mirror comes from apt's sources: a table of sources files, deb822 and
# one-line, and the mirror each one gives (none when no Debian release entry is there).
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/essai_debian12.sh
source "$racine/scripts/essai_debian12.sh"
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
echecs=0

# cas NOM ATTENDU: the sources written in $dossier/NOM give ATTENDU.
cas() {
  local obtenu
  obtenu=$(miroir_apt "$dossier/$1")
  if [ "$obtenu" != "$2" ]; then
    echo "ÉCHEC $1 : « $obtenu » au lieu de « $2 »" >&2
    echecs=$((echecs + 1))
  fi
}

cat >"$dossier/securite-d-abord.sources" <<'FIN'
# The security archive, then the release
Types: deb
URIs: http://192.0.2.7/debian-security
Suites: bookworm-security
Components: main

Types: deb deb-src
URIs: http://192.0.2.7/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
FIN
cas securite-d-abord.sources http://192.0.2.7/debian

cat >"$dossier/desactivee.sources" <<'FIN'
Types: deb
URIs: http://192.0.2.1/debian
Suites: bookworm
Enabled: no

Types: deb-src
URIs: http://192.0.2.2/debian
Suites: bookworm

Types: deb
URIs:
 http://192.0.2.3:3142/debian
 http://192.0.2.4/debian
Suites: bookworm-updates
 bookworm
FIN
cas desactivee.sources http://192.0.2.3:3142/debian

cat >"$dossier/une-ligne.list" <<'FIN'
# deb http://192.0.2.9/debian bookworm main
deb-src http://192.0.2.8/debian bookworm main
deb http://192.0.2.7/debian-security bookworm-security main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://192.0.2.6/debian bookworm main contrib
FIN
cas une-ligne.list http://192.0.2.6/debian

cat >"$dossier/cederom.list" <<'FIN'
deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb file:/srv/miroir/debian bookworm main
FIN
cas cederom.list file:/srv/miroir/debian

cat >"$dossier/rien.sources" <<'FIN'
Types: deb
URIs: http://192.0.2.7/debian-security
Suites: bookworm-security
FIN
cas rien.sources ""

[ "$echecs" -eq 0 ] && echo "miroirs : tous les cas passent"
exit "$echecs"
