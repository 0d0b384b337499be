#!/usr/bin/env bash
# Builds a test tree and runs every test there, headless; the arguments go to ctest.
#
# By default (CI's command) the tree is build-asan/: clang, Debug, AddressSanitizer and
# UndefinedBehaviorSanitizer, with the standard library's own checks (an index past a container's
# end ends the test) and freed memory scribbled, so that a read of it inside Qt, which the
# sanitizer does not see, reads garbage and fails. The tree holds its own program and tools,
# which the tests start. At -O0 with the sanitizers clang compiles in less than half g++'s time.
#
# KVARION_RELEASE=1: the tests built as scripts/build.sh builds the program users run (g++,
# Release, static libraries), in build-release-tests/, and run with freed memory scribbled by
# the C library's allocator.
# KVARION_NO_SANITIZE=1: clang, Debug, without the sanitizers (build-tests/).
# KVARION_JOBS sets how many jobs build at once; three times as many tests run at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KVARION_BUILD:-$root/build}"
jobs="${KVARION_JOBS:-$(nproc)}"
# The byte that freed memory is filled with: a pointer read from it points nowhere.
scribble=165

if [ "${KVARION_RELEASE:-}" = 1 ]; then
    tests="$build-release-tests"
    # Configured and built by the program's own script, so the flags cannot drift apart.
    KVARION_BUILD="$tests" KVARION_BUILD_TYPE=Release \
        KVARION_CMAKE_ARGS="${KVARION_CMAKE_ARGS:-} -DKV_TESTS=ON" bash "$root/scripts/build.sh"
    export MALLOC_PERTURB_="$scribble"
else
    bash "$root/scripts/deps.sh"
    if [ "${KVARION_NO_SANITIZE:-}" = 1 ]; then
        tests="$build-tests"
        sanitize=OFF
    else
        tests="$build-asan"
        sanitize=ON
        # Qt keeps some allocations until exit: leak reports would be its noise, not ours.
        export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
        # Freed memory stays with the test: given back to the system every few seconds, it cost
        # up to a quarter of a test's time, in flushing every core's address cache and faulting
        # each page in again. The checks are the same.
        ASAN_OPTIONS+=":allocator_release_to_os_interval_ms=-1"
        # The sanitizer's allocator takes the C library's place, and with it MALLOC_PERTURB_.
        ASAN_OPTIONS+=":max_free_fill_size=4096:free_fill_byte=$scribble"
        # A freed block is held back from reuse until 64 MiB more have been freed after it (256
        # by default): a test rarely frees that much, so with the default nearly every block it
        # asked for came from memory never touched, and faulting those pages in cost a fifth of
        # the tests' time. A read of freed memory still stops the test while the block is held.
        ASAN_OPTIONS+=":quarantine_size_mb=64"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    fi
    cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DKV_TESTS=ON -DBUILD_SHARED_LIBS=ON -DKV_SANITIZE="$sanitize" -DKV_STDLIB_CHECKS=ON \
        >/dev/null
    cmake --build "$tests" --parallel "$jobs"
fi
export QT_QPA_PLATFORM=offscreen
# The tests' temporary files (each a real database file) are kept in memory where the machine
# allows: a test that commits some hundred times spent up to half its time waiting for the disk,
# with its core idle.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR="$(mktemp -d /dev/shm/kvarion-tests.XXXXXX)"
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi
# Three tests a job: the tests of her hand spend most of their time waiting, as she pauses to read
# a question or a card before she answers; other tests fill those pauses. On two cores, with one
# test a job more, a fifth of the cores' time was idle and the tests took 673 s; three a job, 506.
cd "$tests" && ctest --output-on-failure --parallel "$((jobs * 3))" "$@"
