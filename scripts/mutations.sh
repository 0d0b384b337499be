#!/usr/bin/env bash
# The mutation check of the walks: puts back, one at a time, each fault kept in
# tests/mutations/*.patch (a fault that was once mended, its first line saying which) into a
# scratch copy of HEAD, builds the walk tests there and runs the walks under the seeds CI runs,
# stopping at the first walk that fails. Prints, per fault, the walk and seed that caught it,
# PASSED where none did (the walks miss that fault), or NOT APPLIED where the patch no longer
# fits the code. Exits non-zero when a fault passed or a patch did not apply.
#
# The working tree it is run from is never touched: the scratch copy is a git worktree of HEAD
# and its build tree under KV_MUTATIONS_DIR (by default a folder in the temporary folder), kept
# for the next run so that each fault rebuilds only what it changes. Arguments: names (or parts
# of names) of patches, to run only those. KVARION_JOBS sets how many jobs build at once.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="${KV_MUTATIONS_DIR:-${TMPDIR:-/tmp}/kvarion-mutations}"
tree="$scratch/tree"
build="$scratch/build"
jobs="${KVARION_JOBS:-2}"
head="$(git -C "$root" rev-parse HEAD)"
mkdir -p "$scratch"

# The scratch worktree, at HEAD: created once, then moved to HEAD file by file.
if [ ! -e "$tree/.git" ]; then
    git -C "$root" worktree prune
    git -C "$root" worktree add --detach --force "$tree" "$head" >/dev/null || exit 1
fi
git -C "$tree" reset -q --hard "$head" && git -C "$tree" clean -qfd -- src || exit 1

# The walk test programs, each run whole under the seeds CI walks (the default of the walks),
# stopping at the first walk that fails.
mapfile -t programs < <(cd "$root/tests/app" && ls test_walks*.cpp | sed 's/\.cpp$//')

cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DKV_TESTS=ON -DBUILD_SHARED_LIBS=ON -DKV_SANITIZE=OFF >/dev/null || exit 1
targets=()
for p in "${programs[@]}"; do targets+=("app_$p"); done

# "program walk(seed): its first fault" for the first walk that fails; nothing when all pass.
run_walks() {
    local program="$1" out failed
    out="$(cd "$build" && env -u KV_WALK_SEEDS -u KV_WALK_CODE -u KV_WALK_VERBOSE KV_WALK_STOP=1 \
        QT_QPA_PLATFORM=offscreen timeout 1800 \
        "$build/tests/app/app_$program" 2>&1)"
    grep -q '^Totals: .* 0 failed' <<<"$out" && return 0
    failed="$(grep -m1 '^FAIL!' <<<"$out" | sed 's/^FAIL! *: [^:]*:://')"
    [ -n "$failed" ] || failed="ended: $(tail -n 3 <<<"$out" | tr '\n' ' ')"
    echo "$program ${failed:0:300}"
}

# The walks must pass on the program as it is, or no fault says anything.
if ! cmake --build "$build" --target "${targets[@]}" --parallel "$jobs" >"$scratch/build.log" 2>&1; then
    echo "HEAD does not build (see $scratch/build.log)"
    exit 2
fi
for p in "${programs[@]}"; do
    failed="$(run_walks "$p")"
    if [ -n "$failed" ]; then
        echo "the walks fail on HEAD itself: $failed"
        exit 2
    fi
done

status=0
for patch in "$root"/tests/mutations/*.patch; do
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
    if ! cmake --build "$build" --target "${targets[@]}" --parallel "$jobs" >"$scratch/build.log" 2>&1; then
        echo "$name: does not build (see $scratch/build.log) ($what)"
        status=1
        continue
    fi
    caught=""
    for p in "${programs[@]}"; do
        caught="$(run_walks "$p")"
        [ -n "$caught" ] && break
    done
    if [ -n "$caught" ]; then
        echo "$name: caught by $caught"
    else
        echo "$name: PASSED ($what)"
        status=1
    fi
done
git -C "$tree" reset -q --hard "$head"
exit $status
