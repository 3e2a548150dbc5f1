#!/usr/bin/env bash
# Tries the Debian package as a new player would, in a fresh Debian 12 made by debootstrap
# (needs root, debootstrap, xvfb and imagemagick; xdotool for the race picture):
# apt install ./virolac_<version>_<arch>.deb, a new user, the game started with the menu
# entry's command, screenshots of the launcher at that first start and of a race.
# Usage: scripts/essai_debian12.sh PAQUET.deb [DOSSIER]   (DOSSIER: build-debian12/)
# The system is kept in DOSSIER for another try; remove it with rm -rf once done.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
paquet=$(realpath "$1")
ch=$(realpath -m "${2:-$racine/build-debian12}")
[ -d "$ch/usr" ] || debootstrap --variant=minbase bookworm "$ch" http://deb.debian.org/debian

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

commande=$(sed -n 's/^Exec=//p' "$ch/usr/share/applications/org.virolac.Virolac.desktop")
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
