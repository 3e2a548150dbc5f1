#!/usr/bin/env bash
# Tries the Debian package as a new player would, in a fresh Debian 12 made by debootstrap
# (needs root, debootstrap, xvfb and imagemagick; xdotool for the race picture):
# apt install ./virolac_<version>_<arch>.deb, a new user, the game started with the menu
# entry's command, screenshots of the launcher at that first start and of a race.
# Usage: scripts/essai_debian12.sh PAQUET.deb [DOSSIER]   (DOSSIER: build-debian12/)
# The system is kept in DOSSIER for another try; remove it with rm -rf once done.
# The Debian mirror is the one this machine's apt uses, and so is its proxy: the trial runs
# wherever apt works. MIROIR=URI chooses another mirror.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The mirror of the first Debian release entry ("deb", a suite without "-": not the
# security or updates entries) of apt's sources that debootstrap can use (http, https, ftp
# or file): the deb822 files of sources.list.d first, then the one-line ones. Reads the
# files named, or the machine's own.
miroir_apt() {
  local fichiers=("$@")
  if [ ${#fichiers[@]} -eq 0 ]; then
    fichiers=(/etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  fi
  local f
  for f in "${fichiers[@]}"; do
    [ -r "$f" ] || continue
    case "$f" in
    *.sources)
      # One stanza a paragraph; a field may go on over lines that begin with a blank.
      awk 'function fin() {
             if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false)$/ && suites ~ /(^| )[^ -]+( |$)/) {
               n = split(uris, u, " "); for (i = 1; i <= n; ++i) print u[i]
             }
             types = uris = suites = enabled = ""; champ = ""
           }
           /^#/ { next }
           /^[ \t]*$/ { fin(); next }
           /^[ \t]/ { v = $0; sub(/^[ \t]+/, "", v); if (champ == "uris") uris = uris " " v; else if (champ == "suites") suites = suites " " v; next }
           { cle = tolower($1); sub(/:$/, "", cle); v = $0; sub(/^[^:]*:[ \t]*/, "", v); champ = cle
             if (cle == "types") types = v; else if (cle == "uris") uris = v
             else if (cle == "suites") suites = v; else if (cle == "enabled") enabled = tolower(v) }
           END { fin() }' "$f"
      ;;
    *)
      # deb [options] URI SUITE COMPONENTS...
      sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
        awk '$1 == "deb" && $3 !~ /-/ { print $2 }'
      ;;
    esac
  done | grep -E -m1 '^(https?|ftp|file):' || true
}

# A sourced script (the tests) takes the function and stops here.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

paquet=$(realpath "$1")
ch=$(realpath -m "${2:-$racine/build-debian12}")
if [ ! -d "$ch/usr" ]; then
  miroir=${MIROIR:-$(miroir_apt)}
  [ -n "$miroir" ] || {
    echo "aucun miroir Debian dans les sources d'apt : donnez-en un, MIROIR=URI $0 ..." >&2
    exit 1
  }
  # apt's own proxy, unless one is set already.
  eval "$(apt-config shell mandataire Acquire::http::Proxy 2>/dev/null || true)"
  if [ -n "${mandataire:-}" ] && [ -z "${http_proxy:-}" ]; then export http_proxy=$mandataire; fi
  echo "== debootstrap depuis $miroir"
  debootstrap --variant=minbase bookworm "$ch" "$miroir"
fi

xpid="" jeu=""
finir() {
  [ -z "$jeu" ] || kill "$jeu" 2>/dev/null || true
  [ -z "$xpid" ] || kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  for m in dev/pts dev proc; do ! mountpoint -q "$ch/$m" || umount "$ch/$m"; done
}
trap finir EXIT
mount -t proc proc "$ch/proc"
mount --bind /dev "$ch/dev"
mount --bind /dev/pts "$ch/dev/pts"

echo "== apt install ./$(basename "$paquet")"
cp "$paquet" "$ch/tmp/"
chroot "$ch" sh -c "cd /tmp && apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q ./$(basename "$paquet") man-db" >"$ch/tmp/apt.log" 2>&1 ||
  { cat "$ch/tmp/apt.log"; exit 1; }
grep -E "^(Note|Need to get|After this|Setting up virolac)" "$ch/tmp/apt.log" || true
chroot "$ch" id joueur >/dev/null 2>&1 || chroot "$ch" useradd -m -s /bin/bash joueur

echo "== man, menu, pistes installées"
chroot "$ch" sh -c 'man -w virolac virolac-verifier; man -L fr -w virolac;
  ls /usr/share/applications /usr/share/metainfo;
  cd /usr/share/games/virolac && /usr/games/virolac-verifier --temps 0 *.pcr' || true

# The menu's command without its field codes (%F: the files a file manager hands over).
commande=$(sed -n 's/^Exec=//p' "$ch/usr/share/applications/org.virolac.Virolac.desktop" | sed 's/ %[fFuU]//g')
perso=/home/joueur/.local/share/virolac/pistes
echo "== commande du menu : $commande ; $perso avant : $(chroot "$ch" ls -A "$perso" 2>&1)"
tube=$(mktemp -u); mkfifo "$tube"
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp -noreset 4>"$tube" >/dev/null 2>&1 &
xpid=$!
read -r -t 10 ecran <"$tube"; rm -f "$tube"
chroot --userspec=joueur:joueur "$ch" env -i HOME=/home/joueur DISPLAY=":$ecran" LANG=C.UTF-8 \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
  sh -c "cd && exec $commande" >"$ch/tmp/jeu.log" 2>&1 &
jeu=$!
sleep 6
import -display ":$ecran" -window root "$ch/tmp/lanceur.png"
echo "== $perso après : "; chroot "$ch" ls -l "$perso"
if command -v xdotool >/dev/null; then
  # "Demarrer", at the top of the launcher centred on the 800x600 screen.
  DISPLAY=":$ecran" xdotool mousemove 397 187 click 1
  sleep 4
  import -display ":$ecran" -window root "$ch/tmp/course.png"
fi
echo "== sortie du jeu :"; cat "$ch/tmp/jeu.log"
ls "$ch"/tmp/*.png
