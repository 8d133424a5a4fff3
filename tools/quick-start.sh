#!/bin/sh
# Builds the orvocss tool natively and shows, in one screen, a style sheet
# going into word-processor styles and back out as CSS. On Debian 12 as root
# it first installs the packages the build needs, when any is missing. The
# build's log is kept in build/quick-start.log and shown only on failure.
set -eu

cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ libgtest-dev libcli11-dev nlohmann-json3-dev"
log=build/quick-start.log
mkdir -p build

step() { # step TITLE COMMAND...: runs the command, its output to the log
    title=$1
    shift
    printf '%s ... ' "$title"
    if "$@" >>"$log" 2>&1; then
        echo ok
    else
        echo failed
        echo "--- the last lines of $log:"
        tail -n 40 "$log"
        exit 1
    fi
}

: >"$log"
# shellcheck disable=SC2086
step "packages" scripts/install-deps.sh $PACKAGES
step "configure (preset native)" cmake --preset native
step "build the tool" cmake --build --preset native --target orvocss_tool
tool=build/native/bin/orvocss
sheet=examples/article.css

echo
echo "$ orvocss import --summary $sheet"
"$tool" import --summary "$sheet"
echo
echo "$ orvocss roundtrip $sheet   (its first rule after a trip through the word processor)"
"$tool" roundtrip "$sheet" | head -n 11
echo "..."
echo
cat <<EOM
The tool is $tool. Next:
  orvocss import $sheet             the style records, field by field
  orvocss import --explain $sheet   what the filter dropped, and why
  orvocss import --json $sheet      the records as JSON, for orvocss export
  orvocss --help                                  every command
  scripts/test-all.sh                             the full test run
EOM
