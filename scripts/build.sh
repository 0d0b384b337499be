#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $KVARION_BUILD).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
build="${KVARION_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KVARION_BUILD_TYPE:-RelWithDebInfo}" \
    ${KVARION_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$(nproc)"
