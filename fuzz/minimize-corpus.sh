#!/bin/sh
# Merges a fuzzing work corpus into the committed one: libFuzzer keeps the
# smallest inputs that together reach every feature, cut to a few KB each so
# the committed corpus stays small (a few hundred KB in all).
#
#   fuzz/minimize-corpus.sh <target> <work-dir>...
#
# Inputs already in fuzz/corpus/<target> (regression inputs among them) stay.
# ORVO_FUZZ_BIN names another build of the target to merge with.
set -eu
cd "$(dirname "$0")/.."
target=$1
shift
case $target in
    import|roundtrip|explain) cut=480 ;;
    export) cut=700 ;;
    selector) cut=200 ;; # groups longer than the cutter's looks of 64 bytes
    *) cut=48 ;;
esac
bin=${ORVO_FUZZ_BIN:-build/fuzz/bin/orvocss_fuzz_$target}
mkdir -p fuzz/corpus/"$target"
"$bin" -merge=1 -max_len="$cut" -rss_limit_mb=4096 -timeout=30 fuzz/corpus/"$target" "$@" 2>&1 | grep -E "MERGE-OUTER: [0-9]+ new files" || true
echo "$target: $(ls fuzz/corpus/"$target" | wc -l) files, $(cat fuzz/corpus/"$target"/* | wc -c) bytes"
