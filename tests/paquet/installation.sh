#!/usr/bin/env bash
# Installs the Debian package into a throw-away root (dpkg --root, with its own database),
# checks that its files are where the menu, the icon theme and man look for them, checks the
# installed tracks with the installed virolac-verifier, and starts the installed game as the
# menu does (its user's folder filled) and as a shell does (nothing made).
# Usage: installation.sh FOLDER_OF_THE_DEB VERSION. Exit 77 (skipped) when it cannot run.
set -uo pipefail
paquet=$(ls "$1"/virolac_"$2"_*.deb 2>/dev/null | head -n 1)
if [ -z "$paquet" ]; then
  echo "Pas de paquet virolac_$2_*.deb dans $1 : il se construit avec scripts/paquet.sh"
  exit 77
fi
for outil in dpkg man timeout; do
  command -v "$outil" >/dev/null || { echo "$outil manque : installation non testée"; exit 77; }
done
racine=$(mktemp -d)
trap 'rm -rf "$racine"' EXIT
mkdir -p "$racine/var/lib/dpkg/info" "$racine/var/lib/dpkg/updates"
touch "$racine/var/lib/dpkg/status"
force=(--force-depends) # the root holds nothing else; the dependencies are checked below
[ "$(id -u)" = 0 ] || force+=(--force-not-root)
if ! dpkg --root="$racine" --admindir="$racine/var/lib/dpkg" "${force[@]}" -i "$paquet" \
  >"$racine/dpkg.log" 2>&1; then
  cat "$racine/dpkg.log"
  if [ "$(id -u)" != 0 ]; then echo "dpkg --root a échoué sans être root : installation non testée"; exit 77; fi
  exit 1
fi

reussis=0 rates=0
constat() { # constat TEXTE COMMANDE...
  if "${@:2}"; then reussis=$((reussis + 1)); echo "ok    $1"
  else rates=$((rates + 1)); echo "RATÉ  $1"; fi
}
executable() { [ -f "$1" ] && [ -x "$1" ]; }
non_vide() { [ -s "$1" ]; }

# The package's dependencies, as apt would resolve them here (simulated, nothing installed).
dependances() { apt-get install -s -q "$(realpath "$paquet")" >"$racine/apt.log" 2>&1 || { cat "$racine/apt.log"; false; }; }
constat "apt résout les dépendances" dependances

