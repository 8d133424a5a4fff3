#!/bin/sh
# A long local fuzzing session: every target at once, in fork mode so a
# crash or timeout is recorded (fuzz/.cache/crashes/) and the run goes on.
# The working corpora grow in fuzz/.cache/runs/<target>; merge them into the
# committed corpus afterwards with fuzz/minimize-corpus.sh.
#
#   fuzz/run-long.sh [seconds]       default 3600 per target
#
# Needs the fuzz preset built and the seeds made (fetch-corpus.sh, make-seeds.py).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-3600}
cache=fuzz/.cache
mkdir -p "$cache/crashes" "$cache/logs"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in import export roundtrip explain selector colour length; do
    seeds=$t
    [ "$t" = explain ] && seeds=import # CSS text, as the import reads it
    mkdir -p "$cache/runs/$t" "$cache/seeds/$seeds"
    max_len=8192
    [ "$t" = export ] && max_len=1048576 # blocks of many records and long names
    build/fuzz/bin/orvocss_fuzz_$t -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -dict=fuzz/css.dict -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=3072 -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$cache/crashes/$t-" \
        "$cache/runs/$t" "$cache/seeds/$seeds" > "$cache/logs/$t.log" 2>&1 &
done
wait
for t in import export roundtrip explain selector colour length; do
    echo "$t: $(grep -E '^#[0-9]+' "$cache/logs/$t.log" | tail -1)"
done
ls "$cache/crashes"
