#!/usr/bin/env bash
# Builds everything and runs all tests headless.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${KVARION_BUILD:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" "$@"