# Programs in /usr/games, each with its manual pages in section 6, English and French.
programmes=()
for p in "$racine"/usr/games/*; do programmes+=("$(basename "$p")"); done
constat "le jeu et le vérificateur dans /usr/games" \
  bash -c '[[ " $* " == *" virolac "* && " $* " == *" virolac-verifier "* ]]' _ "${programmes[@]}"
for p in "${programmes[@]}"; do
  constat "$p exécutable" executable "$racine/usr/games/$p"
  constat "man 6 $p" test "$(MANPATH="$racine/usr/share/man" man -w 6 "$p" 2>/dev/null)" = \
    "$racine/usr/share/man/man6/$p.6.gz"
  constat "man -L fr 6 $p" test "$(MANPATH="$racine/usr/share/man" man -L fr -w 6 "$p" 2>/dev/null)" = \
    "$racine/usr/share/man/fr/man6/$p.6.gz"
done

# The menu entry: where menus look, its command installed, its icon in the theme.
bureau="$racine/usr/share/applications/org.virolac.Virolac.desktop"
constat "entrée de menu dans /usr/share/applications" non_vide "$bureau"
commande=$(sed -n 's/^Exec=//p' "$bureau")
constat "le menu lance /usr/games/virolac --pistes-utilisateur, avec les fichiers donnés" \
  test "$commande" = "/usr/games/virolac --pistes-utilisateur %F"
icone=$(sed -n 's/^Icon=//p' "$bureau")
constat "icône SVG du thème hicolor" non_vide "$racine/usr/share/icons/hicolor/scalable/apps/$icone.svg"
for taille in 16 22 24 32 48 64 128 256; do
  constat "icône ${taille}x${taille}" bash -c \
    "file -b '$racine/usr/share/icons/hicolor/${taille}x${taille}/apps/$icone.png' | grep -q '^PNG image data, $taille x $taille'"
done
constat "entrée AppStream dans /usr/share/metainfo" \
  grep -q '<launchable type="desktop-id">org.virolac.Virolac.desktop</launchable>' \
  "$racine/usr/share/metainfo/org.virolac.Virolac.metainfo.xml"
# The file types, as shared MIME info finds them once the root's database is built (a
# package's types are built by shared-mime-info's trigger): a replay by its name and, renamed,
# by its first line; tracks by their names. A double click on a replay opens the game.
constat "types de fichiers dans /usr/share/mime/packages" non_vide "$racine/usr/share/mime/packages/virolac.xml"
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null &&
  command -v update-desktop-database >/dev/null; then
  base() { # in the root's own search path, which they would otherwise point out
    export XDG_DATA_DIRS="$racine/usr/share"
    update-mime-database "$racine/usr/share/mime" 2>&1 && update-desktop-database "$racine/usr/share/applications" 2>&1
  }
  constat "update-mime-database et update-desktop-database sans un mot" test -z "$(base)"
  mkdir -p "$racine/fichiers"
  printf 'VIROLAC-REJEU 1\n' >"$racine/fichiers/course.vlr"
  printf 'VIROLAC-REJEU 2\n' >"$racine/fichiers/course-renommee"
  printf 'nom Piste\r\n' >"$racine/fichiers/piste.pcr"
  printf 'nom Piste\r\n' >"$racine/fichiers/PISTE.CIR"
  xdg() { # xdg ARGUMENTS...: xdg-mime outside any desktop, with the root's data alone
    env -i PATH="$PATH" HOME="$racine/maison" XDG_DATA_HOME="$racine/maison/.local/share" \
      XDG_CONFIG_HOME="$racine/maison/.config" XDG_DATA_DIRS="$racine/usr/share" xdg-mime "$@" 2>&1
  }
  for cas in course.vlr:application/x-virolac-replay course-renommee:application/x-virolac-replay \
    piste.pcr:application/x-virolac-track PISTE.CIR:application/x-virolac-track; do
    constat "xdg-mime query filetype ${cas%%:*} : ${cas#*:}" \
      test "$(xdg query filetype "$racine/fichiers/${cas%%:*}")" = "${cas#*:}"
  done
  for type in application/x-virolac-replay application/x-virolac-track; do
    constat "xdg-mime query default $type : le jeu" \
      test "$(xdg query default "$type")" = org.virolac.Virolac.desktop
  done
else
  echo "shared-mime-info, xdg-utils ou desktop-file-utils manque (scripts/setup.sh les installe) : types non testés"
  rates=$((rates + 1))
fi
constat "copyright et changelog" bash -c "[ -s '$racine/usr/share/doc/virolac/copyright' ] && gzip -t '$racine/usr/share/doc/virolac/changelog.gz'"

# The bundled tracks, checked by the installed checker (without the lap search, which the
# checker's own tests run on the same tracks).
pistes=("$racine"/usr/share/games/virolac/*.pcr)
constat "douze pistes dans /usr/share/games/virolac" test ${#pistes[@]} -eq 12
constat "virolac-verifier accepte les pistes installées" \
  "$racine/usr/games/virolac-verifier" --temps 0 "${pistes[@]}"

# The game as the menu starts it: its user's folder made and filled with the bundled files.
# And as a shell starts it: the current folder, no user's folder made.
lancer() { # lancer DOSSIER_COURANT XDG_DATA_HOME ARGUMENTS...: the game, offscreen
  (cd "$1" && HOME="$racine/maison" XDG_DATA_HOME="$2" QT_QPA_PLATFORM=offscreen \
    exec timeout 60 "$racine/usr/games/virolac" "${@:3}") >>"$racine/jeu.log" 2>&1 &
}
mkdir -p "$racine/maison" "$racine/vide"
lancer "$racine/maison" "$racine/donnees" --pistes-utilisateur
menu=$!
lancer "$racine/vide" "$racine/donnees-shell"
shell=$!
perso="$racine/donnees/virolac/pistes"
# Every bundled file, not only the first ones: the copy takes a moment for twelve tracks.
for _ in $(seq 100); do
  diff -rq "$racine/usr/share/games/virolac" "$perso" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1 # the shell start had as long as the menu one to make anything
kill "$menu" "$shell" 2>/dev/null; wait "$menu" "$shell" 2>/dev/null
constat "depuis le menu : les fichiers fournis copiés dans $perso" \
  diff -r "$racine/usr/share/games/virolac" "$perso"
constat "depuis un shell : aucun dossier de l'utilisateur créé" test ! -e "$racine/donnees-shell"
constat "depuis un shell : rien écrit dans le dossier courant" test -z "$(ls -A "$racine/vide")"
[ $rates -eq 0 ] || { echo "-- sortie du jeu :"; cat "$racine/jeu.log"; }

echo "installation : $reussis passed, $rates failed"
[ $rates -eq 0 ]
