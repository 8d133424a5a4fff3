#!/bin/sh
# Builds the orvocss tool natively and shows a style sheet going into
# word-processor styles and back out as CSS. On Debian 12 as root it first
# installs the packages the build needs, when any is missing.
set -eu

cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ libgtest-dev libcli11-dev nlohmann-json3-dev"
# shellcheck disable=SC2086
scripts/install-deps.sh $PACKAGES

cmake --preset native
cmake --build --preset native --target orvocss_tool
tool=build/native/bin/orvocss

echo
echo "=== orvocss roundtrip examples/article.css: the style sheet after a trip through the word processor ==="
"$tool" roundtrip examples/article.css
echo
echo "=== orvocss import examples/article.css: the style records the word processor receives ==="
"$tool" import examples/article.css
