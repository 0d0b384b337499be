#!/usr/bin/env bash
# Builds everything and runs all tests headless, then builds a second tree with AddressSanitizer
# and UndefinedBehaviorSanitizer and runs every test there too (KVARION_NO_SANITIZE=1 skips it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KVARION_BUILD:-$root/build}"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" "$@")

[ "${KVARION_NO_SANITIZE:-}" = 1 ] && exit 0
echo "Sanitizer build"
# Qt keeps some allocations until exit: leak reports would be its noise, not ours.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
KVARION_BUILD="$build-asan" KVARION_BUILD_TYPE=Debug KVARION_CMAKE_ARGS="-DKV_SANITIZE=ON" \
    bash "$root/scripts/build.sh"
cd "$build-asan" && ctest --output-on-failure --parallel "$(nproc)" "$@"
