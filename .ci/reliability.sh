#!/bin/sh
# CI for the filter's reliability, run on every submission (after the
# ordinary test suite; about 5 minutes on 8 cores):
#   1. the reliability tests under ASan + UBSan (native-asan preset): the
#      allocation failure sweep (its heap failures included: the sweep
#      brings the emulation's operator new, see tests/reliability), the
#      write failure sweep, hostile blocks, limits,
#      concurrency and the corpus replay (skip with ORVO_SKIP_SANITIZER_SUITE=1
#      when the caller has just run the whole native-asan suite);
#   2. the concurrency test under ThreadSanitizer (build/native-tsan);
#   3. the writable-globals check on the plain native library;
#   4. every libFuzzer target (fuzz preset), in parallel, from the committed
#      corpus with the dictionary: a fixed seed and a fixed number of runs
#      per target (about 40 s each here; export inputs up to 1 MB, the others
#      up to 8 KB), so that a submission's result does
#      not depend on luck; ORVO_FUZZ_SECONDS (default 150) caps each on a slow
#      machine, which then runs a prefix of the same sequence.
#      A crash fails the run; its input is kept in build/fuzz/crashes/ and
#      belongs, minimized, in fuzz/corpus/<target>/ as a regression input.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
seconds=${ORVO_FUZZ_SECONDS:-150}

if [ "${ORVO_SKIP_SANITIZER_SUITE:-0}" != 1 ]; then
    echo "=== reliability tests under ASan + UBSan ==="
    cmake --preset native-asan >/dev/null
    cmake --build --preset native-asan -j "$jobs"
    ctest --preset native-asan -R '^reliability_' -j "$jobs"
fi

echo "=== concurrency under ThreadSanitizer ==="
# No preset: a sanitizer of its own, used for this one test.
cmake -S . -B build/native-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
    -DORVOCSS_BUILD_TOOL=OFF >/dev/null
cmake --build build/native-tsan -j "$jobs" --target reliability_concurrency_test
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build/native-tsan/bin/reliability_concurrency_test

echo "=== writable global data ==="
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs" --target orvocss
tests/reliability/check_writable_globals.sh build/native/lib/liborvocss.so tests/reliability/writable_globals.allow

echo "=== fuzz targets, fixed seed and runs (at most ${seconds}s each) ==="
cmake --preset fuzz >/dev/null
targets="import export roundtrip explain selector colour length lower"
cmake --build --preset fuzz -j "$jobs" --target orvocss_fuzz_import orvocss_fuzz_export orvocss_fuzz_roundtrip \
    orvocss_fuzz_explain orvocss_fuzz_selector orvocss_fuzz_colour orvocss_fuzz_length orvocss_fuzz_lower
# Undefined behaviour stops a target (the preset builds without recovery; the
# options also print where it happened).
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
work=build/fuzz/ci
rm -rf "$work"
mkdir -p build/fuzz/crashes
pids=""
for t in $targets; do
    mkdir -p "$work/$t"
    cp fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
    # The explain target reads CSS text as the import does: the import's
    # corpus seeds it too.
    if [ "$t" = explain ]; then cp fuzz/corpus/import/* "$work/$t"/; fi
    # Each target gets a share of the cores; the workers write to the work
    # copy, never to the committed corpus.
    # The export's inputs reach 1 MB: blocks of many records and long names,
    # whose text must stay within a small multiple of the block.
    max_len=8192
    case $t in
        import) runs=160000 ;;
        export) runs=90000; max_len=1048576 ;;
        roundtrip) runs=60000 ;;
        explain) runs=800000 ;;
        selector) runs=1000000 ;;
        lower) runs=40000 ;;
        *) runs=6000000 ;;
    esac
    build/fuzz/bin/orvocss_fuzz_$t -dict=fuzz/css.dict -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len="$max_len" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build/fuzz/crashes/"$t"- "$work/$t" > "$work/$t.log" 2>&1 &
    pids="$pids $!:$t"
done
failed=""
for entry in $pids; do
    pid=${entry%%:*}
    t=${entry#*:}
    if ! wait "$pid"; then failed="$failed $t"; fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    echo "  $t: ${execs:-?} executions, ${rate:-?}/s"
done
if [ -n "$failed" ]; then
    for t in $failed; do
        echo "--- $t failed:" >&2
        grep -E -A12 'ERROR|fuzz check failed|runtime error' "$work/$t.log" | head -40 >&2
    done
    echo "fuzz targets failed:$failed (inputs in build/fuzz/crashes/)" >&2
    exit 1
fi
echo "=== reliability: all green ==="
