#!/usr/bin/env bash
# Builds the test tree with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and
# runs every test there, headless. The tree holds its own program and tools, which the tests
# start; the program's g++ tree (build/) is left to scripts/run.sh and scripts/build.sh. The test
# tree is compiled by clang: at -O0 with the sanitizers it compiles in less than half g++'s time.
# KVARION_NO_SANITIZE=1 builds the test tree without the sanitizers (build-tests/); KVARION_JOBS
# sets how many jobs build and test at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KVARION_BUILD:-$root/build}"
bash "$root/scripts/deps.sh"

if [ "${KVARION_NO_SANITIZE:-}" = 1 ]; then
    tests="$build-tests"
    sanitize=OFF
else
    tests="$build-asan"
    sanitize=ON
    # Qt keeps some allocations until exit: leak reports would be its noise, not ours.
    export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
    # Freed memory stays with the test: given back to the system every few seconds, it cost up to
    # a quarter of a test's time, in flushing every core's address cache and faulting each page
    # in again. The checks are the same.
    ASAN_OPTIONS+=":allocator_release_to_os_interval_ms=-1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi
cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_TESTS=ON -DBUILD_SHARED_LIBS=ON -DKV_SANITIZE="$sanitize" >/dev/null
cmake --build "$tests" --parallel "${KVARION_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
cd "$tests" && ctest --output-on-failure --parallel "${KVARION_JOBS:-$(nproc)}" "$@"
