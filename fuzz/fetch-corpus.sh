#!/bin/sh
# Fetches real-world style sheets from pinned npm packages into an ignored
# cache, as seed inputs for the CSS fuzz targets. Nothing fetched here is
# committed; the committed corpus is a minimized selection (see README.md).
#
#   fuzz/fetch-corpus.sh [cache-dir]     default: fuzz/.cache
#
# Leaves <cache-dir>/css/*.css (one file per style sheet, named after the
# package) and prints how many were collected.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
cache=${1:-$here/.cache}
packages="
bootstrap@5.3.8
bootstrap@3.4.1
bulma@1.0.4
normalize.css@8.0.1
purecss@3.0.0
@picocss/pico@2.1.1
foundation-sites@6.9.0
animate.css@4.1.1
font-awesome@4.7.0
milligram@1.4.1
skeleton-css@2.0.4
tailwindcss@2.2.19
"

mkdir -p "$cache/tgz" "$cache/css"
cd "$cache/tgz"
for p in $packages; do
    tgz=$(printf '%s' "$p" | sed 's,^@,,; s,/,-,; s,@,-,').tgz
    if [ ! -f "$tgz" ]; then
        npm pack --silent "$p" >/dev/null || { echo "skipped $p (npm pack failed)" >&2; continue; }
    fi
    name=${tgz%.tgz}
    # Only the distributed CSS; source maps, docs and minified twins are left out
    # where an unminified twin exists (the fuzzer gains nothing from both).
    tar -tzf "$tgz" | grep -E '\.css$' | while read -r f; do
        case "$f" in
            *.min.css) twin=${f%.min.css}.css
                       if tar -tzf "$tgz" | grep -qxF "$twin"; then continue; fi ;;
        esac
        out=$name--$(printf '%s' "${f#package/}" | tr '/' '_')
        tar -xzOf "$tgz" "$f" > "$cache/css/$out"
    done
done
echo "$(ls "$cache/css" | wc -l) style sheets in $cache/css ($(du -sh "$cache/css" | cut -f1))"
