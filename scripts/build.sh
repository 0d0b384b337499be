#!/usr/bin/env bash
# Configures and builds the program, its tools and the benchmarks into build/ (or $KVARION_BUILD);
# with target names as arguments, only those. The tests live in their own tree (scripts/test.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
build="${KVARION_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KVARION_BUILD_TYPE:-Release}" \
    -DKV_TESTS=OFF -DBUILD_SHARED_LIBS=OFF ${KVARION_CMAKE_ARGS:-} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${KVARION_JOBS:-$(nproc)}" "${targets[@]}"
