#!/usr/bin/env bash
# Builds the program and its tools as scripts/run.sh does (g++; the benchmarks, run by hand, are
# left to scripts/run.sh and scripts/build.sh), then a test tree with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), and runs every test there, headless. The test tree is
# compiled by clang: at -O0 with the sanitizers it compiles in less than half g++'s time, and the
# code passes the warnings of both compilers. KVARION_NO_SANITIZE=1 builds the test tree without
# the sanitizers (build-tests/); KVARION_JOBS sets how many jobs build and test at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KVARION_BUILD:-$root/build}"
bash "$root/scripts/build.sh" kvarion kvarion-sql kvarion-xls

if [ "${KVARION_NO_SANITIZE:-}" = 1 ]; then
    tests="$build-tests"
    sanitize=OFF
else
    tests="$build-asan"
    sanitize=ON
    # Qt keeps some allocations until exit: leak reports would be its noise, not ours.
    export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi
cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_TESTS=ON -DBUILD_SHARED_LIBS=ON -DKV_SANITIZE="$sanitize" >/dev/null
cmake --build "$tests" --parallel "${KVARION_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
cd "$tests" && ctest --output-on-failure --parallel "${KVARION_JOBS:-$(nproc)}" "$@"
