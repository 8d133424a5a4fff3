#!/bin/sh
# Builds the orvocss tool natively and shows a style sheet going into
# word-processor styles and back out as CSS. On Debian 12 as root it first
# installs the packages the build needs, when any is missing.
set -eu

cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ gperf libgtest-dev libcli11-dev nlohmann-json3-dev"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "missing packages:$missing (run as root to install them)" >&2
        exit 1
    fi
    echo "installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
fi

cmake --preset native
cmake --build --preset native --target orvocss_tool
tool=build/native/bin/orvocss

echo
echo "=== orvocss roundtrip examples/article.css: the style sheet after a trip through the word processor ==="
"$tool" roundtrip examples/article.css
echo
echo "=== orvocss import examples/article.css: the style records the word processor receives ==="
"$tool" import examples/article.css
