#!/usr/bin/env bash
# Draws the library and program targets with the links between them, as CMake itself sees
# them (`cmake --graphviz`), into docs/dependances.png: the picture of the layers that
# docs/architecture.md shows. Run it again after a change of the CMake files.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command -v dot >/dev/null || {
  sudo_=""; [ "$(id -u)" = 0 ] || sudo_="sudo"
  $sudo_ apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq graphviz
}
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
# Only the project's own targets: no tests, benchmarks, fuzzers or system libraries.
cat >"$travail/CMakeGraphVizOptions.cmake" <<'FIN'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^test_" "^bench_" "^fuzz_" "gtest" "gmock" "benchmark" "^Piste"
    "_autogen$" "^virolac-captures" "^virolac-mesure" "^virolac-exemple" "^virolac_tests"
    "^virolac_bench" "^virolac_fixtures" "^virolac_fabrique")
FIN
# CMake reads that file from the build folder.
mkdir -p "$travail/build"
mv "$travail/CMakeGraphVizOptions.cmake" "$travail/build/"
cmake -S "$racine" -B "$travail/build" -G Ninja --graphviz="$travail/cibles.dot" >/dev/null
# CMake's legend explains its shapes, not our layers.
awk '/subgraph clusterLegend/{saute=1} saute{if (/^}$/) saute=0; next} 1' \
  "$travail/cibles.dot" >"$travail/sans_legende.dot"
dot -Tpng -Grankdir=BT -Gdpi=80 "$travail/sans_legende.dot" -o "$racine/docs/dependances.png"
echo "docs/dependances.png"
