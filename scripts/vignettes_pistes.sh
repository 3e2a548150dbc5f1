#!/usr/bin/env bash
# The docs' thumbnails of the bundled tracks (docs/pistes/*.png, 192x144, 256 colours),
# from their pictures in tracks/. Needs ImageMagick. Run after the generator.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$racine/docs/pistes"
for piste in "$racine"/tracks/*.pcr; do
  nom=$(basename "$piste" .pcr)
  convert "$racine/tracks/$nom.bmp" -resize 192x144 -strip -colors 256 "PNG8:$racine/docs/pistes/$nom.png"
done
