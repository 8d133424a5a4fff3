#!/bin/sh
# Installs what the build needs (Debian 12, as root, when anything is
# missing), then configures, builds and tests the native, sanitizer and
# Windows (under Wine) builds. Exits non-zero on the first failure.
#
#   scripts/test-all.sh              all three presets, then the reliability
#                                    run (ThreadSanitizer, writable globals,
#                                    each fuzz target for a bounded time)
#   scripts/test-all.sh native win64 only these presets
set -eu

cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ clang llvm libclang-rt-14-dev g++-mingw-w64-x86-64 wine wine64
googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev pkg-config chromium"
# shellcheck disable=SC2086
scripts/install-deps.sh $PACKAGES

presets="${*:-native native-asan win64}"
jobs=$(nproc 2>/dev/null || echo 4)
for preset in $presets; do
    echo "=== $preset ==="
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
if [ $# -eq 0 ]; then
    # The sanitizer suite has just run as the native-asan preset.
    ORVO_SKIP_SANITIZER_SUITE=1 .ci/reliability.sh
fi
echo "=== all green: $presets ==="
