#!/bin/sh
# Builds the benchmarks (preset "bench"), fetches the corpus if needed, and
# runs them pinned to one core with repetitions, then the memory tool.
#   bench/run.sh [CPU] [extra Google Benchmark flags...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cpu=${1:-2}
[ $# -gt 0 ] && shift

# Google Benchmark, and the peer parser the import is measured against
# (without it the peer benchmarks are left out).
"$root/scripts/install-deps.sh" libbenchmark-dev
"$root/scripts/install-deps.sh" liblitehtml-dev libgumbo-dev || echo "the peer benchmarks are left out" >&2
"$here/fetch-corpus.sh" >/dev/null
cmake --preset bench -S "$root" >/dev/null
cmake --build --preset bench --target orvocss_bench orvocss_import_memory orvocss_tool_memory
bin="$root/build/bench/bin"
taskset -c "$cpu" "$bin/orvocss_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
echo
# The scaling series once more with a heap that gives every call fresh pages
# (a fixed mmap threshold and no kept top), as for a host that imports once:
# then every size pays its first-touch faults, not only the largest.
echo "Scaling with fresh memory for every call:"
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072:glibc.malloc.trim_threshold=0 \
    taskset -c "$cpu" "$bin/orvocss_bench" --benchmark_filter='^Orvo_Import/generated' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
echo
"$bin/orvocss_import_memory"
echo
"$bin/orvocss_tool_memory"
