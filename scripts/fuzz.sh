#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) into build-fuzz/ and
# runs each for N seconds (default 300), two at a time. Usage: scripts/fuzz.sh [N] [target...]
# New inputs go to build-fuzz/corpus/<target>/; seeds come from fuzz/corpus/<target>/ and
# the bundled tracks. A crash leaves its input in build-fuzz/crash-* and fails the script.
set -euo pipefail
racine=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
duree=${1:-300}
shift || true
cibles=("$@")
[ ${#cibles[@]} -gt 0 ] || cibles=(fuzz_strtoint fuzz_piste fuzz_bmp fuzz_gif fuzz_rejeu fuzz_par)
constr="$racine/build-fuzz"

CC=clang CXX=clang++ cmake -S "$racine" -B "$constr" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVIROLAC_FUZZ=ON -DVIROLAC_SANITIZE=ON -DVIROLAC_TESTS=OFF -DVIROLAC_BENCH=OFF >/dev/null
cmake --build "$constr" --target "${cibles[@]}" -j"$(nproc)"

# Largest input for each target: numbers are short, track, replay and par files small, images
# up to 1 MB.
longueur() {
  case $1 in
    fuzz_strtoint) echo 64 ;;
    fuzz_piste | fuzz_rejeu | fuzz_par) echo 65536 ;;
    *) echo 1048576 ;;
  esac
}
# Extra seeds for the image readers: the bundled tracks hold full-size images.
graines() {
  case $1 in
    fuzz_strtoint | fuzz_piste | fuzz_rejeu | fuzz_par) ;;
    *) echo "$racine/tracks" ;;
  esac
}

lancer() {
  local cible=$1 options=()
  mkdir -p "$constr/corpus/$cible"
  [ -f "$racine/fuzz/$cible.dict" ] && options+=("-dict=$racine/fuzz/$cible.dict")
  echo "== $cible: $duree s"
  local rc=0
  (cd "$constr"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$constr/fuzz/$cible" -max_total_time="$duree" -max_len="$(longueur "$cible")" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "${options[@]}" \
    "$constr/corpus/$cible" "$racine/fuzz/corpus/$cible" $(graines "$cible") \
    >"$constr/$cible.log" 2>&1 &
    pid=$!
    rc=0
    wait $pid || rc=$?
    # The scratch files of that fuzzer process (see fuzz/Fichiers.h).
    rm -rf "/dev/shm/virolac-fuzz-$pid" "${TMPDIR:-/tmp}/virolac-fuzz-$pid"
    exit $rc) || rc=$?
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)|Done [0-9]+ runs" "$constr/$cible.log" || true
  [ $rc -eq 0 ] || { echo "!! $cible: voir $constr/$cible.log"; tail -n 30 "$constr/$cible.log"; }
  return $rc
}

echec=0
for ((i = 0; i < ${#cibles[@]}; i += 2)); do
  lancer "${cibles[i]}" & p1=$!
  p2=
  if [ $((i + 1)) -lt ${#cibles[@]} ]; then lancer "${cibles[i + 1]}" & p2=$!; fi
  wait $p1 || echec=1
  [ -z "$p2" ] || wait $p2 || echec=1
done
exit $echec
