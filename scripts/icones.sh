#!/usr/bin/env bash
# Renders the icon's PNG sizes for the hicolor theme from its SVG (needs rsvg-convert, in
# librsvg2-bin). Run after changing packaging/icons/virolac.svg; the PNGs are committed.
set -euo pipefail
icones=$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons" && pwd)
for taille in 16 22 24 32 48 64 128 256; do
  mkdir -p "$icones/${taille}x${taille}"
  rsvg-convert -w "$taille" -h "$taille" "$icones/virolac.svg" -o "$icones/${taille}x${taille}/virolac.png"
done
