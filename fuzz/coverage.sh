#!/bin/sh
# Source-based line and branch coverage (clang, llvm-cov) of the test suite,
# the committed fuzz corpus replay included, over the parser, the import
# mapping and the walk of the host block.
#
#   fuzz/coverage.sh [build-dir]     default: build/coverage
#
# Prints the llvm-cov report per file and the totals; the HTML report goes to
# <build-dir>/coverage-html.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/coverage}
jobs=$(nproc 2>/dev/null || echo 4)
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DORVOCSS_BUILD_TOOL=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
# The heap sweep tries every 5th point here: the instrumented import is slow.
ORVO_SWEEP_STRIDE=5 LLVM_PROFILE_FILE="$PWD/$build/profiles/%p-%m.profraw" ctest --test-dir "$build" -j "$jobs" --output-on-failure || true
llvm-profdata-14 merge -sparse "$build"/profiles/*.profraw -o "$build/coverage.profdata"

# llvm-cov takes the first binary as an argument, the others with -object.
objects=""
for f in "$build"/bin/* "$build"/lib/*.so; do
    [ -x "$f" ] && [ -f "$f" ] || continue
    if [ -z "$objects" ]; then objects=$f; else objects="$objects -object $f"; fi
done
# The code under measurement: parser, import mapping, block walk and the
# export driver that follows it.
sources="src/parser src/import src/filter/io/style_data_block.cpp src/export/export_driver.cpp"
# shellcheck disable=SC2086
llvm-cov-14 report -instr-profile="$build/coverage.profdata" $objects $sources
# Totals per area: the targets are 90% of lines and 85% of branches each.
for area in "parser:src/parser" "import mapping:src/import" \
            "block walk:src/filter/io/style_data_block.cpp src/export/export_driver.cpp"; do
    name=${area%%:*}
    # shellcheck disable=SC2086
    llvm-cov-14 report -instr-profile="$build/coverage.profdata" $objects ${area#*:} 2>/dev/null |
        awk -v name="$name" '/^TOTAL/ { printf "%-16s lines %s  branches %s\n", name, $10, $13 }'
done
# shellcheck disable=SC2086
llvm-cov-14 show -format=html -output-dir="$build/coverage-html" -instr-profile="$build/coverage.profdata" \
    $objects $sources >/dev/null
echo "HTML report in $build/coverage-html/index.html"
