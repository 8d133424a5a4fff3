#!/bin/sh
# Peak memory of `orvocss import --json` on a large generated sheet, against
# the JSON it writes: the tool streams the records, so the peak should stay
# within about twice the output.
#   bench/tool-memory.sh [TOOL] [RULES]
# TOOL defaults to build/native/bin/orvocss, RULES to 560000 (about 57 MB of
# CSS, 1.5 GB of JSON). Needs GNU time (/usr/bin/time, Debian package time).
set -eu
tool=${1:-build/native/bin/orvocss}
rules=${2:-560000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$rules" 'BEGIN { for (i = 0; i < n; i++)
    printf ".c%d, h%d.x { color: #336699; margin: 1pt 2pt; font-size: 12pt; font-family: Georgia, serif }\n", i, i }' \
    > "$work/big.css"
/usr/bin/time -f "%M" -o "$work/peak" "$tool" import --json -o "$work/big.json" "$work/big.css"
css=$(wc -c < "$work/big.css")
json=$(wc -c < "$work/big.json")
peak=$(( $(cat "$work/peak") * 1024 ))
echo "import --json: $css bytes of CSS, $json bytes of JSON, peak resident $peak bytes"
awk -v p="$peak" -v j="$json" 'BEGIN { r = p / j; printf "peak / output = %.2f  %s\n", r, (r <= 2 ? "ok" : "OVER") }'
