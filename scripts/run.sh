#!/usr/bin/env bash
# Sets up and builds the game, then starts it on the bundled tracks.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$racine/scripts/setup.sh"
cd "$racine/tracks"
exec "$racine/build/launcher/virolac"
