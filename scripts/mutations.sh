#!/usr/bin/env bash
# The mutation check: puts back, one at a time, each fault kept in tests/mutations/*.patch (a
# fault that was once mended, or one of an ordinary kind, its first line saying which) into a
# scratch copy of HEAD, builds the whole test tree there and runs the suite under the seeds CI
# walks: the walks first, since they are meant to catch such faults, then the rest of the suite,
# each stopping at the first test that fails. Prints, per fault, the test and test function that
# caught it, PASSED where no test did, or NOT APPLIED where the patch no longer fits the code.
# Exits non-zero when a fault passed or a patch did not apply.
#
# The working tree it is run from is never touched: the scratch copy is a git worktree of HEAD
# and its build tree under KV_MUTATIONS_DIR (by default a folder in the temporary folder), kept
# for the next run so that each fault rebuilds only what it changes. Arguments: names (or parts
# of names) of patches, to run only those. KVARION_JOBS sets how many jobs build and test at
# once; KV_MUTATIONS_PATCHES, a folder of patches to put back in place of tests/mutations. Not
# part of CI.
#
# A fault is looked for first where it was caught before: the tests its patch names on lines
# "Caught by: TEST" before its diff, and the test that caught it in the last run from this scratch
# folder. Where one of them fails, the suite has failed; where none does, the whole suite runs.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="${KV_MUTATIONS_DIR:-${TMPDIR:-/tmp}/kvarion-mutations}"
tree="$scratch/tree"
build="$scratch/build"
jobs="${KVARION_JOBS:-2}"
head="$(git -C "$root" rev-parse HEAD)"
patches="${KV_MUTATIONS_PATCHES:-$root/tests/mutations}"
# The test that caught each fault last, a file a fault.
memo="$scratch/caught"
mkdir -p "$scratch" "$memo"

# The scratch worktree, at HEAD: created once, then moved to HEAD file by file.
if [ ! -e "$tree/.git" ]; then
    git -C "$root" worktree prune
    git -C "$root" worktree add --detach --force "$tree" "$head" >/dev/null || exit 1
fi
git -C "$tree" reset -q --hard "$head" && git -C "$tree" clean -qfd -- src tests || exit 1

cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_TESTS=ON -DBUILD_SHARED_LIBS=ON -DKV_SANITIZE=OFF >/dev/null || exit 1

# Runs the tests ctest selects by "$@" (the walks under the seeds CI walks), stopping at the
# first that fails. Prints "test: its first fault" for that one; nothing when all pass. A test
# that fails is run once more and counts only when it fails again: on a loaded machine a test
# may miss a timeout that says nothing of the fault.
run_tests() {
    local out failed fault
    out="$(cd "$build" && env -u KV_WALK_SEEDS -u KV_WALK_CODE -u KV_WALK_VERBOSE KV_WALK_STOP=1 \
        QT_QPA_PLATFORM=offscreen ctest --no-tests=error --stop-on-failure --output-on-failure \
        --repeat until-pass:2 --parallel "$jobs" "$@" 2>&1)" && return 0
    failed="$(grep -m1 -E '\*\*\*(Failed|Timeout|Exception)|Subprocess (aborted|killed)|SEGFAULT|Not Run|Child aborted' <<<"$out" |
        sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .*$/\1/')"
    # QtTest's own line: "FAIL!  : Class::function(data) what failed".
    fault="$(grep -m1 -E '^(FAIL!|QFATAL) ' <<<"$out" | sed -E 's/^(FAIL!|QFATAL) *: *//')"
    [ -n "$failed" ] || failed="ctest: $(tail -n 3 <<<"$out" | tr '\n' ' ')"
    [ -n "$fault" ] || fault="ended: $(grep -m1 -E 'signal|Timeout|Assert|abort' <<<"$out")"
    echo "$failed: ${fault:0:300}"
}

# The walks first, then the rest of the suite; "walks" or "suite" before the first fault.
run_suite() {
    local caught
    caught="$(run_tests -R '^app_test_walks')"
    if [ -n "$caught" ]; then
        echo "walks $caught"
        return
    fi
    caught="$(run_tests -E '^app_test_walks')"
    [ -n "$caught" ] && echo "suite $caught"
}

# The tests that caught the fault of patch $1 before, each once, the patch's own first.
known_catchers() {
    {
        sed -n '/^diff --git/q; s/^Caught by: *\([^ ]*\).*$/\1/p' "$1"
        cat "$memo/$(basename "$1" .patch)" 2>/dev/null
    } | awk 'NF && !seen[$0]++'
}

# The first known catcher of patch $1 that fails, as run_suite says it; else the whole suite.
find_catcher() {
    local test caught
    while read -r test; do
        caught="$(run_tests -R "^${test}\$")"
        if [ -n "$caught" ]; then
            echo "known $caught"
            return
        fi
    done < <(known_catchers "$1")
    run_suite
}

# The suite must pass on the program as it is, or no fault says anything.
if ! cmake --build "$build" --parallel "$jobs" >"$scratch/build.log" 2>&1; then
    echo "HEAD does not build (see $scratch/build.log)"
    exit 2
fi
failed="$(run_suite)"
if [ -n "$failed" ]; then
    echo "the suite fails on HEAD itself: $failed"
    exit 2
fi

status=0
for patch in "$patches"/*.patch; do
    name="$(basename "$patch" .patch)"
    if [ $# -gt 0 ]; then
        wanted=0
        for a in "$@"; do [[ "$name" == *"$a"* ]] && wanted=1; done
        [ $wanted = 1 ] || continue
    fi
    what="$(head -n1 "$patch")"
    git -C "$tree" reset -q --hard "$head"
    if ! git -C "$tree" apply "$patch" 2>/dev/null; then
        echo "$name: NOT APPLIED ($what)"
        status=1
        continue
    fi
    if ! cmake --build "$build" --parallel "$jobs" >"$scratch/build.log" 2>&1; then
        echo "$name: does not build (see $scratch/build.log) ($what)"
        status=1
        continue
    fi
    caught="$(find_catcher "$patch")"
    if [ -n "$caught" ]; then
        echo "$name: caught by $caught"
        # "walks|suite|known TEST: fault": the test, for the next run.
        test="${caught#* }"
        echo "${test%%:*}" >"$memo/$name"
    else
        echo "$name: PASSED ($what)"
        status=1
    fi
done
git -C "$tree" reset -q --hard "$head"
cmake --build "$build" --parallel "$jobs" >/dev/null 2>&1
exit $status
